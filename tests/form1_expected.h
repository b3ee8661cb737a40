// What Form1 must look like and do at 96 dpi, written out by hand: every
// window test of every toolkit layer reads its expectations from here, and
// none of them is derived from the window's own table. Texts are UTF-16, as
// both toolkits hold them.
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

struct Line
{
    const char *name;
    int x1, y1, x2, y2;
};

inline constexpr int kClientWidth = 347;
inline constexpr int kClientHeight = 216;
inline constexpr std::u16string_view kCaption = u"VARDOSA";

// The names of the controls the tests reach most: the two fields and the
// result display.
inline constexpr const char *kVelocityField = "gradi1";
inline constexpr const char *kWeightField = "centimetri2";
inline constexpr const char *kResultDisplay = "centimetri1";

inline constexpr std::array<Control, 9> kControls = {{
    {"Picture1", Kind::PictureBox, 8, 8, 97, 41, u""},
    {kVelocityField, Kind::TextField, 8, 64, 121, 25, u""},
    {"Label5", Kind::Label, 144, 64, 161, 25, u"VELOCITA' DEL PROIETTILE IN MT./SEC."},
    {kWeightField, Kind::TextField, 8, 104, 121, 25, u""},
    {"Label1", Kind::Label, 144, 104, 169, 25, u"PESO DEL PROIETTILE IN GRAMMI"},
    {"Label3", Kind::Label, 8, 144, 313, 17, u"VARDOSA ESPRESSA IN Kilogrametri"},
    {kResultDisplay, Kind::Label, 8, 168, 129, 25, u""},
    {"Label4", Kind::Label, 144, 176, 57, 17, u"Kgm."},
    {"cmdcalcola", Kind::PushButton, 240, 168, 73, 41, u"CALCOLA"},
}};

inline constexpr std::array<Line, 2> kLines = {{
    {"Line1", 8, 96, 312, 96},
    {"Line2", 8, 136, 312, 136},
}};

// Tab goes round these; the first has the focus when the window opens.
inline constexpr std::array<const char *, 3> kTabOrder = {"cmdcalcola", kVelocityField,
                                                          kWeightField};
inline constexpr const char *kFirstFocus = "cmdcalcola";

// The order a screen reader meets the controls in: the window's own, top to
// bottom, each field before its caption, the result before its unit.
inline constexpr std::array<const char *, 9> kReadingOrder = {
    "Picture1", kVelocityField, "Label5", kWeightField, "Label1",
    "Label3",   kResultDisplay, "Label4", "cmdcalcola"};
// The Win32 z-order, which the dialog manager tabs through and takes a
// field's name from: by tab index, each caption just before what it names.
inline constexpr std::array<const char *, 9> kDialogZOrder = {
    "cmdcalcola", "Label5",       kVelocityField, "Label1",  kWeightField,
    "Label3",     kResultDisplay, "Label4",       "Picture1"};

// A label's room at 96 dpi: a toolkit whose font needs more height than the
// table's box grows the label downwards, down to this edge (the next rule or
// control below it, or the window's bottom) and never sideways.
struct Room
{
    const char *label;
    int bottom;
};
inline constexpr std::array<Room, 4> kLabelRooms = {
    {{"Label5", 96}, {"Label1", 136}, {"Label3", 168}, {"Label4", 216}}};

// The field each caption names, to a screen reader and in a failure's message.
struct Captioned
{
    const char *control;
    std::u16string_view caption;
};
inline constexpr std::array<Captioned, 3> kCaptions = {{
    {kVelocityField, u"VELOCITA' DEL PROIETTILE IN MT./SEC."},
    {kWeightField, u"PESO DEL PROIETTILE IN GRAMMI"},
    {kResultDisplay, u"VARDOSA ESPRESSA IN Kilogrametri"},
}};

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
inline constexpr std::u16string_view kCopyItem = u"&Copia";
// What a screen reader calls the picture.
inline constexpr std::u16string_view kPictureName =
    u"Aquila ad ali spiegate sopra la scritta VARDOSA";
inline constexpr std::array<KeyboardMenu, 3> kKeyboardMenus = {{
    {"cmdcalcola", kResultDisplay},
    {kVelocityField, kVelocityField},
    {kWeightField, kWeightField},
}};

// Good input: what the display shows.
enum class Notation { C, Italian };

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

inline constexpr std::u16string_view kNotANumber = u"Valore non valido: serve un numero.";
inline constexpr std::u16string_view kOverflow =
    u"Valore fuori intervallo: il numero supera i limiti del calcolo.";

inline constexpr std::array<Failure, 10> kFailures = {{
    {"C both empty: the velocity's failure", Notation::C, u"", u"", FailureKind::NotANumber,
     kVelocityField, kNotANumber, u"VELOCITA' DEL PROIETTILE IN MT./SEC.: il campo \u00e8 vuoto."},
    {"C empty weight", Notation::C, u"200", u"", FailureKind::NotANumber, kWeightField, kNotANumber,
     u"PESO DEL PROIETTILE IN GRAMMI: il campo \u00e8 vuoto."},
    {"C both wrong: the velocity's failure", Notation::C, u"abc", u"xyz", FailureKind::NotANumber,
     kVelocityField, kNotANumber,
     u"VELOCITA' DEL PROIETTILE IN MT./SEC.: il testo \u201cabc\u201d non \u00e8 un numero."},
    {"C weight with the other decimal mark", Notation::C, u"200", u"0,5", FailureKind::NotANumber,
     kWeightField, kNotANumber,
     u"PESO DEL PROIETTILE IN GRAMMI: il testo \u201c0,5\u201d non \u00e8 un numero: i decimali "
     u"si separano con il punto, come in 0.5."},
    {"C weight beyond float range", Notation::C, u"200", u"1E39", FailureKind::Overflow,
     kWeightField, kOverflow,
     u"PESO DEL PROIETTILE IN GRAMMI: il numero \u201c1E39\u201d \u00e8 fuori dall'intervallo "
     u"dei numeri rappresentabili, da -3.4028235E+38 a 3.4028235E+38."},
    {"C energy beyond float range", Notation::C, u"1E22", u"1", FailureKind::Overflow, nullptr,
     kOverflow,
     u"L'energia per velocit\u00e0 1E+22 e peso 1 \u00e8 fuori dall'intervallo dei numeri "
     u"rappresentabili, da -3.4028235E+38 a 3.4028235E+38."},
    {"it both empty: the velocity's failure", Notation::Italian, u"", u"", FailureKind::NotANumber,
     kVelocityField, kNotANumber, u"VELOCITA' DEL PROIETTILE IN MT./SEC.: il campo \u00e8 vuoto."},
    {"it weight with the other decimal mark", Notation::Italian, u"200", u"0.5",
     FailureKind::NotANumber, kWeightField, kNotANumber,
     u"PESO DEL PROIETTILE IN GRAMMI: il testo \u201c0.5\u201d non \u00e8 un numero: i decimali "
     u"si separano con la virgola, come in 0,5."},
    {"it velocity beyond float range", Notation::Italian, u"1E39", u"1", FailureKind::Overflow,
     kVelocityField, kOverflow,
     u"VELOCITA' DEL PROIETTILE IN MT./SEC.: il numero \u201c1E39\u201d \u00e8 fuori "
     u"dall'intervallo dei numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38."},
    {"it energy beyond float range", Notation::Italian, u"1E22", u"1", FailureKind::Overflow,
     nullptr, kOverflow,
     u"L'energia per velocit\u00e0 1E+22 e peso 1 \u00e8 fuori dall'intervallo dei numeri "
     u"rappresentabili, da -3,4028235E+38 a 3,4028235E+38."},
}};

// The result display's font: the table's size for a text that fits, the
// largest quarter point below it for the longest result.
inline constexpr double kResultPoints = 14.25;

} // namespace expected
