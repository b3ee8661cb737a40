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

# vardosa_rfc2822_date(YYYY-MM-DD OUT): the day at midnight UTC as a Debian
# changelog dates it, "Fri, 18 Dec 2026 00:00:00 +0000".
function(vardosa_rfc2822_date date out)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "${date} is not a date YYYY-MM-DD")
    endif()
    math(EXPR year "${CMAKE_MATCH_1}")
    math(EXPR month "${CMAKE_MATCH_2}")
    math(EXPR day "${CMAKE_MATCH_3}")
    # Sakamoto's rule for the day of the week, 0 for Sunday.
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(days Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET days ${weekday} weekday)
    list(GET months ${index} month)
    set(${out} "${weekday}, ${CMAKE_MATCH_3} ${month} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# vardosa_epoch_of_date(YYYY-MM-DD OUT): the day's midnight UTC in seconds
# since 1970, as SOURCE_DATE_EPOCH gives a time (the days from the civil
# date, by Howard Hinnant's rule).
function(vardosa_epoch_of_date date out)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "${date} is not a date YYYY-MM-DD")
    endif()
    math(EXPR y "${CMAKE_MATCH_1}")
    math(EXPR m "${CMAKE_MATCH_2}")
    math(EXPR d "${CMAKE_MATCH_3}")
    if(m LESS_EQUAL 2)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR year_of_era "${y} - ${era} * 400")
    if(m GREATER 2)
        math(EXPR shifted "${m} - 3")
    else()
        math(EXPR shifted "${m} + 9")
    endif()
    math(EXPR day_of_year "(153 * ${shifted} + 2) / 5 + ${d} - 1")
    math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR seconds "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()
