# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). A zip
# entry's Unix extra field ("ux": version 1, a 4-byte user id, a 4-byte
# group id) records who owned the file when it was packed, so that the same
# commit packed by two users would give two zips. Both ids are set to 0,
# root, as the Debian package has them. Only the extra fields change, which
# no checksum covers.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.zip$")
        continue()
    endif()
    file(READ "${package}" hex HEX)
    set(rest "${hex}")
    set(done 0) # hex digits before `rest`
    # "ux", 11 bytes of data, version 1, a user id of 4 bytes.
    string(FIND "${rest}" "75780b000104" found)
    while(found GREATER_EQUAL 0)
        math(EXPR at "${done} + ${found}")
        math(EXPR skip "${found} + 12")
        string(SUBSTRING "${rest}" ${skip} -1 rest)
        math(EXPR done "${at} + 12")
        math(EXPR odd "${at} % 2")
        string(SUBSTRING "${hex}" ${at} 30 field)
        # On a byte, and the whole field.
        if(NOT odd AND field MATCHES "^75780b000104........04........$")
            math(EXPR uid_at "${at} / 2 + 6")
            math(EXPR gid_at "${at} / 2 + 11")
            foreach(offset ${uid_at} ${gid_at})
                execute_process(COMMAND dd if=/dev/zero "of=${package}" bs=1 seek=${offset} count=4
                                        conv=notrunc status=none
                                COMMAND_ERROR_IS_FATAL ANY)
            endforeach()
        endif()
        string(FIND "${rest}" "75780b000104" found)
    endwhile()
endforeach()
cmake_policy(POP)
