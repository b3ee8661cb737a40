// Number notations of the locales the conversion tests use, written out by
// hand as the platform's regional data has them (Qt 6's locale data; the
// Windows test keeps its own where Windows writes a symbol differently).
// A test names the notation its text is written in, so no test depends on
// the locale of the machine it runs on. describe() writes one out for a
// failure that compares two.
#pragma once

#include "notation.h"

#include <cstdio>
#include <string>

namespace notations {

using calc::Notation;

// Qt's C locale writes its exponent in lower case; formatting writes "E".
inline const Notation C{.point = u".",
                        .group = u",",
                        .minus = u"-",
                        .plus = u"+",
                        .exponent = u"e",
                        .zero = U'0',
                        .least = 3,
                        .higher = 3,
                        .top = 1,
                        .acceptsGroups = true};

inline const Notation it_IT{.point = u",",
                            .group = u".",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 3,
                            .top = 1,
                            .acceptsGroups = true};

// Swiss German groups with the right single quotation mark, not the
// typewriter apostrophe.
inline const Notation de_CH{.point = u".",
                            .group = u"\u2019",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 3,
                            .top = 1,
                            .acceptsGroups = true};

inline const Notation en_US{.point = u".",
                            .group = u",",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 3,
                            .top = 1,
                            .acceptsGroups = true};

// Lakh and crore: "12,34,56,789".
inline const Notation en_IN{.point = u".",
                            .group = u",",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 2,
                            .top = 1,
                            .acceptsGroups = true};

// Hindi as Qt has it: Latin digits, Indian grouping.
inline const Notation hi_IN{.point = u".",
                            .group = u",",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 2,
                            .top = 1,
                            .acceptsGroups = true};

// Albanian groups with a no-break space, and only from five digits on:
// "1000" but "10 000".
inline const Notation sq_AL{.point = u",",
                            .group = u"\u00a0",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 3,
                            .top = 2,
                            .acceptsGroups = true};

// French groups with a narrow no-break space.
inline const Notation fr_FR{.point = u",",
                            .group = u"\u202f",
                            .minus = u"-",
                            .plus = u"+",
                            .exponent = u"E",
                            .zero = U'0',
                            .least = 3,
                            .higher = 3,
                            .top = 1,
                            .acceptsGroups = true};

// Swedish: the minus sign U+2212, and an exponent of four characters, which
// is never read nor written (the exponent is written "E").
inline const Notation sv_SE{.point = u",",
                            .group = u"\u00a0",
                            .minus = u"\u2212",
                            .plus = u"+",
                            .exponent = u"\u00d710^",
                            .zero = U'0',
                            .least = 3,
                            .higher = 3,
                            .top = 1,
                            .acceptsGroups = true};

// Egyptian Arabic: Arabic-Indic digits, point and group; signs of two
// characters (the Arabic letter mark before the ASCII sign) and an exponent
// of two letters, none of them read or written as such.
inline const Notation ar_EG{.point = u"\u066b",
                            .group = u"\u066c",
                            .minus = u"\u061c-",
                            .plus = u"\u061c+",
                            .exponent = u"\u0627\u0633",
                            .zero = U'\u0660',
                            .least = 3,
                            .higher = 3,
                            .top = 1,
                            .acceptsGroups = true};

// Each symbol's code units in hexadecimal, so that look-alike spaces and
// quotation marks are told apart in a failure.
inline std::string units(const std::u16string &s)
{
    std::string out = "[";
    for (const char16_t c : s) {
        char unit[8];
        std::snprintf(unit, sizeof unit, out.size() > 1 ? " %04x" : "%04x", unsigned(c));
        out += unit;
    }
    return out + "]";
}

// A notation, field by field, for a failure that compares two.
inline std::string describe(const Notation &n)
{
    char zero[16];
    std::snprintf(zero, sizeof zero, "%x", unsigned(n.zero));
    return "point " + units(n.point) + " group " + units(n.group) + " minus " + units(n.minus)
           + " plus " + units(n.plus) + " exponent " + units(n.exponent) + " zero " + zero
           + " grouping " + std::to_string(n.least) + ";" + std::to_string(n.higher) + " from "
           + std::to_string(n.top) + (n.acceptsGroups ? " accepts groups" : " rejects groups");
}

} // namespace notations
