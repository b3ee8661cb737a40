# The time a build's outputs carry, in seconds since 1970: SOURCE_DATE_EPOCH
# when it is set, as reproducible builds have it; otherwise the time of the
# commit built; without git or a clone, the release's day. The packages'
# files carry it (CPack, through CPackProjectConfig.cmake) and so does
# VARDOSA.exe's PE header, stamped by the linker.
#
# vardosa_source_date(SOURCE_DIR GIT FALLBACK OUT): sets OUT to the time, for
# the source tree SOURCE_DIR, with the git program GIT (empty or missing:
# none), FALLBACK the release's day in seconds.
#
# Run as a script, it writes the time to a file, and only when it changed,
# so that what depends on the file is made again only then:
#   cmake -DSOURCE_DIR=DIR -DGIT=PROGRAM -DFALLBACK=SECONDS -DOUTPUT=FILE -P source_date.cmake
function(vardosa_source_date source_dir git fallback out)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        if(NOT epoch MATCHES "^[0-9]+$")
            message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${epoch}\", not a number of seconds")
        endif()
        set(${out} ${epoch} PARENT_SCOPE)
        return()
    endif()
    set(epoch "")
    if(git AND EXISTS "${git}")
        # Only read, so whoever owns the clone (or, in a worktree, the
        # repository it belongs to).
        execute_process(COMMAND "${git}" -c "safe.directory=*" -C "${source_dir}"
                                log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(STATUS "No commit to take the time from: the release's day stands for it")
        set(epoch ${fallback})
    endif()
    set(${out} ${epoch} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    foreach(var SOURCE_DIR FALLBACK OUTPUT)
        if(NOT DEFINED ${var})
            message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -DGIT=PROGRAM -DFALLBACK=SECONDS "
                    "-DOUTPUT=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
        endif()
    endforeach()
    vardosa_source_date("${SOURCE_DIR}" "${GIT}" "${FALLBACK}" epoch)
    set(old "")
    if(EXISTS "${OUTPUT}")
        file(READ "${OUTPUT}" old)
    endif()
    if(NOT old STREQUAL "${epoch}\n")
        file(WRITE "${OUTPUT}" "${epoch}\n")
    endif()
endif()
