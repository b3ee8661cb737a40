// The energy formula.
#include "kgm.h"

#include <cmath>

namespace calc {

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
