// How the user writes numbers, and the conversions in a given notation.
// parseNumber and formatNumber of kgm.h use the user's notation, read when
// they run; the functions here take one, so that any notation can be tested
// without touching the process's locale.
#pragma once

#include <string>
#include <string_view>

namespace calc {

struct Notation
{
    // Each symbol as the platform gives it; one of several characters is
    // never matched in a text, and is written only where it is one character.
    std::u16string point = u".";
    std::u16string group = u",";
    std::u16string minus = u"-";
    std::u16string plus = u"+";
    std::u16string exponent = u"E";
    char32_t zero = U'0'; // the other nine digits follow it
    // Digit grouping of an integer part: `least` digits at the right, then
    // groups of `higher`, and grouping only where the leftmost group would
    // have at least `top` digits ("10 000" but "1000" in Albanian).
    int least = 3, higher = 3, top = 1;
    bool acceptsGroups = true;

    bool operator==(const Notation &) const = default;
};

// The user's notation, from the platform's regional settings (notation_qt.cpp:
// the default QLocale(); notation_win32.cpp: the user's default locale).
Notation userNotation();

float parseNumber(std::u16string_view text, const Notation &notation);
std::u16string formatNumber(float value, const Notation &notation);

// "dei numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38": the range
// that Overflow descriptions name.
std::u16string representableRange(const Notation &notation);

// The text quoted in a failure's description: one line, shortened when long.
std::u16string quoteForMessage(std::u16string_view text);

} // namespace calc
