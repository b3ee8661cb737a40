// How the user writes numbers: a notation, and the user's own.
#pragma once

#include <string>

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

} // namespace calc
