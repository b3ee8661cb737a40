/*
 * Runs the form's command and works out its focus order and layout, with no toolkit calls of its
 * own: a window is reached through FormView, text sizes through measuring callbacks, and the rest
 * comes from the form's description. calculate and click share one run that reads, computes and
 * displays; calculate lets a failure pass to its caller, while click turns it into a message and a
 * focus move. Tab order and z-order start from the same sort by tab index.
 */
#include "Form1.h"

#include "FailureText.h"
#include "kgm.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

namespace {

constexpr double kFitStep = 0.25; // points

// The result display's inset from its edges to its text, in pixels at 96 dpi.
struct Inset
{
    int x, y;
};
constexpr Inset kResultInset = {3, 1};

// The number in a field. `reading` names the field while its text is read
// and converted, so that a failure can be laid at its door.
float fieldNumber(FormView &view, ControlId field, std::optional<ControlId> &reading)
{
    // Set before the read and cleared only on success, so after a throw it still names the field
    // to focus. A failure in computeKgm or setText finds it empty, and the focus stays put.
    reading = field;
    try {
        const float value = calc::parseNumber(view.readText(field));
        reading.reset();
        return value;
    } catch (calc::CalcFailure &failure) {
        failure.setField(row(field).name);
        throw;
    }
}

// Returns the text the result display shows.
std::u16string run(FormView &view, std::optional<ControlId> &reading)
{
    // The velocity is read and converted before the weight field is read at all.
    const float velocity = fieldNumber(view, ControlId::Velocity, reading);
    const float weight = fieldNumber(view, ControlId::Weight, reading);
    std::u16string result = calc::formatNumber(calc::computeKgm(velocity, weight));
    view.setText(ControlId::Result, result);
    return result;
}

bool takesFocus(const ControlRow &c)
{
    return c.kind == ControlKind::TextField || c.kind == ControlKind::PushButton;
}

std::vector<ControlId> byTabIndex()
{
    std::vector<ControlId> order = readingOrder();
    // The stable sort keeps controls with equal tab indexes in table order.
    std::stable_sort(order.begin(), order.end(),
                     [](ControlId a, ControlId b) { return row(a).tabIndex < row(b).tabIndex; });
    return order;
}

bool isCaption(ControlId id)
{
    const auto &controls = form1Description().controls;
    return std::any_of(controls.begin(), controls.end(),
                       [id](const ControlRow &c) { return c.caption == id; });
}

bool overlapsAcross(int left, int right, int otherLeft, int otherRight)
{
    // Ranges that merely touch do not overlap: 0 to 10 and 10 to 20 give false.
    return left < otherRight && otherLeft < right;
}

// The lowest edge a label may grow down to, in twips.
int roomBottom(const ControlRow &label)
{
    const Form &form = form1Description();
    const int left = label.left, right = label.left + label.width;
    const int bottom = label.top + label.height;
    // Starts at the form's bottom edge; only lines and controls that begin at or below the label
    // and share some of its width pull it up.
    int room = form.clientHeight;
    for (const LineRow &l : form.lines)
        if (std::min(l.y1, l.y2) >= bottom
            && overlapsAcross(left, right, std::min(l.x1, l.x2), std::max(l.x1, l.x2)))
            room = std::min(room, std::min(l.y1, l.y2));
    for (const ControlRow &c : form.controls)
        if (c.top >= bottom && overlapsAcross(left, right, c.left, c.left + c.width))
            room = std::min(room, c.top);
    return room;
}

} // namespace

void calculate(FormView &view)
{
    std::optional<ControlId> reading;
    run(view, reading);
}

void click(FormView &view)
{
    std::optional<ControlId> reading;
    std::u16string result;
    try {
        result = run(view, reading);
    } catch (const calc::CalcFailure &failure) {
        view.showMessage(form1Description().caption, failureMessage(failure));
        if (reading)
            view.focusAndSelect(*reading);
        return;
    }
    view.tellResult(result + u' ' + std::u16string(row(ControlId::ResultUnit).text));
}

std::vector<ControlId> tabOrder()
{
    std::vector<ControlId> order = byTabIndex();
    std::erase_if(order, [](ControlId id) { return !takesFocus(row(id)); });
    return order;
}

// Needs at least one text field or button in the table, since front() on an empty vector is
// undefined.
ControlId firstFocus() { return tabOrder().front(); }

std::vector<ControlId> readingOrder()
{
    std::vector<ControlId> order;
    for (const ControlRow &c : form1Description().controls)
        order.push_back(c.id);
    return order;
}

std::vector<ControlId> dialogZOrder()
{
    std::vector<ControlId> order;
    for (ControlId id : byTabIndex()) {
        if (isCaption(id))
            continue; // placed with the control it names
        // A caption goes directly before its control, because Windows accessibility tools name a
        // field after the label preceding it in z-order.
        if (const std::optional<ControlId> caption = row(id).caption)
            order.push_back(*caption);
        order.push_back(id);
    }
    return order;
}

int layoutDpi(int dpi, double textPoints)
{
    const double table = form1Description().desktopTextPoints;
    // Smaller text never shrinks the layout. If the table size were 8 points, 12-point text at 96
    // dpi would give 144.
    return textPoints > table ? int(std::lround(dpi * textPoints / table)) : dpi;
}

int layoutDpiForPixels(int dpi, int textPixels)
{
    const double table = form1Description().desktopTextPoints;
    // Compared in whole pixels, because the size was already rounded. At 96 dpi 8 points make 11
    // pixels, which convert back to 8.25 points and would enlarge the layout for no reason.
    if (textPixels <= std::lround(table * dpi / 72.0))
        return dpi;
    return layoutDpi(dpi, textPixels * 72.0 / dpi);
}

int labelBottom(ControlId label, int needed, int dpi)
{
    const ControlRow &c = row(label);
    const PixelBox box = pixelBox(c, dpi);
    // The label grows but never gets shorter than its designed box. The max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    return std::clamp(box.top + needed, box.bottom,
                      std::max(box.bottom, twipsToPixels(roomBottom(c), dpi)));
}

ResultLayout resultLayout(std::u16string_view text, int dpi, const TextMeasure &width,
                          const LineMeasure &lineHeight)
{
    const PixelBox display = pixelBox(row(ControlId::Result), dpi);
    const int insetX = scaledPixels(kResultInset.x, dpi),
              insetY = scaledPixels(kResultInset.y, dpi);
    const int room = display.right - display.left - 2 * insetX;
    const double full = form1Description().resultFont.pointSize;
    double points = full;
    // Stops at the first size that fits, or at a quarter point or less, so the size stays above
    // zero even if the text is still too wide.
    while (points > kFitStep && width(text, points) > room)
        points -= kFitStep;
    // Half the lost line height moves the smaller text down to stay centred on the full-size line:
    // heights of 20 and 14 add 3 pixels.
    const double drop = points < full ? (lineHeight(full) - lineHeight(points)) / 2 : 0.0;
    return {points, insetX, insetY + int(std::lround(drop)), insetX, insetY};
}

int pictureScale(double scale)
{
    // A scale in between takes the next larger drawing, so 1.25 gives 150; anything beyond the
    // last, such as 3.0, gives 200.
    constexpr int kDrawn[] = {100, 150, 200};
    // A scale a hair above a drawn one (a DPI that does not divide evenly) is that one.
    for (int percent : kDrawn)
        if (scale * 100 <= percent + 1)
            return percent;
    return kDrawn[std::size(kDrawn) - 1];
}

std::optional<std::size_t> keyboardMenuHighlight(const std::vector<bool> &enabled)
{
    const auto first = std::find(enabled.begin(), enabled.end(), true);
    if (first == enabled.end())
        return std::nullopt;
    return std::size_t(first - enabled.begin());
}

bool canCopy(std::u16string_view resultText) { return !resultText.empty(); }

ControlId keyboardMenuOwner(std::optional<ControlId> focused)
{
    if (focused && row(*focused).kind == ControlKind::TextField)
        return *focused;
    return ControlId::Result;
}

} // namespace ui
