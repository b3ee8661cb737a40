// The toolkit operations that Form1's decisions are carried out with. Each
// layer's window implements them; the toolkit-free tests implement them with
// a fake. Nothing here decides anything.
#pragma once

#include "FormDescription.h"

#include <string>
#include <string_view>

namespace ui {

class FormView
{
public:
    // The whole current text of a text field. Throws a ControlAccess
    // calc::CalcFailure (see controlAccessFailure) when the toolkit fails.
    virtual std::u16string readText(ControlId field) = 0;
    // Shows `text` in a label, or throws as readText does.
    virtual void setText(ControlId label, std::u16string_view text) = 0;
    // A modal message owned by the window; returns once the user has read it.
    virtual void showMessage(std::u16string_view title, std::u16string_view text) = 0;
    // Gives a text field the keyboard focus with its whole text selected.
    virtual void focusAndSelect(ControlId field) = 0;
    // Has a screen reader say `spoken` once, now, without moving the focus
    // or the user going to look for it: the result as it appears.
    virtual void tellResult(std::u16string_view spoken) = 0;

protected:
    ~FormView() = default;
};

} // namespace ui
