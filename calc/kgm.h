// The arithmetic of VARDOSA: kinetic energy in kilogram-metres, and the
// conversions between a field's text and a single-precision number.
// Plain functions without state; failures are thrown as CalcFailure.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace calc {

// 19620 = 2 * 9.81 * 1000: v * v * w / 19620 turns m/s and grams into kgm.
inline constexpr float KGM_DIVISOR = 19620.0f;

class CalcFailure : public std::exception
{
public:
    enum class Kind { NotANumber, Overflow, ControlAccess };
    enum class Control { TextField, Label };
    enum class Operation { ReadText, SetText };

    CalcFailure(Kind kind, const QString &description);
    // A failure of the windowing toolkit while reading or setting a control's text.
    CalcFailure(int platformCode, Control control, Operation operation, const QString &controlName);

    Kind kind() const noexcept { return m_kind; }
    // One short line in UTF-8 (Italian, as the rest of the program's texts).
    const char *what() const noexcept override { return m_what.c_str(); }
    QString description() const { return QString::fromStdString(m_what); }

    // Meaningful for ControlAccess only.
    int platformCode() const noexcept { return m_code; }
    Control control() const noexcept { return m_control; }
    Operation operation() const noexcept { return m_operation; }

private:
    Kind m_kind;
    std::string m_what;
    int m_code = 0;
    Control m_control = Control::TextField;
    Operation m_operation = Operation::ReadText;
};

// A field's text, as the default QLocale() writes numbers, to the nearest
// float. Throws NotANumber (also for NaN words) or Overflow (also for
// infinity words); a magnitude below the float range becomes a subnormal
// or a signed zero.
float parseNumber(const QString &text);

// velocity * velocity * weight / KGM_DIVISOR at double precision, rounded once
// to float. Throws Overflow when the energy is beyond the float range.
float computeKgm(float velocity, float weight);

// The shortest text that parseNumber reads back as the same float, in the
// default QLocale()'s digits, decimal separator and signs.
QString formatNumber(float energy);

// "dei numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38" in the
// default locale: the range that Overflow descriptions name.
QString representableRange();

// The text quoted in a failure's description: one line, shortened when long.
QString quoteForMessage(const QString &text);

} // namespace calc
