# What a straight install (cmake --install, into a prefix of the user's
# choosing) leaves to remove it: PREFIX/share/vardosa/uninstall.sh, a script
# that removes the files the install put there and the folders it made,
# those that nothing else has been put in since:
#   sh /usr/local/share/vardosa/uninstall.sh
# It lives beside what it removes, not in the build folder, where every
# install and every cpack writes its own install_manifest.txt over the last.
# A package's install (cpack, or a packager's DESTDIR) gets none.
#
# Both halves run inside the install script, from install(CODE):
#   vardosa_install_record_begin(FOLDER...)  before anything is installed,
#       FOLDER... every folder the install puts files in, relative to the
#       prefix: notes which of them, and of the folders above them, are not
#       there yet
#   vardosa_install_record_end()             after the last file: writes the
#       script, with the files of this install and of an earlier one into
#       the same prefix, whose script it replaces

set(VARDOSA_INSTALL_RECORD_DIR share/vardosa)

# A path in single quotes, for sh.
function(_vardosa_sh_quote path out)
    string(REPLACE "'" "'\\''" path "${path}")
    set(${out} "'${path}'" PARENT_SCOPE)
endfunction()

# The files and folders an earlier script in the same place removes.
function(_vardosa_read_record script files_out folders_out)
    set(files "")
    set(folders "")
    if(EXISTS "${script}")
        file(STRINGS "${script}" lines)
        foreach(line IN LISTS lines)
            if(line MATCHES "^rm -f -- '(.*)' \\|\\| status=1$")
                string(REPLACE "'\\''" "'" path "${CMAKE_MATCH_1}")
                list(APPEND files "${path}")
            elseif(line MATCHES "^rmdir -- '(.*)' 2>/dev/null$")
                string(REPLACE "'\\''" "'" path "${CMAKE_MATCH_1}")
                list(APPEND folders "${path}")
            endif()
        endforeach()
    endif()
    set(${files_out} "${files}" PARENT_SCOPE)
    set(${folders_out} "${folders}" PARENT_SCOPE)
endfunction()

macro(vardosa_install_record_begin)
    set(_vardosa_record OFF)
    set(_vardosa_made_folders "")
    if("$ENV{DESTDIR}" STREQUAL "")
        set(_vardosa_record ON)
        foreach(_vardosa_folder ${ARGN} ${VARDOSA_INSTALL_RECORD_DIR})
            set(_vardosa_path "${CMAKE_INSTALL_PREFIX}/${_vardosa_folder}")
            while(NOT IS_DIRECTORY "${_vardosa_path}")
                list(APPEND _vardosa_made_folders "${_vardosa_path}")
                get_filename_component(_vardosa_up "${_vardosa_path}" DIRECTORY)
                if(_vardosa_up STREQUAL _vardosa_path)
                    break()
                endif()
                set(_vardosa_path "${_vardosa_up}")
            endwhile()
        endforeach()
    endif()
endmacro()

function(vardosa_install_record_end)
    if(NOT _vardosa_record)
        return()
    endif()
    set(dir "${CMAKE_INSTALL_PREFIX}/${VARDOSA_INSTALL_RECORD_DIR}")
    set(script "${dir}/uninstall.sh")
    _vardosa_read_record("${script}" files folders)
    list(APPEND files ${CMAKE_INSTALL_MANIFEST_FILES} "${script}")
    list(APPEND folders ${_vardosa_made_folders})
    list(REMOVE_DUPLICATES files)
    list(REMOVE_DUPLICATES folders)
    list(SORT files)
    # A folder's own folders before it.
    list(SORT folders)
    list(REVERSE folders)
    _vardosa_sh_quote("${CMAKE_INSTALL_PREFIX}" prefix)
    # String by string: a list would take the brackets of [ ] for its own.
    set(text "#!/bin/sh\n")
    string(APPEND text
        "# Removes VARDOSA as cmake --install put it in ${CMAKE_INSTALL_PREFIX}: the files it\n"
        "# installed, then the folders it made, those that nothing else has been put\n"
        "# in since. Written by that install:  sh ${script}\n"
        "status=0\n")
    foreach(path IN LISTS files)
        _vardosa_sh_quote("${path}" quoted)
        string(APPEND text "rm -f -- ${quoted} || status=1\n")
    endforeach()
    foreach(path IN LISTS folders)
        _vardosa_sh_quote("${path}" quoted)
        string(APPEND text "rmdir -- ${quoted} 2>/dev/null\n")
    endforeach()
    string(APPEND text "[ $status -ne 0 ] || echo \"VARDOSA is removed from \"${prefix}\n"
                       "exit $status\n")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${script}" "${text}")
    file(CHMOD "${script}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    foreach(path IN LISTS _vardosa_made_folders)
        if(IS_DIRECTORY "${path}")
            file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
        endif()
    endforeach()
    message(STATUS "Removal: sh ${script}")
    # In the build folder's install_manifest.txt too.
    set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${script}" PARENT_SCOPE)
endfunction()
