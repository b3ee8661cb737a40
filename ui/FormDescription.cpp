#include "FormDescription.h"

namespace ui {

namespace {

using K = ControlKind;

constexpr ControlRow kControls[] = {
    // name          kind            left   top  width height tab  text
    {"Picture1",     K::PictureBox,   120,  120, 1455,  615,  7, "", Look::Default, nullptr, "picture.gif"},
    {"gradi1",       K::TextField,    120,  960, 1815,  375,  1, "", Look::Default, "Label5"},
    {"Label5",       K::Label,       2160,  960, 2415,  375,  8, "VELOCITA' DEL PROIETTILE IN MT./SEC.", Look::Default, nullptr},
    {"centimetri2",  K::TextField,    120, 1560, 1815,  375,  2, "", Look::Default, "Label1"},
    {"Label1",       K::Label,       2160, 1560, 2535,  375,  4, "PESO DEL PROIETTILE IN GRAMMI", Look::Default, nullptr},
    {"Label3",       K::Label,        120, 2160, 4695,  255,  5, "VARDOSA ESPRESSA IN Kilogrametri", Look::Default, nullptr},
    {"centimetri1",  K::Label,        120, 2520, 1935,  375,  3, "", Look::ResultDisplay, "Label3"},
    {"Label4",       K::Label,       2160, 2640,  855,  255,  6, "Kgm.", Look::Default, nullptr},
    {"cmdcalcola",   K::PushButton,  3600, 2520, 1095,  615,  0, "CALCOLA", Look::Default, nullptr},
};

constexpr LineRow kLines[] = {
    {"Line1", 120, 1440, 4680, 1440},
    {"Line2", 120, 2040, 4680, 2040},
};

// Liberation Sans is metric-compatible with Arial; DejaVu Sans shares
// Verdana's design family and stands in where Verdana is not installed.
constexpr Form kForm1 = {"VARDOSA", 5205, 3240,
                             {"Liberation Sans,Arial,DejaVu Sans", 7.75},
                             {"Verdana,DejaVu Sans", 14.25},
                             "vardosa.ico",
                             kControls, kLines};

} // namespace

const Form &form1Description() { return kForm1; }

const ControlRow *findControl(std::span<const ControlRow> controls, std::string_view name)
{
    for (const ControlRow &c : controls)
        if (name == c.name)
            return &c;
    return nullptr;
}

std::u16string tableText(const char *utf8)
{
    std::u16string out;
    for (const auto *p = reinterpret_cast<const unsigned char *>(utf8); *p;) {
        char32_t c = *p++;
        int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        c &= more == 3 ? 0x07 : more == 2 ? 0x0f : more == 1 ? 0x1f : 0x7f;
        for (; more > 0 && (*p & 0xc0) == 0x80; --more)
            c = (c << 6) | (*p++ & 0x3f);
        if (c >= 0x10000) {
            out += char16_t(0xd800 + ((c - 0x10000) >> 10));
            out += char16_t(0xdc00 + ((c - 0x10000) & 0x3ff));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

} // namespace ui
