// Text <-> float in a number notation.
//
// A text is read in three steps: each character of the notation is mapped to
// its C counterpart (digits, '.', 'e', signs, ',' for a group separator), the
// digit groups are checked and dropped, and std::from_chars rounds the
// resulting C decimal text once. The rules are those of Qt's own number
// parser (trimmed blanks, the locale's digits, signs, decimal point, exponent
// and digit grouping), which the Qt build's tests check over every locale.
#include "numbertext.h"

#include "CalcFailure.h"
#include "utf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace calc {

namespace {

using Kind = CalcFailure::Kind;

// Beyond Unicode: what a symbol of several characters stands as, since it is
// never matched character by character.
constexpr char32_t kNoCodePoint = 0x110000;

char32_t single(std::u16string_view symbol)
{
    if (symbol.empty())
        return kNoCodePoint;
    size_t end = 0;
    const char32_t c = utf::codePointAt(symbol, end);
    return end == symbol.size() ? c : kNoCodePoint;
}

// Inclusive ranges of UTF-16 code units, for character classes.
struct UnitRange
{
    char16_t first, last;
};

template <size_t N>
bool inRanges(char16_t c, const UnitRange (&ranges)[N])
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const UnitRange &r) { return c >= r.first && c <= r.last; });
}

// Unicode white space (categories Zs, Zl, Zp, and the C0 and C1 blanks): what
// is trimmed off a field's text.
constexpr UnitRange kBlanks[] = {
    {0x09, 0x0d},     {0x20, 0x20},     {0x85, 0x85},     {0xa0, 0xa0},     {0x1680, 0x1680},
    {0x2000, 0x200a}, {0x2028, 0x2029}, {0x202f, 0x202f}, {0x205f, 0x205f}, {0x3000, 0x3000},
};

bool isBlank(char16_t c) { return inRanges(c, kBlanks); }

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The exponent mark matches in either case. The marks in use are E and the
// Cyrillic Е, so a fold of those two alphabets' capitals is enough.
char32_t foldCase(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'\u0410' && c <= U'\u042f'))
        return c + 0x20;
    return c;
}

// What the characters of a notation stand for in the C notation: a run of
// code points from `first` to `last` maps to `to` onwards. Rows are tried in
// order, so the notation's own symbols come before its digits and letters.
struct Mapping
{
    char32_t first, last;
    char to;
    bool folded = false; // matches the code point's foldCase
};

class Symbols
{
public:
    explicit Symbols(const Notation &n)
    {
        const char32_t point = single(n.point), group = single(n.group);
        const char32_t plus = single(n.plus), minus = single(n.minus);
        const char32_t exponent = foldCase(single(n.exponent));
        // Every notation reads ASCII digits besides its own.
        for (const Mapping &m :
             {Mapping{U'0', U'9', '0'}, Mapping{point, point, '.'}, Mapping{plus, plus, '+'},
              Mapping{U'+', U'+', '+'}, Mapping{minus, minus, '-'}, Mapping{U'-', U'-', '-'},
              Mapping{U'\u2212', U'\u2212', '-'}, Mapping{exponent, exponent, 'e', true},
              Mapping{group, group, ','}})
            add(m);
        // Where the group separator is a (narrow) no-break space, people type
        // a plain space.
        if (group == U'\u00a0' || group == U'\u202f')
            add({U' ', U' ', ','});
        if (n.zero == U'\u3007') { // Suzhou numerals are not contiguous
            add({n.zero, n.zero, '0'});
            add({0x3021, 0x3029, '1'});
        } else {
            add({n.zero, n.zero + 9, '0'});
        }
        // Letters pass through, lower-cased: they can only make "inf" or "nan"
        // or fail later.
        add({U'A', U'Z', 'a'});
        add({U'a', U'z', 'a'});
    }

    // One character of the notation in the C notation, ',' for a group
    // separator; 0 for a character that has no place in a number.
    char toC(char32_t c) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            const Mapping &m = m_mappings[i];
            const char32_t key = m.folded ? foldCase(c) : c;
            if (key >= m.first && key <= m.last)
                return char(m.to + (key - m.first));
        }
        return 0;
    }

private:
    void add(const Mapping &m) { m_mappings[m_count++] = m; }

    std::array<Mapping, 14> m_mappings{};
    size_t m_count = 0;
};

// The text in the C notation, character by character, with ',' where the
// notation separates digit groups; nullopt for a character that no number holds.
std::optional<std::string> mapToC(std::u16string_view text, const Symbols &symbols)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char mapped = symbols.toC(utf::codePointAt(text, i));
        if (mapped == 0)
            return std::nullopt;
        out += mapped;
    }
    return out;
}

// Checks the group separators of a C-notation text and drops them: they may
// stand only in the integer part, between whole groups of the notation's
// sizes. False for a text grouped otherwise.
bool dropGroups(std::string &c, const Notation &n)
{
    const size_t integerEnd = std::min(c.find_first_of(".e"), c.size());
    if (c.find(',') == std::string::npos)
        return true;
    if (!n.acceptsGroups || c.find(',', integerEnd) != std::string::npos)
        return false;

    // The digit counts of the integer part's groups, left to right.
    std::string out;
    out.reserve(c.size());
    int digits = 0;
    bool first = true;
    for (size_t i = 0; i < integerEnd; ++i) {
        if (c[i] == ',') {
            const bool fits =
                first ? digits >= n.top && digits < n.higher + n.top : digits == n.higher;
            if (!fits)
                return false;
            first = false;
            digits = 0;
            continue;
        }
        digits += c[i] >= '0' && c[i] <= '9';
        out += c[i];
    }
    if (digits != n.least)
        return false;
    out.append(c, integerEnd);
    c = std::move(out);
    return true;
}

// A cursor over a C-notation text.
struct Scanner
{
    std::string_view s;
    size_t i = 0;

    bool take(char c)
    {
        if (i == s.size() || s[i] != c)
            return false;
        ++i;
        return true;
    }
    void takeSign()
    {
        if (!take('+'))
            take('-');
    }
    // How many digits stood at the cursor.
    size_t digitRun()
    {
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    }
};

// Optional sign, digits with at most one point (one digit at least), then an
// optional exponent with digits: what Qt's number parser accepts.
bool isWellFormed(std::string_view s)
{
    Scanner in{s};
    in.takeSign();
    size_t digits = in.digitRun();
    if (in.take('.'))
        digits += in.digitRun();
    if (digits == 0)
        return false;
    if (in.take('e')) {
        in.takeSign();
        if (in.digitRun() == 0)
            return false;
    }
    return in.i == s.size();
}

// The exponent of a well-formed C-notation number, 0 where it has none;
// saturating, since only the sign of the sum it enters is used.
int64_t exponentOf(std::string_view s)
{
    constexpr int64_t kClamp = int64_t(1) << 40;
    size_t i = s.find('e');
    if (i == std::string_view::npos)
        return 0;
    const bool negative = s[++i] == '-';
    if (s[i] == '+' || s[i] == '-')
        ++i;
    int64_t exponent = 0;
    for (; i < s.size(); ++i)
        exponent = std::min(kClamp, exponent * 10 + (s[i] - '0'));
    return negative ? -exponent : exponent;
}

// Where the first significant digit of a well-formed C-notation number stands,
// as a power of ten (saturating). Only its sign is used: it tells an overflow
// from an underflow when the exact value is beyond the float range.
int64_t leadingPowerOfTen(std::string_view s)
{
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    int64_t intDigits = 0, position = 0, firstNonZero = -1;
    bool inFraction = false;
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] == '.') {
            inFraction = true;
            continue;
        }
        if (firstNonZero == -1 && s[i] != '0')
            firstNonZero = position;
        ++position;
        if (!inFraction)
            ++intDigits;
    }
    return intDigits - 1 - firstNonZero + exponentOf(s);
}

// Characters that would break a message into lines or reorder it: C0 and C1
// controls, line and paragraph separators, and the format characters (Cf) of
// the Basic Multilingual Plane.
constexpr UnitRange kMessageBreakers[] = {
    {0x0000, 0x001f}, {0x007f, 0x009f}, {0x00ad, 0x00ad}, {0x0600, 0x0605},
    {0x061c, 0x061c}, {0x06dd, 0x06dd}, {0x070f, 0x070f}, {0x0890, 0x0891},
    {0x08e2, 0x08e2}, {0x180e, 0x180e}, {0x200b, 0x200f}, {0x2028, 0x202e},
    {0x2060, 0x2064}, {0x2066, 0x206f}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb},
};

bool breaksMessage(char16_t c) { return inRanges(c, kMessageBreakers); }

std::u16string decimal(size_t n)
{
    std::u16string out;
    for (char c : std::to_string(n))
        out += char16_t(c);
    return out;
}

// What a text reads as in a notation: a value, or the kind of failure.
struct Reading
{
    std::optional<float> value;
    Kind failure = Kind::NotANumber;
};

// A well-formed C-notation text, rounded once to the nearest float; beyond
// the float range, an overflow or a signed zero.
Reading nearestFloat(std::string_view c)
{
    const char *first = c.data() + (c.front() == '+' ? 1 : 0);
    const char *last = c.data() + c.size();
    float value = 0;
    const std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        if (leadingPowerOfTen(c) >= 0)
            return {std::nullopt, Kind::Overflow};
        return {c.front() == '-' ? -0.0f : 0.0f};
    }
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value))
        return {}; // not reached for a well-formed text
    return {value};
}

Reading read(std::u16string_view text, const Notation &notation)
{
    std::optional<std::string> c = mapToC(trimmed(text), Symbols(notation));
    if (!c || c->empty() || !dropGroups(*c, notation))
        return {};
    // Words read as infinity or NaN are no numbers a user can compute with.
    if (*c == "inf" || *c == "+inf" || *c == "-inf")
        return {std::nullopt, Kind::Overflow};
    if (!isWellFormed(*c))
        return {};
    return nearestFloat(*c);
}

// The notation with the other decimal mark, the point for the comma or the
// comma for the point (and the group separator, where it is that mark, the
// other way round); nullopt for a notation with another mark.
std::optional<Notation> withOtherDecimalMark(const Notation &n)
{
    if (n.point != u"," && n.point != u".")
        return std::nullopt;
    Notation other = n;
    other.point = n.point == u"," ? u"." : u",";
    if (other.group == other.point)
        other.group = n.point;
    return other;
}

[[noreturn]] void throwNotANumber(std::u16string_view text, const Notation &n)
{
    if (text.empty())
        throw CalcFailure(Kind::NotANumber, u"il campo \u00e8 vuoto.");
    std::u16string description = u"il testo " + quoteForMessage(text) + u" non \u00e8 un numero";
    // "0.5" where decimals take a comma is a slip of habit: say which mark, and how.
    if (const std::optional<Notation> other = withOtherDecimalMark(n))
        if (const Reading meant = read(text, *other); meant.value)
            description += (n.point == u"," ? u": i decimali si separano con la virgola, come in "
                                            : u": i decimali si separano con il punto, come in ")
                           + formatNumber(*meant.value, n);
    throw CalcFailure(Kind::NotANumber, description + u".");
}

[[noreturn]] void throwOverflow(std::u16string_view text, const Notation &n)
{
    throw CalcFailure(Kind::Overflow, u"il numero " + quoteForMessage(text)
                                          + u" \u00e8 fuori dall'intervallo "
                                          + representableRange(n) + u".");
}

// A float's shortest round-trip decimal digits: value = 0.d1d2d3... x 10^(exponent + 1).
struct ShortestDigits
{
    bool negative;
    std::string digits; // no leading or trailing zeros but for zero itself
    int exponent;       // of the first digit
};

ShortestDigits shortestDigits(float value)
{
    char sci[32]; // "-d.ddddddddde+XX"
    const char *end =
        std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    ShortestDigits out{sci[0] == '-', {}, 0};
    const char *p = sci + (out.negative ? 1 : 0);
    for (; *p != 'e'; ++p)
        if (*p != '.')
            out.digits += *p;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, out.exponent);
    return out;
}

// The plain form in the C notation: "0.000123", "1234.5", "1200".
std::string plainText(const ShortestDigits &d)
{
    if (d.exponent < 0)
        return "0." + std::string(size_t(-1 - d.exponent), '0') + d.digits;
    std::string out = d.digits;
    const size_t integerDigits = size_t(d.exponent) + 1;
    if (out.size() < integerDigits)
        out.append(integerDigits - out.size(), '0');
    else if (out.size() > integerDigits)
        out.insert(integerDigits, 1, '.');
    return out;
}

// The exponent form in the C notation, with two exponent digits: "1.5E+38", "7E-06".
std::string exponentText(const ShortestDigits &d)
{
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        out += '.' + d.digits.substr(1);
    const int magnitude = std::abs(d.exponent); // at most 45
    out += d.exponent < 0 ? "E-" : "E+";
    out += char('0' + magnitude / 10);
    out += char('0' + magnitude % 10);
    return out;
}

void appendDigit(std::u16string &out, char32_t zero, int v)
{
    // Suzhou numerals: U+3007 for zero, then U+3021 to U+3029.
    utf::appendCodePoint(out,
                         (zero == U'\u3007' && v > 0) ? char32_t(0x3020 + v) : zero + char32_t(v));
}

// A C-notation number in a notation's digits and symbols. A symbol is written
// only where the parser reads it back: one character.
std::u16string inNotation(std::string_view c, const Notation &n)
{
    auto one = [](const std::u16string &s, char16_t fallback) {
        return s.size() == 1 ? s[0] : fallback;
    };
    const char16_t mark = one(n.exponent, u'E');
    const std::pair<char, char16_t> symbols[] = {
        {'.', one(n.point, u'.')},
        {'-', one(n.minus, u'-')},
        {'+', one(n.plus, u'+')},
        {'E', (mark >= u'a' && mark <= u'z') ? char16_t(mark - 0x20) : mark},
    };
    std::u16string out;
    for (const char ch : c) {
        const auto *symbol = std::find_if(std::begin(symbols), std::end(symbols),
                                          [ch](const auto &s) { return s.first == ch; });
        if (symbol != std::end(symbols))
            out += symbol->second;
        else
            appendDigit(out, n.zero, ch - '0');
    }
    return out;
}

} // namespace

float parseNumber(std::u16string_view text, const Notation &notation)
{
    const Reading reading = read(text, notation);
    if (reading.value)
        return *reading.value;
    if (reading.failure == Kind::Overflow)
        throwOverflow(text, notation);
    throwNotANumber(text, notation);
}

std::u16string formatNumber(float value, const Notation &notation)
{
    const ShortestDigits d = shortestDigits(value);
    // Plain between 1E-05 and 1E+09; beyond, the exponent form keeps the text
    // short and shows no digits the float does not hold.
    const bool plain = d.exponent >= -5 && d.exponent <= 8;
    std::string c = d.negative ? "-" : "";
    c += plain ? plainText(d) : exponentText(d);
    return inNotation(c, notation);
}

std::u16string representableRange(const Notation &n)
{
    const float max = std::numeric_limits<float>::max();
    return u"dei numeri rappresentabili, da " + formatNumber(-max, n) + u" a "
           + formatNumber(max, n);
}

float parseNumber(std::u16string_view text) { return parseNumber(text, userNotation()); }

std::u16string formatNumber(float value) { return formatNumber(value, userNotation()); }

std::u16string quoteForMessage(std::u16string_view text)
{
    constexpr size_t kMaxShown = 40;
    constexpr size_t kKept = 30;
    std::u16string shown(text);
    if (shown.size() > kMaxShown) {
        size_t cut = kKept;
        if (utf::isHighSurrogate(shown[cut - 1]))
            --cut;
        shown = shown.substr(0, cut) + u"\u2026 (" + decimal(text.size()) + u" caratteri)";
    }
    // Line breaks, tabs and bidi controls in pasted text would break the
    // message into lines or reorder it: show them as replacement marks.
    for (char16_t &c : shown)
        if (breaksMessage(c))
            c = u'\ufffd';
    return u"\u201c" + shown + u"\u201d";
}

} // namespace calc
