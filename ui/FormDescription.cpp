/*
 * Keeps the whole window as one constexpr table in twips and gives the rest of the program
 * read-only references to it. Nothing is computed or allocated at run time, so the accessors need
 * no set-up call and their references stay valid for the whole run. Callers scale the geometry
 * themselves, through pixelBox and ruleBox. Lookup by ControlId is plain indexing, which holds
 * only while row order matches the enum, so the build checks that.
 */
#include "FormDescription.h"

namespace ui {

namespace {

using K = ControlKind;
using Id = ControlId;

// One row a line, its columns aligned as a table.
// clang-format off
constexpr Form kForm1 = {
    u"VARDOSA", 5205, 3240, true, std::nullopt,
    9.0, {u"Verdana", 14.25},
    u"&Copia",
    u"Aquila ad ali spiegate sopra la scritta VARDOSA",
    {{
        // id                   name           kind            left   top  width height tab  text
        {Id::Picture,         "Picture1",    K::PictureBox,   120,  120, 1455,  615,  7, u"", Look::Default, {}},
        {Id::Velocity,        "gradi1",      K::TextField,    120,  960, 1815,  375,  1, u"", Look::Default, Id::VelocityCaption},
        {Id::VelocityCaption, "Label5",      K::Label,       2160,  960, 2415,  375,  8, u"VELOCITA' DEL PROIETTILE IN MT./SEC.", Look::Default, {}},
        {Id::Weight,          "centimetri2", K::TextField,    120, 1560, 1815,  375,  2, u"", Look::Default, Id::WeightCaption},
        {Id::WeightCaption,   "Label1",      K::Label,       2160, 1560, 2535,  375,  4, u"PESO DEL PROIETTILE IN GRAMMI", Look::Default, {}},
        {Id::ResultCaption,   "Label3",      K::Label,        120, 2160, 4695,  255,  5, u"VARDOSA ESPRESSA IN Kilogrametri", Look::Default, {}},
        {Id::Result,          "centimetri1", K::Label,        120, 2520, 1935,  375,  3, u"", Look::ResultDisplay, Id::ResultCaption},
        {Id::ResultUnit,      "Label4",      K::Label,       2160, 2640,  855,  255,  6, u"Kgm.", Look::Default, {}},
        {Id::Calculate,       "cmdcalcola",  K::PushButton,  3600, 2520, 1095,  615,  0, u"CALCOLA", Look::Default, {}},
    }},
    {{
        {"Line1", 120, 1440, 4680, 1440},
        {"Line2", 120, 2040, 4680, 2040},
    }},
};
// clang-format on

// A ControlId indexes the table.
constexpr bool idsIndexTheTable()
{
    // Also catches a missing row: with eight rows given, the ninth is zero-filled, so its id is
    // Picture (0) where 8 is expected.
    for (std::size_t i = 0; i < kForm1.controls.size(); ++i)
        if (std::size_t(kForm1.controls[i].id) != i)
            return false;
    return true;
}
static_assert(idsIndexTheTable(), "the table's rows must stand in ControlId order");

} // namespace

const Form &form1Description() { return kForm1; }

// No bounds check: `id` must be a named ControlId. Result, for instance, is 6 and picks the
// seventh row.
const ControlRow &row(ControlId id) { return kForm1.controls[std::size_t(id)]; }

bool wrapsText(const ControlRow &c)
{
    // Kind alone is not enough, since Result is a Label too; its look rules it out.
    return c.kind == ControlKind::Label && c.look == Look::Default;
}

} // namespace ui
