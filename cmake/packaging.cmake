# What the Debian package says, from what the project says once elsewhere.
#
# vardosa_read_metainfo(FILE): what the AppStream metainfo says of VARDOSA,
# for the Debian package's description and copyright. Sets, in the caller's
# scope:
#   VARDOSA_SUMMARY      the English <summary>
#   VARDOSA_DESCRIPTION  the <description>'s paragraphs as plain text,
#                        wrapped at 72 columns, an empty line between two
#   VARDOSA_LICENSE      the <project_license>, an SPDX expression

# The text of one element, its white space folded and XML's entities read.
function(vardosa_plain_text text out)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    string(STRIP "${text}" text)
    foreach(entity "&lt;:<" "&gt;:>" "&quot;:\"" "&apos;:'" "&amp;:&")
        string(FIND "${entity}" ":" colon)
        string(SUBSTRING "${entity}" 0 ${colon} name)
        math(EXPR colon "${colon} + 1")
        string(SUBSTRING "${entity}" ${colon} -1 character)
        string(REPLACE "${name}" "${character}" text "${text}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Words joined into lines of at most `width` columns.
function(vardosa_wrap text width out)
    string(REPLACE " " ";" words "${text}")
    set(lines "")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(length GREATER width)
            string(APPEND lines "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${out} "${lines}${line}" PARENT_SCOPE)
endfunction()

function(vardosa_read_metainfo file)
    file(READ "${file}" xml)
    foreach(element summary project_license)
        if(NOT xml MATCHES "<${element}>([^<]*)</${element}>")
            message(FATAL_ERROR "${file} has no <${element}>")
        endif()
        vardosa_plain_text("${CMAKE_MATCH_1}" ${element})
    endforeach()
    if(NOT xml MATCHES "<description>(.*)</description>")
        message(FATAL_ERROR "${file} has no <description>")
    endif()
    set(body "${CMAKE_MATCH_1}")
    # Paragraphs alone: a list or markup inside a paragraph would need a
    # form of its own in a package's description.
    string(REGEX MATCHALL "<p>[^<]*</p>" paragraphs "${body}")
    string(REGEX REPLACE "<p>[^<]*</p>" "" rest "${body}")
    string(STRIP "${rest}" rest)
    if(NOT rest STREQUAL "" OR NOT paragraphs)
        message(FATAL_ERROR "${file}: the <description> must be plain paragraphs (<p>), "
                "which the Debian package's description is made from")
    endif()
    set(description "")
    foreach(paragraph IN LISTS paragraphs)
        string(REGEX REPLACE "</?p>" "" paragraph "${paragraph}")
        vardosa_plain_text("${paragraph}" paragraph)
        vardosa_wrap("${paragraph}" 72 paragraph)
        if(NOT description STREQUAL "")
            string(APPEND description "\n\n")
        endif()
        string(APPEND description "${paragraph}")
    endforeach()
    set(VARDOSA_SUMMARY "${summary}" PARENT_SCOPE)
    set(VARDOSA_DESCRIPTION "${description}" PARENT_SCOPE)
    set(VARDOSA_LICENSE "${project_license}" PARENT_SCOPE)
endfunction()

# vardosa_utc_time(SECONDS FORMAT OUT): the moment SECONDS after 1970 in
# UTC, in string(TIMESTAMP)'s FORMAT ("%a, %d %b %Y" reads "Fri, 18 Dec
# 2026" whatever the locale). string(TIMESTAMP) formats SOURCE_DATE_EPOCH's
# moment where it is set, so it is set to SECONDS for the one call.
function(vardosa_utc_time seconds format out)
    set(had_epoch FALSE)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(had_epoch TRUE)
        set(saved "$ENV{SOURCE_DATE_EPOCH}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${seconds})
    string(TIMESTAMP text "${format}" UTC)
    if(had_epoch)
        set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    else()
        unset(ENV{SOURCE_DATE_EPOCH})
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
