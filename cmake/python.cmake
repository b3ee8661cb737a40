# vardosa_find_python(VAR MODULES module... PACKAGES package...): VAR, a
# cache entry, is the first python3 on the PATH that imports every module
# (from Debian's packages named, which the error names). A python3 without
# them, a pyenv shim say, is passed over; -DVAR=... names another.
function(vardosa_python_imports result candidate)
    execute_process(COMMAND ${candidate} -c "import ${vardosa_python_modules}"
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(vardosa_find_python var)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;PACKAGES")
    # Read by the validator, which find_program calls in this scope.
    list(JOIN arg_MODULES ", " vardosa_python_modules)
    find_program(${var} python3 VALIDATOR vardosa_python_imports NO_CMAKE_FIND_ROOT_PATH)
    if(NOT ${var})
        list(JOIN arg_PACKAGES " " packages)
        message(FATAL_ERROR "No python3 on the PATH imports ${vardosa_python_modules} "
                "(apt-get install -y ${packages})")
    endif()
endfunction()
