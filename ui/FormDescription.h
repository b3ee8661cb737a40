// The main window as data: every control with its name, kind, geometry in
// twips, tab index, text and looks, and the two rules.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ui {

// 1/1440 inch; 15 twips make a pixel on a 96 dpi screen.
inline constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }

enum class ControlKind { PictureBox, TextField, Label, PushButton };

// Default: the toolkit's font and colours for the kind. ResultDisplay: the
// colours of an entry field and Verdana 14.25 pt.
enum class Look { Default, ResultDisplay };

struct FontChoice
{
    const char *families; // comma-separated, first choice first
    double pointSize;
};

struct ControlRow
{
    const char *name;
    ControlKind kind;
    int left, top, width, height; // twips
    int tabIndex;
    const char *text; // UTF-8
    Look look;
    // The label whose text names this control to a screen reader: a field's
    // accessible name, a display's accessible description.
    const char *captionedBy;
    const char *picture = nullptr; // a picture box's image, a file the build draws
};

struct LineRow
{
    const char *name;
    int x1, y1, x2, y2; // twips
};

struct Form
{
    const char *caption;
    int clientWidth, clientHeight; // twips
    // The window's own font, which every control without a font of its own
    // takes in the Qt layer: the geometry was drawn for it, so it does not
    // follow the desktop. The Win32 layer takes the Windows dialog font.
    FontChoice font;
    FontChoice resultFont; // Look::ResultDisplay
    const char *icon;    // the window icon, a file the build draws
    std::span<const ControlRow> controls;
    std::span<const LineRow> lines;
};

const Form &form1Description();

// The row of the control `name`, or null.
const ControlRow *findControl(std::span<const ControlRow> controls, std::string_view name);

// A text of the table (UTF-8) as the toolkits take it, UTF-16.
std::u16string tableText(const char *utf8);

} // namespace ui
