// What Form1 must look like and do at 96 dpi, written out by hand: every
// window test of every toolkit layer reads its expectations from here, and
// none of them is derived from the window's own table. The controls, their
// names and texts and the failures' messages come from form1_expected.json,
// which the Python tests read too (tests/form1_expected.cmake writes them
// out as form1_expected_data.h). Texts are UTF-16, as both toolkits hold them.
#pragma once

#include <array>
#include <string_view>

namespace expected {

enum class Kind { PictureBox, TextField, Label, PushButton };

struct Control
{
    const char *name;
    Kind kind;
    int x, y, width, height; // pixels of the client area
    std::u16string_view text;
};

struct Captioned
{
    const char *control;
    std::u16string_view caption;
};

enum class Notation { C, Italian };

// Bad input: the message, and the field that then has the focus with its
// text selected (null: the focus stays where it was, on the button).
enum class FailureKind { NotANumber, Overflow };

struct Failure
{
    const char *tag;
    Notation notation;
    std::u16string_view velocity, weight;
    FailureKind kind;
    const char *field;
    std::u16string_view headline, description; // the message: headline, a blank line, description
};

} // namespace expected

#include "form1_expected_data.h"

namespace expected {

struct Line
{
    const char *name;
    int x1, y1, x2, y2;
};

inline constexpr std::array<Line, 2> kLines = {{
    {"Line1", 8, 96, 312, 96},
    {"Line2", 8, 136, 312, 136},
}};

// Tab goes round these; the first has the focus when the window opens.
inline constexpr std::array<const char *, 3> kTabOrder = {kButton, kVelocityField, kWeightField};
inline constexpr const char *kFirstFocus = kButton;

// The order a screen reader meets the controls in: the window's own, top to
// bottom, each field before its caption, the result before its unit.
inline constexpr std::array<const char *, 9> kReadingOrder = {
    kPicture,       kVelocityField, kVelocityCaption, kWeightField, kWeightCaption, kResultCaption,
    kResultDisplay, kUnit,          kButton};
// The Win32 z-order, which the dialog manager tabs through and takes a
// field's name from: by tab index, each caption just before what it names.
inline constexpr std::array<const char *, 9> kDialogZOrder = {
    kButton,        kVelocityCaption, kVelocityField, kWeightCaption, kWeightField,
    kResultCaption, kResultDisplay,   kUnit,          kPicture};

// A label's room at 96 dpi: a toolkit whose font needs more height than the
// table's box grows the label downwards, down to this edge (the next rule or
// control below it, or the window's bottom) and never sideways.
struct Room
{
    const char *label;
    int bottom;
};
inline constexpr std::array<Room, 4> kLabelRooms = {
    {{kVelocityCaption, 96}, {kWeightCaption, 136}, {kResultCaption, 168}, {kUnit, 216}}};

// The result's menu. Its one item copies the result; "&" marks the item's
// access key, as both toolkits write it. A mouse opens the menu on the
// display, which never takes the focus; the keyboard (the context-menu key,
// or Shift+F10) opens it wherever no field has the focus. In a field the
// same keys open the field's own editing menu.
struct KeyboardMenu
{
    const char *focus;  // where the key is pressed
    const char *menuOf; // whose menu opens
};
inline constexpr std::array<KeyboardMenu, 3> kKeyboardMenus = {{
    {kButton, kResultDisplay},
    {kVelocityField, kVelocityField},
    {kWeightField, kWeightField},
}};

// Good input: what the display shows.
struct Calculation
{
    const char *tag;
    Notation notation;
    std::u16string_view velocity, weight;
    std::u16string_view result;
};

inline constexpr std::array<Calculation, 6> kCalculations = {{
    {"C 200 m/s, 0.5 g", Notation::C, u"200", u"0.5", u"1.0193679"},
    {"C negative velocity, same energy", Notation::C, u"-200", u"0.5", u"1.0193679"},
    {"C zero velocity, negative weight", Notation::C, u"0", u"-3", u"-0"},
    {"it 200 m/s, 0,5 g", Notation::Italian, u"200", u"0,5", u"1,0193679"},
    {"it exactly 1", Notation::Italian, u"1", u"19.620", u"1"},
    {"it largest energy shown in full", Notation::Italian, u"1E21", u"1", u"5,09684E+37"},
}};

// The result display's font: the table's size for a text that fits, the
// largest quarter point below it for the longest result.
inline constexpr double kResultPoints = 14.25;

} // namespace expected
