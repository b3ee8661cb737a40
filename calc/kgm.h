// The arithmetic of VARDOSA: kinetic energy in kilogram-metres, and the
// conversions between a field's text and a single-precision number.
// Plain functions without state; failures are thrown as CalcFailure.
// Texts are UTF-16, as both Qt's QString and Windows' WCHAR hold them.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace calc {

// 19620 = 2 * 9.81 * 1000: v * v * w / 19620 turns m/s and grams into kgm.
inline constexpr float KGM_DIVISOR = 19620.0f;

class CalcFailure : public std::exception
{
public:
    enum class Kind { NotANumber, Overflow, ControlAccess };
    enum class Control { TextField, Label };
    enum class Operation { ReadText, SetText };

    CalcFailure(Kind kind, std::u16string description);
    // The windowing toolkit failed to read or set a control's text; the
    // description is the window's, which names the control.
    CalcFailure(std::u16string description, int platformCode, Control control,
                Operation operation);

    Kind kind() const noexcept { return m_kind; }
    // One short line (Italian, as the rest of the program's texts).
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

// A field's text, in the user's number notation, to the nearest float.
// Throws NotANumber (also for NaN words) or Overflow (also for infinity
// words); a magnitude below the float range becomes a subnormal or a signed zero.
float parseNumber(std::u16string_view text);

// velocity * velocity * weight / KGM_DIVISOR at double precision, rounded once
// to float. Throws Overflow when the energy is beyond the float range.
float computeKgm(float velocity, float weight);

// The shortest text that parseNumber reads back as the same float, in the
// user's digits, decimal separator and signs.
std::u16string formatNumber(float value);

} // namespace calc
