# The test command's stages as one workflow: cmake --workflow --preset all.
# A workflow preset runs a single configure preset, so the stages (each a
# workflow of its own, in CMakePresets.json) are the tests of this small
# project, which the top CMakeLists.txt makes instead of VARDOSA when
# VARDOSA_STAGES is on. Each stage passes by its exit code; one whose
# configure step leaves tests out for want of a tool fails, so that nothing
# is skipped unseen.
#
# Run as a script, it is one stage:  cmake -DSTAGE=name -P stages.cmake

# The folders of the stages, read from the presets so that they are named
# once.
function(stage_binary_dir stage out)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
    string(JSON count LENGTH "${presets}" configurePresets)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${presets}" configurePresets ${i} name)
        if(name STREQUAL stage)
            string(JSON dir GET "${presets}" configurePresets ${i} binaryDir)
            get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
            string(REPLACE "\${sourceDir}" "${source}" dir "${dir}")
            set(${out} ${dir} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No configure preset ${stage}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    # A folder first made by hand or by scripts/run.sh with another
    # generator is configured afresh, which the presets' Ninja needs; so are
    # the host tools' builds inside it, which follow the generator.
    stage_binary_dir(${STAGE} dir)
    file(GLOB caches ${dir}/CMakeCache.txt ${dir}/*/*/CMakeCache.txt)
    foreach(cache ${caches})
        file(STRINGS ${cache} generator REGEX "^CMAKE_GENERATOR:INTERNAL=")
        if(NOT generator STREQUAL "CMAKE_GENERATOR:INTERNAL=Ninja")
            get_filename_component(folder ${cache} DIRECTORY)
            message(STATUS "${folder} was made with another generator: configuring it afresh")
            file(REMOVE_RECURSE ${cache} ${folder}/CMakeFiles)
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} --workflow --preset ${STAGE}
                    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/.. RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The stage ${STAGE} failed")
    endif()
    return()
endif()

enable_testing()
foreach(stage default asan fuzz windows)
    add_test(NAME ${stage} COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(${stage} PROPERTIES TIMEOUT 3600 FAIL_REGULAR_EXPRESSION "Tests left out")
endforeach()
# Each stage that builds takes every core. The fuzz stage spends half its
# time in two fuzzers that run for a fixed time, so it runs beside the check
# below, which needs the plain and Windows stages' builds. The Windows stage
# spends most of its time waiting on Wine, so with cores to spare the
# sanitizer stage runs beside it; on a small machine each runs alone, since
# the window tests of both time their waits.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER_EQUAL 8)
    set_tests_properties(default PROPERTIES RUN_SERIAL ON)
    set_tests_properties(asan windows PROPERTIES DEPENDS default)
else()
    set_tests_properties(default asan windows PROPERTIES RUN_SERIAL ON)
endif()
set_tests_properties(fuzz PROPERTIES DEPENDS "default;asan;windows")

# The README's run command on a machine without a desktop: it builds, opens
# the window on a virtual X server, where the window is seen and closed as a
# window manager closes it, and the program must end with 0. It uses the
# plain stage's build folder.
add_test(NAME readme_run
         COMMAND xvfb-run -a bash -c [=[
             scripts/run.sh >/dev/null 2>&1 & app=$!
             /usr/bin/python3 tests/xwindow.py wait VARDOSA 240 || exit 1
             /usr/bin/python3 tests/xwindow.py close VARDOSA
             wait $app]=]
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The same commit built again from nothing must give the same bytes as the
# plain and Windows stages' builds: the Linux program and its .deb,
# VARDOSA.exe, its zip and its installer. These two run beside the fuzz
# stage once the building stages have finished: the run command
# mostly waits for a window, while the second build takes the cores (and
# run.sh's configure of build/ leaves every file cpack reads there as it
# was).
add_test(NAME reproducible COMMAND bash tests/reproducible_test.sh
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(readme_run reproducible PROPERTIES DEPENDS "default;asan;windows" TIMEOUT 600)
