// Text <-> float. The plain forms use the user's notation, read when they
// run; the others take one, so that any notation can be tested without
// touching the process's locale.
#pragma once

#include "notation.h"

#include <string>
#include <string_view>

namespace calc {

// A field's text, in the user's number notation, to the nearest float.
// Throws NotANumber (also for NaN words) or Overflow (also for infinity
// words), described as what is wrong with the field ("il campo è vuoto.");
// a magnitude below the float range becomes a subnormal or a signed zero.
float parseNumber(std::u16string_view text);

// The shortest text that parseNumber reads back as the same float, in the
// user's digits, decimal separator and signs.
std::u16string formatNumber(float value);

float parseNumber(std::u16string_view text, const Notation &notation);
std::u16string formatNumber(float value, const Notation &notation);

// "dei numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38": the range
// that Overflow descriptions name.
std::u16string representableRange(const Notation &notation);

// The text quoted in a failure's description: one line, shortened when long.
std::u16string quoteForMessage(std::u16string_view text);

} // namespace calc
