// The energy formula and the failure record.
#include "kgm.h"
#include "notation.h"

#include <cmath>

namespace calc {

namespace {

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00
            && text[i + 1] < 0xe000) {
            c = 0x10000 + ((c - 0xd800) << 10) + (char32_t(text[++i]) - 0xdc00);
        } else if (c >= 0xd800 && c < 0xe000) {
            c = 0xfffd; // a lone surrogate
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

} // namespace

CalcFailure::CalcFailure(Kind kind, std::u16string description)
    : m_kind(kind), m_description(std::move(description)), m_what(toUtf8(m_description))
{
}

CalcFailure::CalcFailure(std::u16string description, int platformCode, Control control,
                         Operation operation)
    : m_kind(Kind::ControlAccess), m_description(std::move(description)),
      m_what(toUtf8(m_description)), m_code(platformCode), m_control(control),
      m_operation(operation)
{
}

float computeKgm(float velocity, float weight)
{
    // Each step at double precision, in this order; v * v is exact in a double.
    const double squared = double(velocity) * double(velocity);
    const double product = squared * double(weight);
    const double quotient = product / double(KGM_DIVISOR);
    // The one rounding to float. The range test reads the value, not the FP
    // flags: the compiler may move the conversion past a flag test, and flags
    // raised before this call must not matter.
    const float energy = static_cast<float>(quotient);
    if (!std::isfinite(energy)) {
        const Notation n = userNotation();
        throw CalcFailure(CalcFailure::Kind::Overflow,
                          u"L'energia per velocit\u00e0 " + formatNumber(velocity, n) + u" e peso "
                              + formatNumber(weight, n) + u" \u00e8 fuori dall'intervallo "
                              + representableRange(n) + u".");
    }
    return energy;
}

} // namespace calc
