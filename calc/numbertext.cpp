// Text <-> float in a number notation.
//
// A text is read in three steps: each character of the notation is mapped to
// its C counterpart (digits, '.', 'e', signs, ',' for a group separator), the
// digit groups are checked and dropped, and std::from_chars rounds the
// resulting C decimal text once. The rules are those of Qt's own number
// parser (trimmed blanks, the locale's digits, signs, decimal point, exponent
// and digit grouping), which the Qt build's tests check over every locale.
#include "kgm.h"
#include "notation.h"
#include "utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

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

// Unicode white space (categories Zs, Zl, Zp, and the C0 and C1 blanks): what
// is trimmed off a field's text.
bool isBlank(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20: case 0x85: case 0xa0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202f: case 0x205f: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200a;
    }
}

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

// The notation's symbols as single code points.
struct Symbols
{
    char32_t point, group, minus, plus, exponent, zero;

    explicit Symbols(const Notation &n)
        : point(single(n.point)), group(single(n.group)), minus(single(n.minus)),
          plus(single(n.plus)), exponent(foldCase(single(n.exponent))), zero(n.zero)
    {
    }

    // One character of the notation in the C notation, ',' for a group
    // separator; 0 for a character that has no place in a number.
    char toC(char32_t c) const
    {
        // Every notation reads ASCII digits besides its own.
        if (c >= U'0' && c <= U'9')
            return char(c);
        if (c == point)
            return '.';
        if (c == plus || c == U'+')
            return '+';
        if (c == minus || c == U'-' || c == U'\u2212')
            return '-';
        if (foldCase(c) == exponent)
            return 'e';
        if (c == group)
            return ',';
        // Where the group separator is a (narrow) no-break space, people type
        // a plain space.
        if ((group == U'\u00a0' || group == U'\u202f') && c == U' ')
            return ',';
        if (zero == U'\u3007') { // Suzhou numerals are not contiguous
            if (c == zero)
                return '0';
            if (c > 0x3020 && c <= 0x3029)
                return char('0' + (c - 0x3020));
        } else if (c >= zero && c < zero + 10) {
            return char('0' + (c - zero));
        }
        // Letters pass through, lower-cased: they can only make "inf" or "nan"
        // or fail later.
        if (c >= U'A' && c <= U'Z')
            return char(c - U'A' + 'a');
        if (c >= U'a' && c <= U'z')
            return char(c);
        return 0;
    }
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
            const bool fits = first ? digits >= n.top && digits < n.higher + n.top
                                    : digits == n.higher;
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

// Optional sign, digits with at most one point (one digit at least), then an
// optional exponent with digits: what Qt's number parser accepts.
bool isWellFormed(std::string_view s)
{
    size_t i = 0;
    auto digitRun = [&] {
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = digitRun();
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += digitRun();
    }
    if (digits == 0)
        return false;
    if (i < s.size() && s[i] == 'e') {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digitRun() == 0)
            return false;
    }
    return i == s.size();
}

// Where the first significant digit of a well-formed C-notation number stands,
// as a power of ten (saturating). Only its sign is used: it tells an overflow
// from an underflow when the exact value is beyond the float range.
int64_t leadingPowerOfTen(std::string_view s)
{
    constexpr int64_t kClamp = int64_t(1) << 40;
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
    int64_t exponent = 0;
    if (i < s.size()) {
        ++i;
        const bool negative = s[i] == '-';
        if (s[i] == '+' || s[i] == '-')
            ++i;
        for (; i < s.size(); ++i)
            exponent = std::min(kClamp, exponent * 10 + (s[i] - '0'));
        if (negative)
            exponent = -exponent;
    }
    return intDigits - 1 - firstNonZero + exponent;
}

// Characters that would break a message into lines or reorder it: C0 and C1
// controls, line and paragraph separators, and the format characters (Cf) of
// the Basic Multilingual Plane.
bool breaksMessage(char16_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    switch (c) {
    case 0x00ad: case 0x061c: case 0x06dd: case 0x070f: case 0x08e2: case 0x180e: case 0xfeff:
        return true;
    default:
        break;
    }
    return (c >= 0x0600 && c <= 0x0605) || (c >= 0x0890 && c <= 0x0891)
        || (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e)
        || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206f)
        || (c >= 0xfff9 && c <= 0xfffb);
}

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

    const char *first = c->data() + (c->front() == '+' ? 1 : 0);
    const char *last = c->data() + c->size();
    float value = 0;
    const std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        if (leadingPowerOfTen(*c) >= 0)
            return {std::nullopt, Kind::Overflow};
        return {c->front() == '-' ? -0.0f : 0.0f};
    }
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value))
        return {}; // not reached for a well-formed text
    return {value};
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
        throw CalcFailure(Kind::NotANumber, u"Il campo \u00e8 vuoto.");
    std::u16string description = u"Il testo " + quoteForMessage(text) + u" non \u00e8 un numero";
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
    throw CalcFailure(Kind::Overflow, u"Il numero " + quoteForMessage(text)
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

    // A symbol is written only where the parser reads it back: one character.
    auto symbol = [](const std::u16string &s, char16_t fallback) {
        return s.size() == 1 ? s[0] : fallback;
    };
    const char16_t point = symbol(notation.point, u'.');
    const char16_t minus = symbol(notation.minus, u'-');
    std::u16string out;
    auto digit = [&](int v) {
        const char32_t zero = notation.zero;
        utf::appendCodePoint(out, (zero == U'\u3007' && v > 0) ? char32_t(0x3020 + v)
                                                             : zero + char32_t(v));
    };
    auto digitAt = [&](int i) { digit(i < int(d.digits.size()) ? d.digits[size_t(i)] - '0' : 0); };
    const int count = int(d.digits.size());

    if (d.negative)
        out += minus;
    // Plain between 1E-05 and 1E+09; beyond, the exponent form keeps the text
    // short and shows no digits the float does not hold.
    if (d.exponent >= -5 && d.exponent <= 8) {
        if (d.exponent < 0) {
            digit(0);
            out += point;
            for (int i = -1; i > d.exponent; --i)
                digit(0);
            for (int i = 0; i < count; ++i)
                digitAt(i);
        } else {
            for (int i = 0; i <= d.exponent || i < count; ++i) {
                if (i == d.exponent + 1)
                    out += point;
                digitAt(i);
            }
        }
    } else {
        digitAt(0);
        if (count > 1) {
            out += point;
            for (int i = 1; i < count; ++i)
                digitAt(i);
        }
        const char16_t mark = symbol(notation.exponent, u'E');
        out += (mark >= u'a' && mark <= u'z') ? char16_t(mark - 0x20) : mark;
        out += d.exponent < 0 ? minus : symbol(notation.plus, u'+');
        const int magnitude = std::abs(d.exponent); // at most 45
        digit(magnitude / 10);
        digit(magnitude % 10);
    }
    return out;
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
