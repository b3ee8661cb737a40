// Text <-> float conversions, each in a notation named by the case, so that
// the same cases run wherever the program is built (Linux with Qt, Windows).
#include "floatbits.h"
#include "kgm.h"
#include "notation.h"
#include "notations.h"
#include "parsing.h"
#include "testname.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using calc::CalcFailure;
using calc::Notation;
using Kind = CalcFailure::Kind;

namespace {

// A text as ASCII, the other code units as \uXXXX; cut short after `shown`
// code units (a row's text, printed with its name).
std::string escaped(std::u16string_view text, size_t shown = std::u16string_view::npos)
{
    // The output looks like a C++ literal, so the text of a failed case can be pasted back into a
    // row.
    std::string out = "u\"";
    for (size_t i = 0; i < text.size() && i < shown; ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7f && c != u'"' && c != u'\\') {
            out += char(c);
        } else {
            char unit[8];
            std::snprintf(unit, sizeof unit, "\\u%04x", unsigned(c));
            out += unit;
        }
    }
    out += '"';
    // With the default limit, npos, no size is larger and nothing is added. With 48, the text of
    // 1048576 letters prints 48 of them and then its full size.
    if (text.size() > shown)
        out += "... (" + std::to_string(text.size()) + " code units)";
    return out;
}

// Gives a kind as text both for the row printers and for the checks, which compare these names so
// that a failure shows words instead of enumerator numbers.
const char *kindName(Kind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when Kind grows. A new kind needs its own name, since two unnamed ones would both read
    // "?" and compare equal.
    switch (kind) {
    case Kind::NotANumber:
        return "NotANumber";
    case Kind::Overflow:
        return "Overflow";
    case Kind::ControlAccess:
        return "ControlAccess";
    }
    // Reached only by a value outside the three cases above; it keeps the function from running
    // off its end without a result.
    return "?";
}

// ---------------------------------------------------------------- parsing

struct ParseRow
{
    // Becomes part of the test's name. gtest accepts only letters, digits and underscores there
    // and wants each name once in a suite, hence spellings such as minus_1e39.
    const char *tag;
    // Not owned: the row keeps an address, so the notation has to outlive the test run.
    const Notation *notation;
    std::u16string text;
    bool good;
    // Holds 0 as a filler in rows made by bad(); the test does not read it there.
    float value;  // when good
    // Holds NotANumber as a filler in rows made by good(), where it says nothing about the text.
    Kind failure; // when not
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ParseRow;
// otherwise the row would be printed as raw bytes.
void PrintTo(const ParseRow &row, std::ostream *os)
{
    *os << row.tag << ": " << escaped(row.text, 48) << " -> ";
    // Prints just the half of the row that counts, so that a filler is not mistaken for an
    // expected result.
    if (row.good)
        *os << floatBits(row.value);
    else
        *os << kindName(row.failure);
}

// Takes the notation by reference and stores its address: pass a named, long-lived object, since a
// temporary would be gone before the test reads the row.
ParseRow good(const char *tag, const Notation &notation, std::u16string text, float value)
{
    return {tag, &notation, std::move(text), true, value, Kind::NotANumber};
}

// The kind has to be given, because the rows tell a text that is no number from one that is a
// number out of range: "1e" is NotANumber, "1e39" is Overflow.
ParseRow bad(const char *tag, const Notation &notation, std::u16string text, Kind kind)
{
    return {tag, &notation, std::move(text), false, 0.0f, kind};
}

// Each row stands alone, so one can be added anywhere as long as its tag is new. The same text may
// appear under several notations with opposite results: "0,5" is 0.5 in it_IT and a failure in C
// and de_CH.
std::vector<ParseRow> parseRows()
{
    using namespace notations;
    // FLT_MAX is 2^128 - 2^104. Overflow starts half a step above it, at 2^128 - 2^103 =
    // 340282356779733661637539395458142568448, and not at the first decimal larger than FLT_MAX.
    const float max = FLT_MAX;
    // The edge rows follow round-to-nearest, ties to even. 3.4028235677973366e38 lies just under
    // the overflow threshold and gives FLT_MAX; the threshold itself is a tie and overflows. At
    // the other end the smallest subnormal is 2^-149, about 1.4e-45: 1e-45 is more than half of it
    // and rounds up to it, while 7e-46 is just under half (about 7.006e-46) and gives 0, as does
    // the exact half. Underflow is a good row, overflow a bad one.
    return {
        good("C_200", C, u"200", 200.0f),
        good("C_0_5", C, u"0.5", 0.5f),
        good("C_blanks_around", C, u" \t0.5\u00a0 ", 0.5f),
        good("C_grouped_1_000_5", C, u"1,000.5", 1000.5f),
        good("C_plus_sign", C, u"+2", 2.0f),
        good("C_minus_sign", C, u"-2.5", -2.5f),
        good("C_unicode_minus", C, u"\u22122.5", -2.5f),
        good("C_exponent", C, u"1.5e3", 1500.0f),
        good("C_capital_exponent_negative", C, u"1.5E-3", 0x1.89374cp-10f),
        good("C_trailing_point", C, u"5.", 5.0f),
        good("C_leading_point", C, u".5", 0.5f),
        good("C_negative_zero", C, u"-0", -0.0f),
        good("C_largest_float", C, u"3.4028235e38", max),
        good("C_just_below_the_overflow_threshold", C, u"3.4028235677973366e38", max),
        good("C_negative_largest_float", C, u"-340282346638528859811704183484516925440", -max),
        good("C_smallest_subnormal", C, u"1e-45", 0x1p-149f),
        good("C_below_half_the_smallest_subnormal", C, u"7e-46", 0.0f),
        good("C_half_the_smallest_subnormal_ties_to_zero", C,
             u"7.00649232162408535461864791644958065640130970938257885878534141944895541342930300"
             u"743319094181060791015625e-46",
             0.0f),
        good("C_negative_underflow_keeps_its_sign", C, u"-1e-50", -0.0f),
        good("C_below_double_range", C, u"1e-400", 0.0f),
        // Through a double this text becomes 1 + 2^-24 exactly, a tie, and then 1.
        good("C_rounded_once_not_via_double", C, u"1.00000005960464477539062500000001",
             0x1.000002p0f),
        good("C_just_under_the_tie", C, u"1.00000005960464477539062499999999", 1.0f),
        good("C_zero_with_a_huge_exponent", C, u"0e999999999999", 0.0f),
        bad("C_empty", C, u"", Kind::NotANumber),
        bad("C_blanks_only", C, u"   ", Kind::NotANumber),
        bad("C_letters", C, u"abc", Kind::NotANumber),
        bad("C_point_only", C, u".", Kind::NotANumber),
        bad("C_comma_as_decimal", C, u"0,5", Kind::NotANumber),
        bad("C_misplaced_group", C, u"1,00.5", Kind::NotANumber),
        bad("C_blank_inside", C, u"1 000", Kind::NotANumber),
        bad("C_two_points", C, u"1.2.3", Kind::NotANumber),
        bad("C_sign_after_digits", C, u"5-", Kind::NotANumber),
        bad("C_blank_after_sign", C, u"- 5", Kind::NotANumber),
        bad("C_exponent_without_digits", C, u"1e", Kind::NotANumber),
        bad("C_exponent_with_sign_only", C, u"1e+", Kind::NotANumber),
        bad("C_hexadecimal", C, u"0x10", Kind::NotANumber),
        bad("C_nan", C, u"nan", Kind::NotANumber),
        bad("C_NaN", C, u"NaN", Kind::NotANumber),
        bad("C_inf", C, u"inf", Kind::Overflow),
        bad("C_minus_INF", C, u"-INF", Kind::Overflow),
        bad("C_plus_Inf", C, u"+Inf", Kind::Overflow),
        bad("C_infinity_spelt_out", C, u"infinity", Kind::NotANumber),
        bad("C_halfway_to_2_128_rounds_to_infinity", C, u"340282356779733661637539395458142568448",
            Kind::Overflow),
        bad("C_1e39", C, u"1e39", Kind::Overflow),
        bad("C_minus_1e39", C, u"-1e39", Kind::Overflow),
        bad("C_beyond_double_range", C, u"1e400", Kind::Overflow),
        bad("C_exponent_beyond_any_integer", C, u"1e99999999999999999999", Kind::Overflow),
        bad("C_overflow_written_with_leading_zeros", C, u"0.0000001e46", Kind::Overflow),

        good("it_IT_0_5", it_IT, u"0,5", 0.5f),
        good("it_IT_1_000_5", it_IT, u"1.000,5", 1000.5f),
        good("it_IT_1_234_567", it_IT, u"1.234.567", 1234567.0f),
        good("it_IT_1_5E3", it_IT, u"1,5E3", 1500.0f),
        good("it_IT_1_5e3", it_IT, u"1,5e3", 1500.0f),
        good("it_IT_minus_200", it_IT, u"-200", -200.0f),
        bad("it_IT_point_as_decimal", it_IT, u"0.5", Kind::NotANumber),
        bad("it_IT_1_5_is_a_broken_group", it_IT, u"1.5", Kind::NotANumber),
        bad("it_IT_group_after_comma", it_IT, u"1,000.5", Kind::NotANumber),
        bad("it_IT_1E39", it_IT, u"1E39", Kind::Overflow),

        good("de_CH_0_5", de_CH, u"0.5", 0.5f),
        good("de_CH_1_000_5_quotation_mark_group", de_CH, u"1\u2019000.5", 1000.5f),
        bad("de_CH_typewriter_apostrophe", de_CH, u"1'000.5", Kind::NotANumber),
        bad("de_CH_comma", de_CH, u"0,5", Kind::NotANumber),

        good("en_IN_lakh_grouping", en_IN, u"1,23,456", 123456.0f),
        bad("en_IN_western_grouping", en_IN, u"123,456", Kind::NotANumber),
        good("sq_AL_groups_from_five_digits", sq_AL, u"10\u00a0000", 10000.0f),
        bad("sq_AL_no_group_in_four_digits", sq_AL, u"1\u00a0000", Kind::NotANumber),
        good("fr_FR_narrow_no_break_space_group", fr_FR, u"1\u202f000,5", 1000.5f),
        good("fr_FR_plain_space_for_the_group", fr_FR, u"1 000,5", 1000.5f),
        good("sv_SE_minus_sign", sv_SE, u"\u22121,5", -1.5f),
        good("ar_EG_arabic_indic_digits", ar_EG, u"\u0661\u066b\u0665", 1.5f),
        good("ar_EG_latin_digits", ar_EG, u"1\u066b5", 1.5f),
        good("ar_EG_latin_digits_only", ar_EG, u"200", 200.0f),
        good("ar_EG_latin_and_arabic_indic_digits_mixed", ar_EG, u"2\u0660\u0660", 200.0f),
        bad("ar_EG_latin_point_is_no_point", ar_EG, u"2.5", Kind::NotANumber),
        // Its signs are two characters each: no single character, NUL included, stands for one.
        bad("ar_EG_NUL_is_no_sign", ar_EG, std::u16string{u'\0', u'5'}, Kind::NotANumber),
        bad("sv_SE_NUL_is_no_exponent", sv_SE, std::u16string{u'1', u'\0', u'5'}, Kind::NotANumber),

        // Hindi groups as Indian English does: three digits at the right, then pairs.
        good("hi_IN_four_digits_grouped", hi_IN, u"1,234", 1234.0f),
        good("hi_IN_lakh", hi_IN, u"1,23,456", 123456.0f),
        good("hi_IN_crore", hi_IN, u"1,23,45,678", 12345678.0f),
        good("hi_IN_crore_with_fraction", hi_IN, u"12,34,567.5", 1234567.5f),
        good("hi_IN_ungrouped", hi_IN, u"12345678", 12345678.0f),
        bad("hi_IN_western_grouping", hi_IN, u"123,456", Kind::NotANumber),
        bad("hi_IN_western_millions", hi_IN, u"1,234,567", Kind::NotANumber),
        bad("hi_IN_leftmost_group_of_three", hi_IN, u"123,45,678", Kind::NotANumber),
        bad("hi_IN_pair_at_the_right", hi_IN, u"12,34,56", Kind::NotANumber),
        bad("hi_IN_group_after_point", hi_IN, u"1.23,456", Kind::NotANumber),
    };
}

// An empty fixture: it ties the row type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P share.
class Parse : public testing::TestWithParam<ParseRow>
{};

TEST_P(Parse, ReadsTheNotation)
{
    const ParseRow &row = GetParam();
    // Passing the notation picks the overload that does not read the user's settings, so the
    // result is the same on each machine.
    const Parsed parsed = tryParse(row.text, *row.notation);
    // An ASSERT, since the lines below dereference the optional: going on after a mismatch could
    // read a value that is not there. The message shows what the parser did return.
    ASSERT_EQ(parsed.value.has_value(), row.good)
        << (parsed.value ? floatBits(*parsed.value) : kindName(parsed.kind));
    if (row.good) {
        // Compared through floatBits and not as floats, because 0.0f == -0.0f holds and would let
        // the rows for "-0" and "-1e-50" pass with the sign lost.
        EXPECT_EQ(floatBits(*parsed.value), floatBits(row.value));
    } else {
        // STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
        // addresses.
        EXPECT_STREQ(kindName(parsed.kind), kindName(row.failure));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Parse, testing::ValuesIn(parseRows()), ByTag());

// ------------------------------------------------------------- formatting

struct FormatRow
{
    const char *tag;
    const Notation *notation;
    float value;
    // The exact output, code unit for code unit, including which minus sign and which digits the
    // notation writes.
    std::u16string text;
};

void PrintTo(const FormatRow &row, std::ostream *os)
{
    *os << row.tag << ": " << floatBits(row.value) << " -> " << escaped(row.text);
}

// Rows are built by plain aggregate initialisation, so their order must match the fields of
// FormatRow: tag, notation, value, text.
std::vector<FormatRow> formatRows()
{
    using namespace notations;
    // About 1.01936793. Eight digits are needed: the shorter 1.019368 lies nearer to the next
    // float up and would not read back as this one.
    const float energy = 0x1.04f54cp+0f; // 200 m/s, 0.5 g
    // The rows pin the shortest digits that still identify the float, and the range written
    // without exponent. 0x1.d6f346p+26 is 123456792, but floats are 8 apart there, so 12345679
    // followed by a zero is enough and the text is 123456790. 1e8 and 1e-5 stay plain, 1e9 and
    // 9.99999e-6 take an exponent, which has a sign and at least two digits. No group separators
    // are written: 1234.5 in it_IT is 1234,5.
    return {
        {"C_energy_of_200_0_5", &C, energy, u"1.0193679"},
        {"it_IT_energy_of_200_0_5", &it_IT, energy, u"1,0193679"},
        {"de_CH_energy_of_200_0_5", &de_CH, energy, u"1.0193679"},
        {"C_zero", &C, 0.0f, u"0"},
        {"C_negative_zero", &C, -0.0f, u"-0"},
        {"C_200", &C, 200.0f, u"200"},
        {"it_IT_0_5", &it_IT, 0.5f, u"0,5"},
        {"it_IT_no_grouping", &it_IT, 1234.5f, u"1234,5"},
        {"C_100000000", &C, 1e8f, u"100000000"},
        {"C_123456792_keeps_nine_digits", &C, 0x1.d6f346p+26f, u"123456790"},
        {"C_1E_09_switches_to_exponent", &C, 1e9f, u"1E+09"},
        {"C_0_00001_still_plain", &C, 1e-5f, u"0.00001"},
        {"C_below_1E_05_in_exponent", &C, 9.99999e-6f, u"9.99999E-06"},
        {"C_5_1E_37", &C, 5.1e37f, u"5.1E+37"},
        {"C_largest_float", &C, FLT_MAX, u"3.4028235E+38"},
        {"it_IT_most_negative_float", &it_IT, -FLT_MAX, u"-3,4028235E+38"},
        {"C_smallest_subnormal", &C, 0x1p-149f, u"1E-45"},
        {"sv_SE_minus_sign", &sv_SE, -1.5f, u"\u22121,5"},
        {"sv_SE_negative_exponent", &sv_SE, 1e-20f, u"1E\u221220"},
        {"ar_EG_digits_one_character_minus", &ar_EG, -1.5f, u"-\u0661\u066b\u0665"},
    };
}

class Format : public testing::TestWithParam<FormatRow>
{};

TEST_P(Format, WritesTheNotation)
{
    const FormatRow &row = GetParam();
    const std::u16string text = calc::formatNumber(row.value, *row.notation);
    // The texts are compared whole, so a different but equally valid spelling of the same number,
    // such as 1e9 for 1E+09, fails.
    EXPECT_EQ(text, row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, Format, testing::ValuesIn(formatRows()), ByTag());

// ------------------------------------------------------------- round trip

struct RoundTripRow
{
    const char *tag;
    const Notation *notation;
};

void PrintTo(const RoundTripRow &row, std::ostream *os) { *os << row.tag; }

class RoundTrip : public testing::TestWithParam<RoundTripRow>
{};

// Ties formatNumber and parseNumber together: whatever one writes in a notation the other must
// read in the same notation, without losing a bit. The expected value is the input itself, so no
// table is needed.
TEST_P(RoundTrip, ReadsBackTheSameBits)
{
    const Notation &notation = *GetParam().notation;
    // The fixed seed gives the same floats on each run, so a failure can be repeated. The sample
    // holds finite values only; infinities and NaN do not come up here.
    for (float x : sampleFloats(300000, 20261218)) {
        const std::u16string text = calc::formatNumber(x, notation);
        const Parsed back = tryParse(text, notation);
        // The empty result is tested first, which keeps the dereference after it valid. Comparing
        // bits and not floats catches a -0 that comes back as 0. FAIL leaves the test at the first
        // mismatch, so a systematic error prints one message and not up to 300000.
        if (!back.value
            || std::bit_cast<std::uint32_t>(*back.value) != std::bit_cast<std::uint32_t>(x))
            FAIL() << floatBits(x) << " written " << escaped(text) << " read back as "
                   << (back.value ? floatBits(*back.value) : kindName(back.kind));
    }
}

// ar_EG is the case where the written form differs most from plain ASCII: its own digits and
// decimal mark, with a minus cut to one character, all of which the parser has to take back.
INSTANTIATE_TEST_SUITE_P(Notations, RoundTrip,
                         testing::Values(RoundTripRow{"C", &notations::C},
                                         RoundTripRow{"it_IT", &notations::it_IT},
                                         RoundTripRow{"de_CH", &notations::de_CH},
                                         RoundTripRow{"ar_EG", &notations::ar_EG},
                                         RoundTripRow{"en_IN", &notations::en_IN}),
                         ByTag());

// ------------------------------------------------------- failure messages

struct FailureRow
{
    const char *tag;
    // Held by value, unlike the pointer in the other rows, so the row carries its own copy.
    Notation notation;
    std::u16string text;
    Kind kind;
    // The complete sentence, compared exactly: any change of wording, quotes or punctuation in the
    // messages has to be made here too.
    std::u16string description;
};

void PrintTo(const FailureRow &row, std::ostream *os)
{
    *os << row.tag << ": " << escaped(row.text, 48) << " -> " << kindName(row.kind);
}

// The sentences are Italian in each row; the notation changes only how the numbers inside them are
// written, so the C row suggests -0.25 and the it_IT rows 0,5 and 1000,5.
std::vector<FailureRow> failureRows()
{
    // Long texts are cut to 30 code units, followed by the full count: 1 << 20 letters give
    // "1048576 caratteri". In the surrogate row, 29 digits, a pair and 20 digits make 51 units;
    // the 30th would be the first half of the pair, so only 29 are kept. A line break or bidi
    // control is replaced by one U+FFFD each. The hint appears when exchanging the two marks
    // yields a number, which "1.2.3" does not.
    return {
        {"empty", notations::it_IT, u"", Kind::NotANumber, u"il campo \u00e8 vuoto."},
        {"letters", notations::it_IT, u"abc", Kind::NotANumber,
         u"il testo \u201cabc\u201d non \u00e8 un numero."},
        {"overflow", notations::it_IT, u"1e39", Kind::Overflow,
         u"il numero \u201c1e39\u201d \u00e8 fuori dall'intervallo dei numeri rappresentabili, "
         u"da -3,4028235E+38 a 3,4028235E+38."},
        {"line_breaks_and_bidi_controls_shown_as_marks", notations::it_IT, u"1\n2\u202e3",
         Kind::NotANumber, u"il testo \u201c1\ufffd2\ufffd3\u201d non \u00e8 un numero."},
        {"a_megabyte_is_shortened", notations::it_IT, std::u16string(1 << 20, u'x'),
         Kind::NotANumber,
         u"il testo \u201c" + std::u16string(30, u'x')
             + u"\u2026 (1048576 caratteri)\u201d non \u00e8 un numero."},
        {"shortened_before_a_surrogate_pair_not_inside_it", notations::it_IT,
         std::u16string(29, u'1') + u"\U0001F600" + std::u16string(20, u'1'), Kind::NotANumber,
         u"il testo \u201c" + std::u16string(29, u'1')
             + u"\u2026 (51 caratteri)\u201d non \u00e8 un numero."},
        // A number with the other decimal mark is told how to write it.
        {"it_IT_point_for_the_comma", notations::it_IT, u"0.5", Kind::NotANumber,
         u"il testo \u201c0.5\u201d non \u00e8 un numero: i decimali si separano con la "
         u"virgola, come in 0,5."},
        {"it_IT_point_and_comma_swapped", notations::it_IT, u"1,000.5", Kind::NotANumber,
         u"il testo \u201c1,000.5\u201d non \u00e8 un numero: i decimali si separano con la "
         u"virgola, come in 1000,5."},
        {"C_comma_for_the_point", notations::C, u"-0,25", Kind::NotANumber,
         u"il testo \u201c-0,25\u201d non \u00e8 un numero: i decimali si separano con il "
         u"punto, come in -0.25."},
        {"it_IT_no_hint_where_the_other_mark_makes_no_number", notations::it_IT, u"1.2.3",
         Kind::NotANumber, u"il testo \u201c1.2.3\u201d non \u00e8 un numero."},
    };
}

class Failure : public testing::TestWithParam<FailureRow>
{};

TEST_P(Failure, IsDescribed)
{
    const FailureRow &row = GetParam();
    // A try block in place of EXPECT_THROW, because the checks need the caught object and its
    // contents.
    try {
        const float value = calc::parseNumber(row.text, row.notation);
        // Without this line a text that parses would let the test pass with nothing checked.
        FAIL() << "no failure: " << floatBits(value);
    } catch (const CalcFailure &failure) {
        EXPECT_STREQ(kindName(failure.kind()), kindName(row.kind));
        // Independent of the kind check above: both are EXPECTs, so a wrong kind still lets the
        // wrong text be shown.
        EXPECT_EQ(failure.description(), row.description);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Failure, testing::ValuesIn(failureRows()), ByTag());

// what() is the description in UTF-8, byte for byte.
struct WhatRow
{
    const char *tag;
    std::u16string text;
    // UTF-8 written as bytes, so the expectation does not depend on the encoding of the source
    // file or of the machine.
    std::string what;
};

void PrintTo(const WhatRow &row, std::ostream *os) { *os << row.tag << ": " << escaped(row.text); }

class FailureWhat : public testing::TestWithParam<WhatRow>
{};

TEST_P(FailureWhat, IsTheDescriptionInUtf8)
{
    const WhatRow &row = GetParam();
    try {
        // The notation is fixed, as the rows here are about encoding and not about number formats.
        const float value = calc::parseNumber(row.text, notations::it_IT);
        FAIL() << "no failure: " << floatBits(value);
    } catch (const CalcFailure &failure) {
        // what() returns a C string; making it a std::string compares its contents and prints them
        // on a mismatch.
        EXPECT_EQ(std::string(failure.what()), row.what);
    }
}

// Some literals are split after a \x escape because such an escape takes in every hex digit that
// follows: "\x9cabc" would be one oversized character. U+1F600 must become the four bytes f0 9f 98
// 80, not two encoded halves, and a lone d800 becomes ef bf bd, which is U+FFFD. The 41 letters
// show that the ellipsis is encoded as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, FailureWhat,
    testing::Values(WhatRow{"empty", u"", "il campo \xc3\xa8 vuoto."},
                    WhatRow{"quotes_and_accent", u"abc",
                            "il testo \xe2\x80\x9c"
                            "abc\xe2\x80\x9d non \xc3\xa8 un numero."},
                    WhatRow{"pair_as_four_bytes", u"1\U0001F600",
                            "il testo \xe2\x80\x9c"
                            "1\xf0\x9f\x98\x80\xe2\x80\x9d non \xc3\xa8 un numero."},
                    WhatRow{"lone_surrogate_as_replacement", u"1\xd800",
                            "il testo \xe2\x80\x9c"
                            "1\xef\xbf\xbd\xe2\x80\x9d non \xc3\xa8 un numero."},
                    WhatRow{"shortened_with_an_ellipsis", std::u16string(41, u'x'),
                            "il testo \xe2\x80\x9c"
                            "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\xe2\x80\xa6 (41 caratteri)"
                            "\xe2\x80\x9d non \xc3\xa8 un numero."}),
    ByTag());

} // namespace
