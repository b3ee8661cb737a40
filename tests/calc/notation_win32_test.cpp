// The number notation as Windows builds read it from the locale data
// (GetLocaleInfoEx), for a few named locales and for the user's own.
//
// Windows has no exponent symbol, so "E" stands for it; its positive sign is
// empty (LOCALE_SPOSITIVESIGN), and the ASCII "+" stands for it; it has no
// minimum grouping digits either: grouping from the first group on.
#include "testname.h"
#include "kgm.h"
#include "notation.h"
#include "notation_win32.h"
#include "notations.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <ostream>
#include <string>

using calc::Notation;

namespace {

// Before Windows 10 the Swiss German group separator was the typewriter
// apostrophe; newer Windows (and Wine) use U+2019 as Qt does.
const Notation de_CH_olderWindows{.point = u".",
                                  .group = u"'",
                                  .minus = u"-",
                                  .plus = u"+",
                                  .exponent = u"E",
                                  .zero = U'0',
                                  .least = 3,
                                  .higher = 3,
                                  .top = 1,
                                  .acceptsGroups = true};

// Hindi as Windows has it: LOCALE_SGROUPING "3;2;0", and Latin digits, since
// LOCALE_IDIGITSUBSTITUTION is 1 (no substitution) although LOCALE_SNATIVEDIGITS
// are the Devanagari ones; the same as Qt's.
const Notation &hi_IN = notations::hi_IN;

struct LocaleRow
{
    const char *tag;
    const wchar_t *name;
    const Notation *expected;
    const Notation *onOlderWindows; // or null: the same everywhere
};

void PrintTo(const LocaleRow &row, std::ostream *os) { *os << row.tag; }

const LocaleRow kLocaleRows[] = {
    {"it_IT", L"it-IT", &notations::it_IT, nullptr},
    {"de_CH", L"de-CH", &notations::de_CH, &de_CH_olderWindows},
    {"en_US", L"en-US", &notations::en_US, nullptr},
    {"hi_IN_lakh_Latin_digits", L"hi-IN", &hi_IN, nullptr},
};

class LocaleNotation : public testing::TestWithParam<LocaleRow>
{};

TEST_P(LocaleNotation, IsTheLocaleData)
{
    const LocaleRow &row = GetParam();
    ASSERT_TRUE(IsValidLocaleName(row.name)); // the locale asked for is there to read
    const Notation got = calc::localeNotation(row.name);
    if (row.onOlderWindows && got == *row.onOlderWindows)
        return;
    EXPECT_EQ(notations::describe(got), notations::describe(*row.expected));
    EXPECT_TRUE(got == *row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, LocaleNotation, testing::ValuesIn(kLocaleRows), ByTag());

// userNotation() is the notation of the user's default locale.
TEST(UserNotation, IsTheUserDefaultLocale)
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    EXPECT_EQ(notations::describe(calc::userNotation()),
              notations::describe(calc::localeNotation(name)));
}

} // namespace
