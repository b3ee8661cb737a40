# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). A .deb
# is an ar archive of three members (debian-binary, control.tar.*,
# data.tar.*), each after a header of 60 characters that records the mode of
# the file CPack made it from, which the umask of whoever packs decides:
# 100664 under umask 002, 100644 under 022. Each is set to 100644, as
# dpkg-deb writes it, so that the same commit gives the same .deb under
# either. dpkg reads no member's mode.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE "${package}" size)
    file(READ "${package}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    set(mode_file "${package}.mode")
    file(WRITE "${mode_file}" "100644  ")
    set(at 8)
    while(at LESS size)
        # name[16] time[12] uid[6] gid[6] mode[8] size[10] "`\n"
        file(READ "${package}" header OFFSET ${at} LIMIT 60)
        string(SUBSTRING "${header}" 58 2 end)
        string(SUBSTRING "${header}" 40 8 mode)
        string(SUBSTRING "${header}" 48 10 length)
        string(STRIP "${length}" length)
        if(NOT end STREQUAL "`\n" OR NOT length MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at ${at}")
        endif()
        if(NOT mode STREQUAL "100644  ")
            math(EXPR mode_at "${at} + 40")
            execute_process(COMMAND dd "if=${mode_file}" "of=${package}" bs=1 seek=${mode_at}
                                    count=8 conv=notrunc status=none
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
        # Each member starts on an even offset.
        math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
    endwhile()
    file(REMOVE "${mode_file}")
endforeach()
cmake_policy(POP)
