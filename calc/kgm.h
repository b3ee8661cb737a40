// The arithmetic of VARDOSA: kinetic energy in kilogram-metres, and (with
// numbertext.h, included here) the conversions between a field's text and a
// single-precision number. Plain functions without state; failures are
// thrown as CalcFailure. Texts are UTF-16, as both Qt's QString and Windows'
// WCHAR hold them.
#pragma once

#include "CalcFailure.h"
#include "numbertext.h"

namespace calc {

// 19620 = 2 * 9.81 * 1000: v * v * w / 19620 turns m/s and grams into kgm.
inline constexpr float KGM_DIVISOR = 19620.0f;

// velocity * velocity * weight / KGM_DIVISOR at double precision, rounded once
// to float. Throws Overflow when the energy is beyond the float range.
float computeKgm(float velocity, float weight);

} // namespace calc
