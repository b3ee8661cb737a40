// The text codec: UTF-16 <-> UTF-8 with pairs, lone surrogates and malformed
// bytes, each row written out as literal code units and bytes.
#include "testname.h"
#include "utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

// Results and expectations are compared as hex dumps, since lone surrogates and malformed bytes
// cannot be shown as text. Each unit has a space and a fixed width, so different inputs never give
// the same dump.
std::string hex(std::u16string_view units)
{
    std::string out;
    for (const char16_t c : units) {
        // A space, four digits and the NUL take six of the eight bytes.
        char unit[8];
        std::snprintf(unit, sizeof unit, " %04x", unsigned(c));
        out += unit;
    }
    return out;
}

// The byte version, picked by overload: std::string arguments come here, std::u16string ones go to
// the function above.
std::string hex(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        char byte[8];
        // The cast through unsigned char matters where char is signed: byte c3 would otherwise
        // widen to ffffffc3 and no longer fit the buffer.
        std::snprintf(byte, sizeof byte, " %02x", unsigned(static_cast<unsigned char>(c)));
        out += byte;
    }
    return out;
}

// ------------------------------------------------------- UTF-16 -> UTF-8

struct ToUtf8Row
{
    const char *tag;
    // A std::u16string and not a pointer, so that a row can contain NUL; such a row has to give
    // the length, as nul_kept does with 3.
    std::u16string utf16;
    std::string utf8;
};

void PrintTo(const ToUtf8Row &row, std::ostream *os) { *os << row.tag; }

class ToUtf8 : public testing::TestWithParam<ToUtf8Row>
{};

TEST_P(ToUtf8, Encodes)
{
    const ToUtf8Row &row = GetParam();
    // Both sides go through the same dump, so a mismatch shows which byte differs.
    EXPECT_EQ(hex(calc::utf::toUtf8(row.utf16)), hex(row.utf8));
}

// The rows sit on the length limits: U+07FF is the last code point with two bytes, U+0800 the
// first with three. Each unpaired surrogate becomes one U+FFFD (ef bf bd). In d800 d83d de00 the
// first high surrogate is followed by another high one, so it stands alone, and the second still
// pairs up to give U+1F600.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToUtf8,
    testing::Values(
        ToUtf8Row{"empty", u"", ""}, ToUtf8Row{"ascii", u"Kgm.", "Kgm."},
        ToUtf8Row{"nul_kept", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        ToUtf8Row{"two_bytes", u"\u00e8\u07ff", "\xc3\xa8\xdf\xbf"},
        ToUtf8Row{"three_bytes", u"\u0800\u201c\uffff", "\xe0\xa0\x80\xe2\x80\x9c\xef\xbf\xbf"},
        ToUtf8Row{"pair_four_bytes", u"\U0001F600", "\xf0\x9f\x98\x80"},
        ToUtf8Row{"highest_pair", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        ToUtf8Row{"lone_high",
                  u"a\xd800"
                  u"b",
                  "a\xef\xbf\xbd"
                  "b"},
        ToUtf8Row{"lone_low", u"\xdc00", "\xef\xbf\xbd"},
        ToUtf8Row{"high_at_end", u"1\xdbff", "1\xef\xbf\xbd"},
        ToUtf8Row{"low_before_high_is_two_lone", u"\xdc00\xd800", "\xef\xbf\xbd\xef\xbf\xbd"},
        ToUtf8Row{"high_high_low", u"\xd800\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"}),
    ByTag());

// ------------------------------------------------------- UTF-8 -> UTF-16

struct ToUtf16Row
{
    const char *tag;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const ToUtf16Row &row, std::ostream *os) { *os << row.tag; }

class ToUtf16 : public testing::TestWithParam<ToUtf16Row>
{};

// Malformed input is expected to decode to marks, not to fail. f0 9f 98 at the end is a valid
// start cut short and gives one U+FFFD. In f0 8f bf bf the byte 8f cannot follow f0, so f0 is one
// mark and each of the three left over is another: four in all.
TEST_P(ToUtf16, Decodes)
{
    const ToUtf16Row &row = GetParam();
    EXPECT_EQ(hex(calc::utf::toUtf16(row.utf8)), hex(row.utf16));
}

// A malformed sequence is one U+FFFD up to the first byte that cannot
// continue it; that byte starts afresh.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToUtf16,
    testing::Values(ToUtf16Row{"empty", "", u""}, ToUtf16Row{"ascii", "CALCOLA", u"CALCOLA"},
                    ToUtf16Row{"italian",
                               "velocit\xc3\xa0 \xe2\x80\x9c"
                               "1\xe2\x80\x9d",
                               u"velocit\u00e0 \u201c1\u201d"},
                    ToUtf16Row{"four_bytes_to_a_pair", "\xf0\x9f\x98\x80", u"\xd83d\xde00"},
                    ToUtf16Row{"highest", "\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},
                    ToUtf16Row{"lone_continuation",
                               "a\x80"
                               "b",
                               u"a\ufffd"
                               "b"},
                    ToUtf16Row{"invalid_leads", "\xc0\xc1\xf5\xff", u"\ufffd\ufffd\ufffd\ufffd"},
                    ToUtf16Row{"overlong_two_bytes", "\xc0\xaf", u"\ufffd\ufffd"},
                    ToUtf16Row{"overlong_three_bytes", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
                    ToUtf16Row{"overlong_four_bytes", "\xf0\x8f\xbf\xbf",
                               u"\ufffd\ufffd\ufffd\ufffd"},
                    ToUtf16Row{"encoded_surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
                    ToUtf16Row{"beyond_10ffff", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
                    ToUtf16Row{"truncated_at_end", "1\xe2\x80", u"1\ufffd"},
                    ToUtf16Row{"truncated_four_bytes_at_end", "\xf0\x9f\x98", u"\ufffd"},
                    ToUtf16Row{"truncated_before_ascii",
                               "\xe2\x80"
                               "1",
                               u"\ufffd"
                               "1"},
                    ToUtf16Row{"truncated_before_a_lead", "\xf0\x9f\xc3\xa8", u"\ufffd\u00e8"}),
    ByTag());

// --------------------------------------------------------- code points

struct CodePointRow
{
    const char *tag;
    std::u16string text;
    // Counts code units, not characters, and may point into the middle of a pair.
    size_t at;
    char32_t codePoint;
    // Where the index must stand afterwards: two units on for a full pair, one unit on otherwise.
    size_t next;
};

void PrintTo(const CodePointRow &row, std::ostream *os) { *os << row.tag; }

class CodePointAt : public testing::TestWithParam<CodePointRow>
{};

TEST_P(CodePointAt, ReadsAndAdvances)
{
    const CodePointRow &row = GetParam();
    // codePointAt moves the index it is given, so it gets a local copy; the row is const and its
    // starting point stays as it was.
    size_t i = row.at;
    EXPECT_EQ(unsigned(calc::utf::codePointAt(row.text, i)), unsigned(row.codePoint));
    EXPECT_EQ(i, row.next);
}

// A lone surrogate comes back as its own value, d800, and not as U+FFFD: replacing it is left to
// the encoder. Starting at the low half of a pair returns de00, as the function does not look
// back.
INSTANTIATE_TEST_SUITE_P(
    Rows, CodePointAt,
    testing::Values(CodePointRow{"bmp", u"a\u00e8", 1, 0xe8, 2},
                    CodePointRow{"pair",
                                 u"1\xd83d\xde00"
                                 u"2",
                                 1, 0x1f600, 3},
                    CodePointRow{"lowest_pair", u"\xd800\xdc00", 0, 0x10000, 2},
                    CodePointRow{"lone_high_before_text",
                                 u"\xd800"
                                 u"a",
                                 0, 0xd800, 1},
                    CodePointRow{"lone_high_at_end", u"a\xd800", 1, 0xd800, 2},
                    CodePointRow{"low_of_a_pair_alone", u"\xd83d\xde00", 1, 0xde00, 2},
                    CodePointRow{"high_then_high", u"\xd83d\xd83d\xde00", 0, 0xd83d, 1}),
    ByTag());

struct AppendRow
{
    const char *tag;
    char32_t codePoint;
    std::u16string units;
};

void PrintTo(const AppendRow &row, std::ostream *os) { *os << row.tag; }

class AppendCodePoint : public testing::TestWithParam<AppendRow>
{};

TEST_P(AppendCodePoint, Writes)
{
    const AppendRow &row = GetParam();
    // Starting from a text that is not empty shows that the function appends and leaves what was
    // there alone.
    std::u16string out = u"x";
    calc::utf::appendCodePoint(out, row.codePoint);
    EXPECT_EQ(hex(out), hex(u"x" + row.units));
}

// For 1d7ce, subtracting 10000 leaves d7ce; its upper bits, 35, give d835 and its lower ten, 3ce,
// give dfce. A surrogate value is written unchanged as one unit, while 110000, past the last code
// point, turns into U+FFFD.
INSTANTIATE_TEST_SUITE_P(Rows, AppendCodePoint,
                         testing::Values(AppendRow{"ascii", U'7', u"7"},
                                         AppendRow{"bmp_digit", U'\u0669', u"\u0669"},
                                         AppendRow{"highest_bmp", 0xffff, u"\xffff"},
                                         AppendRow{"lowest_pair", 0x10000, u"\xd800\xdc00"},
                                         AppendRow{"mathematical_digit", 0x1d7ce, u"\xd835\xdfce"},
                                         AppendRow{"highest_pair", 0x10ffff, u"\xdbff\xdfff"},
                                         AppendRow{"surrogate_as_one_unit", 0xd800, u"\xd800"},
                                         AppendRow{"beyond_unicode", 0x110000, u"\ufffd"}),
                         ByTag());

// The checks run at compile time, so a wrong result stops the build and the test itself has
// nothing left to do. The helpers must stay constexpr for this.
TEST(Surrogates, Classified)
{
    using namespace calc::utf;
    // Both ends of the range d800 to dbff are tested with the neighbour just outside; dc00 is
    // already a low surrogate.
    static_assert(!isHighSurrogate(0xd7ff) && isHighSurrogate(0xd800) && isHighSurrogate(0xdbff)
                  && !isHighSurrogate(0xdc00));
    // The low range is dc00 to dfff, directly after the high one, so no value belongs to both.
    static_assert(!isLowSurrogate(0xdbff) && isLowSurrogate(0xdc00) && isLowSurrogate(0xdfff)
                  && !isLowSurrogate(0xe000));
    static_assert(combineSurrogates(0xd800, 0xdc00) == 0x10000);
    // Each half carries ten bits: 3d shifted left by ten is f400, plus 200 is f600, plus the
    // offset 10000 gives 1f600.
    static_assert(combineSurrogates(0xd83d, 0xde00) == 0x1f600);
    // Both halves at their maximum give fffff plus 10000, the last code point, so a valid pair can
    // never exceed 10ffff.
    static_assert(combineSurrogates(0xdbff, 0xdfff) == 0x10ffff);
}

} // namespace
