# form1_expected_data.h, the part of form1_expected.h that the Python tests
# read too: written at configure time from form1_expected.json into
# FORM1_EXPECTED_DIR, and again whenever the JSON changes.

set(json_file ${CMAKE_CURRENT_LIST_DIR}/form1_expected.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json_file})
file(READ ${json_file} json)

# A C++ UTF-16 literal of TEXT (UTF-8, which the compilers read as such).
function(u16 out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "u\"${text}\"" PARENT_SCOPE)
endfunction()

# The JSON string at PATH... as a C++ UTF-16 literal.
function(u16_at out)
    string(JSON text GET "${json}" ${ARGN})
    u16(literal "${text}")
    set(${out} "${literal}" PARENT_SCOPE)
endfunction()

# The controls, and each one's name and text by its role.
string(JSON count LENGTH "${json}" controls)
math(EXPR last "${count} - 1")
set(controls "")
set(names "")
foreach(i RANGE ${last})
    foreach(key role name kind text)
        string(JSON ${key} GET "${json}" controls ${i} ${key})
    endforeach()
    set(name_of_${role} ${name})
    string(APPEND names "inline constexpr const char *k${role} = \"${name}\";\n")
    set(text_of_${name} "${text}")
    string(JSON box GET "${json}" controls ${i} box)
    string(REGEX REPLACE "[][ \n]" "" box "${box}")
    string(REPLACE "," ", " box "${box}")
    u16(text "${text}")
    string(APPEND controls "    {\"${name}\", Kind::${kind}, ${box}, ${text}},\n")
endforeach()

# Each captioned control's caption, by its role too.
set(captions "")
set(caption_count 0)
foreach(i RANGE ${last})
    string(JSON label ERROR_VARIABLE no_caption GET "${json}" controls ${i} captionedBy)
    if(no_caption)
        continue()
    endif()
    string(JSON role GET "${json}" controls ${i} role)
    set(caption_of_${role} "${text_of_${label}}")
    u16(caption "${text_of_${label}}")
    string(APPEND captions "    {\"${name_of_${role}}\", ${caption}},\n")
    math(EXPR caption_count "${caption_count} + 1")
endforeach()

# The failures: the field at fault by its role, whose caption starts the
# description.
string(JSON failure_count LENGTH "${json}" failures)
math(EXPR last "${failure_count} - 1")
set(failures "")
foreach(i RANGE ${last})
    foreach(key tag notation kind detail)
        string(JSON ${key} GET "${json}" failures ${i} ${key})
    endforeach()
    u16_at(velocity failures ${i} velocity)
    u16_at(weight failures ${i} weight)
    string(JSON field_type TYPE "${json}" failures ${i} field)
    set(field nullptr)
    if(NOT field_type STREQUAL "NULL")
        string(JSON role GET "${json}" failures ${i} field)
        set(field "\"${name_of_${role}}\"")
        set(detail "${caption_of_${role}}: ${detail}")
    endif()
    u16(description "${detail}")
    string(APPEND failures "    {\"${tag}\", Notation::${notation}, ${velocity}, ${weight},"
                           " FailureKind::${kind}, ${field}, k${kind},\n     ${description}},\n")
endforeach()

string(JSON client_width GET "${json}" client 0)
string(JSON client_height GET "${json}" client 1)
u16_at(caption caption)
u16_at(picture_name pictureName)
u16_at(copy_item copyItem)
u16_at(not_a_number headlines NotANumber)
u16_at(overflow headlines Overflow)
file(CONFIGURE OUTPUT ${FORM1_EXPECTED_DIR}/form1_expected_data.h CONTENT [=[
// Written by tests/form1_expected.cmake from tests/form1_expected.json:
// edit that, not this. Included by form1_expected.h.
#pragma once

namespace expected {

inline constexpr int kClientWidth = @client_width@;
inline constexpr int kClientHeight = @client_height@;
inline constexpr std::u16string_view kCaption = @caption@;

// Each control's name, by its role.
@names@
inline constexpr std::array<Control, @count@> kControls = {{
@controls@}};

// The field each caption names, to a screen reader and in a failure's message.
inline constexpr std::array<Captioned, @caption_count@> kCaptions = {{
@captions@}};

// The result's menu item, "&" before its access key as both toolkits write it.
inline constexpr std::u16string_view kCopyItem = @copy_item@;
// What a screen reader calls the picture.
inline constexpr std::u16string_view kPictureName = @picture_name@;

inline constexpr std::u16string_view kNotANumber = @not_a_number@;
inline constexpr std::u16string_view kOverflow = @overflow@;

inline constexpr std::array<Failure, @failure_count@> kFailures = {{
@failures@}};

} // namespace expected
]=] @ONLY)
