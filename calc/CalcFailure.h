// What calc throws: a failure of a conversion or of the formula, or of the
// windowing toolkit around them, with its description for the user.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace calc {

class CalcFailure : public std::exception
{
public:
    enum class Kind { NotANumber, Overflow, ControlAccess };
    enum class Control { TextField, Label };
    enum class Operation { ReadText, SetText };

    CalcFailure(Kind kind, std::u16string description);
    // The windowing toolkit failed to read or set a control's text; the
    // description is the window's, which names the control.
    CalcFailure(std::u16string description, int platformCode, Control control, Operation operation);

    Kind kind() const noexcept { return m_kind; }
    // One short line (Italian, as the rest of the program's texts). A
    // failure of a field's text is described as a clause that reads after
    // the field's caption ("il campo è vuoto."), as its message puts it;
    // any other failure as a sentence of its own ("L'energia per ...").
    const std::u16string &description() const noexcept { return m_description; }
    // The description in UTF-8.
    const char *what() const noexcept override { return m_what.c_str(); }

    // Meaningful for ControlAccess only.
    int platformCode() const noexcept { return m_code; }
    Control control() const noexcept { return m_control; }
    Operation operation() const noexcept { return m_operation; }

    // The window's field whose text failed, by its control name; empty for a
    // failure that no one field caused. Attached by the caller on the way
    // out, not by the conversion, which knows no fields.
    const std::string &field() const noexcept { return m_field; }
    void setField(std::string controlName) { m_field = std::move(controlName); }

private:
    Kind m_kind;
    std::u16string m_description;
    std::string m_what;
    int m_code = 0;
    Control m_control = Control::TextField;
    Operation m_operation = Operation::ReadText;
    std::string m_field;
};

} // namespace calc
