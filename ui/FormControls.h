// What the calculate command needs of the window, whichever toolkit draws it:
// each layer's Form1 provides these two operations.
#pragma once

#include <string>
#include <string_view>

namespace ui {

class FormControls
{
public:
    // The whole current text of the text field `name`. Throws a ControlAccess
    // calc::CalcFailure (see controlAccessFailure) when the toolkit fails.
    virtual std::u16string readText(const char *name) = 0;
    // Shows `text` in the label `name`, or throws as readText does.
    virtual void setText(const char *name, std::u16string_view text) = 0;

protected:
    ~FormControls() = default;
};

} // namespace ui
