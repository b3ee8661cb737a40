// Form1's decisions, whichever toolkit draws it: what CALCOLA does and how a
// failure is shown, the order of the controls, the result display's layout
// and its copy rule. The toolkit layers only carry them out.
#pragma once

#include "FormDescription.h"
#include "FormView.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

// The calculate command: reads the velocity and then the weight, computes
// the energy and shows it in the result display. Stops at the first failure
// and throws it as a calc::CalcFailure; the display is written only on success.
void calculate(FormView &view);

// A click of CALCOLA: the command, and on a failure the message, after which
// the field at fault has the focus with its text selected. A failure of no
// one field leaves the focus where it was. A success is told to a screen
// reader, with the result's unit ("1,0193679 Kgm."), at every click, even
// when the result is the one shown before: the user asked for it. Throws
// nothing the command throws.
void click(FormView &view);

// The DPI the table is laid out at on a screen of `dpi` whose desktop text
// is `textPoints` large: the screen's own, unless the text is larger than
// the table was drawn for; then the whole window grows with the text, the
// controls, their fonts and the picture alike, as it does with the DPI, and
// keeps its fixed size at that scale.
int layoutDpi(int dpi, double textPoints);
// The same for a desktop text given in whole pixels at `dpi`. A height in
// pixels stands for every size that rounds to it, so a text as large as the
// table's, rounded to this DPI's pixels (9 pt is 14 pixels at 110 dpi,
// 9.16 pt), is the table's size and scales nothing.
int layoutDpiForPixels(int dpi, int textPixels);

// The controls that take the keyboard focus, in Tab order.
std::vector<ControlId> tabOrder();
// Where the focus is when the window opens.
ControlId firstFocus();
// The order a reader meets the controls in: the table's, top to bottom and
// left to right. A screen reader walks the window in this order, which on
// some toolkits is the order the controls were created in.
std::vector<ControlId> readingOrder();
// For a dialog manager that tabs through the z-order and names a field to a
// screen reader by the label just before it: by tab index, each caption just
// before the control it names.
std::vector<ControlId> dialogZOrder();

// Where a label that wraps its text ends, in pixels at `dpi`, when its text
// needs `needed` pixels of height at its width. A toolkit's font may need
// more than the table's box (a 9 pt font can take 32 pixels for the two
// lines of a 25-pixel caption): the label then grows downwards rather than
// lose a line, but no further than its room, which ends at the first rule or
// control below it, or at the window's bottom.
int labelBottom(ControlId label, int needed, int dpi);

// Measures `text` on one line in the result font at `points`, in pixels at
// the DPI the layout is asked for.
using TextMeasure = std::function<double(std::u16string_view text, double points)>;
// The height of a line of the result font at `points`, in the same pixels.
using LineMeasure = std::function<double(double points)>;

// Where and how large the result display draws its text, in pixels at a DPI.
struct ResultLayout
{
    // A result that is cut off reads as another number: the largest size,
    // from the result font's own down in quarter points, at which the text
    // fits inside the display's inset.
    double points;
    // From the display's edges to the text: the inset, and at the top also
    // the drop that keeps a shrunk text on the line a full-sized one is
    // centred on, rather than rising to the top.
    int left, top, right, bottom;
};
// The layout of `text` at `dpi`, measured in the font the layer then draws
// it with.
ResultLayout resultLayout(std::u16string_view text, int dpi, const TextMeasure &width,
                          const LineMeasure &lineHeight);

// The picture is drawn for 100%, 150% and 200%. At another scale the window
// shows the smallest drawn above it, shrunk (shrinking blurs less than
// enlarging does), or the largest; at 100% exactly the picture as drawn.
int pictureScale(double scale); // percent

// Whether the display's Copia item is enabled for the text it shows.
bool canCopy(std::u16string_view resultText);

// The item a menu opened from the keyboard highlights, by the items'
// enabled states in the menu's order: the first enabled one, so that a
// screen reader says where the user is and Enter chooses it; none when every
// item is greyed. A menu opened with the mouse highlights nothing.
std::optional<std::size_t> keyboardMenuHighlight(const std::vector<bool> &enabled);

// Whose context menu the keyboard opens (the context-menu key, or
// Shift+F10) while `focused` has the focus (none: the window itself). A
// field opens its own editing menu; anywhere else the result's, which the
// display never takes the focus to open, so that copying the result needs no
// mouse.
ControlId keyboardMenuOwner(std::optional<ControlId> focused);

} // namespace ui
