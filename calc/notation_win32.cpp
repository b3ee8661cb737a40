// The user's number notation in Windows builds: the user's default locale,
// read with GetLocaleInfoEx each time a conversion runs.
#include "notation_win32.h"

#include <windows.h>

namespace calc {

namespace {

std::u16string localeText(const wchar_t *locale, LCTYPE type)
{
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH > 90 ? LOCALE_NAME_MAX_LENGTH : 90];
    const int length = GetLocaleInfoEx(locale, type, buffer, int(std::size(buffer)));
    if (length <= 1)
        return {};
    return std::u16string(reinterpret_cast<const char16_t *>(buffer), size_t(length - 1));
}

int localeNumber(const wchar_t *locale, LCTYPE type)
{
    DWORD value = 0;
    if (GetLocaleInfoEx(locale, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value),
                        sizeof value / sizeof(wchar_t))
        == 0)
        return -1;
    return int(value);
}

// LOCALE_SGROUPING: "3;0" is groups of three throughout, "3;2;0" three at the
// right then twos (India), "0" or nothing no grouping. A list without its
// closing 0 ("3") stops grouping after its last size; the parser knows only
// repeating groups, so the last size stands for the rest.
void readGrouping(const std::u16string &grouping, Notation &n)
{
    int sizes[2] = {0, 0};
    int count = 0;
    for (const char16_t c : grouping) {
        if (c == u'0')
            break;
        if (c > u'0' && c <= u'9' && count < 2)
            sizes[count++] = c - u'0';
    }
    if (count == 0) {
        n.acceptsGroups = false;
        return;
    }
    n.least = sizes[0];
    n.higher = count > 1 ? sizes[1] : sizes[0];
    n.top = 1;
}

} // namespace

Notation localeNotation(const wchar_t *locale)
{
    Notation n;
    if (std::u16string point = localeText(locale, LOCALE_SDECIMAL); !point.empty())
        n.point = std::move(point);
    n.group = localeText(locale, LOCALE_STHOUSAND);
    if (std::u16string minus = localeText(locale, LOCALE_SNEGATIVESIGN); !minus.empty())
        n.minus = std::move(minus);
    // Most locales leave the positive sign empty: a plus is then '+'.
    if (std::u16string plus = localeText(locale, LOCALE_SPOSITIVESIGN); !plus.empty())
        n.plus = std::move(plus);
    // Windows has no exponent symbol of its own: the exponent stays "E".
    readGrouping(localeText(locale, LOCALE_SGROUPING), n);
    // The native digits, where the locale substitutes them for 0-9 always.
    if (localeNumber(locale, LOCALE_IDIGITSUBSTITUTION) == 2) {
        const std::u16string digits = localeText(locale, LOCALE_SNATIVEDIGITS);
        if (digits.size() == 10)
            n.zero = digits[0];
    }
    return n;
}

Notation userNotation() { return localeNotation(LOCALE_NAME_USER_DEFAULT); }

} // namespace calc
