// The main window as data: every control with its name, kind, geometry in
// twips, tab index, text and looks, and the two rules. Code names a control
// by its ControlId; the name column is what the window shows the world
// (object names, window IDs in tests, what a screen reader is given).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ui {

// The table's unit is the twip, 1/1440 inch: 15 make a pixel at 96 dpi.
inline constexpr int kBaseDpi = 96;
// The one scaling of the table: twips to the nearest pixel at `dpi`, a half
// away from zero. Edges are scaled, not sizes, so that neighbouring controls
// never gain a gap or an overlap.
constexpr int twipsToPixels(int twips, int dpi = kBaseDpi)
{
    const long long scaled = static_cast<long long>(twips) * dpi;
    return static_cast<int>((scaled + (scaled < 0 ? -720 : 720)) / 1440);
}

// Pixels given at 96 dpi, at `dpi`, by the same rounding.
constexpr int scaledPixels(int pixels, int dpi)
{
    return twipsToPixels(pixels * (1440 / kBaseDpi), dpi);
}

// The table's rows, in the table's order.
enum class ControlId {
    Picture,         // Picture1
    Velocity,        // gradi1
    VelocityCaption, // Label5
    Weight,          // centimetri2
    WeightCaption,   // Label1
    ResultCaption,   // Label3
    Result,          // centimetri1
    ResultUnit,      // Label4
    Calculate,       // cmdcalcola
};
inline constexpr std::size_t kControlCount = 9;

enum class ControlKind { PictureBox, TextField, Label, PushButton };

// Default: the toolkit's font and colours for the kind. ResultDisplay: the
// colours of an entry field and the form's result font.
enum class Look { Default, ResultDisplay };

struct FontChoice
{
    std::u16string_view family;
    double pointSize;
};

struct ControlRow
{
    ControlId id;
    const char *name; // ASCII
    ControlKind kind;
    int left, top, width, height; // twips
    int tabIndex;
    std::u16string_view text;
    Look look;
    // The label whose text names this control to a screen reader and in a
    // failure's message.
    std::optional<ControlId> caption;
};

// A control's box in pixels at `dpi`: its edges scaled, right and bottom
// exclusive.
struct PixelBox
{
    int left, top, right, bottom;
};
constexpr PixelBox pixelBox(const ControlRow &c, int dpi = kBaseDpi)
{
    return {twipsToPixels(c.left, dpi), twipsToPixels(c.top, dpi),
            twipsToPixels(c.left + c.width, dpi), twipsToPixels(c.top + c.height, dpi)};
}

struct LineRow
{
    const char *name;
    int x1, y1, x2, y2; // twips
};

// A rule's box in pixels at `dpi`, right and bottom exclusive: it covers
// the pixels at both its ends, and is a pixel thick at 96 dpi, scaled as
// the table is.
constexpr PixelBox ruleBox(const LineRow &l, int dpi = kBaseDpi)
{
    const int thickness = std::max(1, scaledPixels(1, dpi));
    return {twipsToPixels(std::min(l.x1, l.x2), dpi), twipsToPixels(std::min(l.y1, l.y2), dpi),
            twipsToPixels(std::max(l.x1, l.x2), dpi) + thickness,
            twipsToPixels(std::max(l.y1, l.y2), dpi) + thickness};
}

struct Form
{
    std::u16string_view caption;
    int clientWidth, clientHeight; // twips
    // The user cannot resize or maximise the window: the table draws one size.
    bool fixedSize;
    // The longest text a field takes; none: as long as the toolkit allows.
    std::optional<int> fieldMaxLength;
    // Every control without a font of its own has the platform's default
    // for its kind. The geometry holds the desktop's text whole up to this
    // size, the default one of the desktops VARDOSA runs on; a larger one
    // scales the whole window (see layoutDpi).
    double desktopTextPoints;
    FontChoice resultFont; // Look::ResultDisplay
    // The result display's menu item, which copies the result; "&" marks
    // its access key.
    std::u16string_view copyItem;
    // What the picture shows, for a screen reader.
    std::u16string_view pictureName;
    std::array<ControlRow, kControlCount> controls;
    std::array<LineRow, 2> lines;
};

const Form &form1Description();

// Whether a control wraps its text at spaces within its box. A caption
// does; the result display shows one line, in a size that fits (see
// resultLayout).
bool wrapsText(const ControlRow &c);

// The row of a control.
const ControlRow &row(ControlId id);

} // namespace ui
