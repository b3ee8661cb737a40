// Text <-> float in the default QLocale()'s notation.
//
// Qt's QLocale::toFloat reads through a double (two roundings) and cannot tell
// a malformed text from one out of range, so the locale's notation is mapped
// here to the C notation with the rules Qt's own number parser applies
// (trimmed blanks, the locale's digits, signs, decimal point, exponent and
// digit grouping), and std::from_chars rounds that decimal text once.
#include "kgm.h"

#include <QLocale>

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

// Beyond Unicode: what a symbol of several characters stands as, since Qt's
// parser never matches those character by character.
constexpr char32_t kNoCodePoint = 0x110000;

char32_t single(const QString &symbol)
{
    if (symbol.size() == 1)
        return symbol[0].unicode();
    if (symbol.size() == 2 && symbol[0].isHighSurrogate() && symbol[1].isLowSurrogate())
        return QChar::surrogateToUcs4(symbol[0], symbol[1]);
    return kNoCodePoint;
}

// The locale's zero digit, which the other nine follow.
char32_t zeroDigit(const QLocale &locale)
{
    const char32_t zero = single(locale.zeroDigit());
    return zero == kNoCodePoint ? U'0' : zero;
}

// The symbols of one locale's number notation, as code points.
struct Notation
{
    explicit Notation(const QLocale &locale)
        : plus(single(locale.positiveSign())), minus(single(locale.negativeSign())),
          point(single(locale.decimalPoint())), group(single(locale.groupSeparator())),
          exponent(QChar::toCaseFolded(single(locale.exponential()))),
          zero(zeroDigit(locale)),
          groupsDigits(!(locale.numberOptions() & QLocale::RejectGroupSeparator))
    {
    }

    char32_t plus, minus, point, group, exponent, zero;
    bool groupsDigits;

    // One character (or surrogate pair) of the locale's notation in the C
    // notation, with ',' for a group separator; 0 for none.
    char toC(char32_t c) const
    {
        // No locale has an ASCII digit among its symbols: the common case first.
        if (c >= '0' && c <= '9' && zero == U'0')
            return char(c);
        if (c == plus || c == U'+')
            return '+';
        if (c == minus || c == U'-' || c == U'\u2212')
            return '-';
        if (c == point)
            return '.';
        if (QChar::toCaseFolded(c) == exponent)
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
        if (c >= '0' && c <= '9')
            return char(c);
        // Letters pass through, lower-cased: they can only make "inf" or "nan"
        // or fail below.
        if (c >= 'A' && c <= 'Z')
            return char(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z')
            return char(c);
        return 0;
    }
};

// How a locale groups the digits of an integer part: `least` digits at the
// right, then groups of `higher`, and grouping only where the leftmost group
// would have at least `top` digits ("10 000" but "1000" in Albanian). Qt keeps
// these sizes private; its formatting shows them.
struct Grouping
{
    int least = 3, higher = 3, top = 1;

    explicit Grouping(const QLocale &locale)
    {
        QLocale grouped = locale;
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString separator = grouped.groupSeparator();
        const QStringList groups =
            grouped.toString(Q_INT64_C(123456789012345)).split(separator);
        if (separator.isEmpty() || groups.size() < 3)
            return;
        least = int(groups.last().toUcs4().size());
        higher = int(groups.at(groups.size() - 2).toUcs4().size());
        for (top = 1; top < 10; ++top) {
            qint64 smallestGrouped = 1;
            for (int i = 0; i < least + top - 1; ++i)
                smallestGrouped *= 10;
            if (grouped.toString(smallestGrouped).contains(separator))
                break;
        }
    }
};

// The locale's text in the C notation, group separators checked and dropped;
// nullopt when the characters or the grouping are not the locale's.
std::optional<std::string> toCNotation(QStringView text, const QLocale &locale, const Notation &n)
{
    qsizetype idx = 0;
    qsizetype end = text.size();
    while (idx < end && text[idx].isSpace())
        ++idx;
    while (end > idx && text[end - 1].isSpace())
        --end;
    if (idx == end)
        return std::nullopt;

    std::string out;
    out.reserve(size_t(end - idx));
    std::optional<Grouping> grouping; // looked up at the first separator only
    qsizetype point = -1, exponent = -1, lastGroup = -1, firstDigit = -1;
    int digitsInGroup = 0;
    while (idx < end) {
        const qsizetype width = (text[idx].isHighSurrogate() && idx + 1 < end) ? 2 : 1;
        const char c = n.toC(width == 2 ? QChar::surrogateToUcs4(text[idx], text[idx + 1])
                                        : char32_t(text[idx].unicode()));
        if (c == 0)
            return std::nullopt;
        if (c == '.') {
            if (point != -1 || exponent != -1)
                return std::nullopt;
            point = idx;
        } else if (c == 'e') {
            exponent = idx;
        }
        if (n.groupsDigits) {
            const bool isDigit = c >= '0' && c <= '9';
            if (firstDigit == -1 && isDigit) {
                firstDigit = idx;
                ++digitsInGroup;
            } else if (c == ',') {
                // Separators only in the integer part, between whole groups.
                if (point != -1 || exponent != -1)
                    return std::nullopt;
                if (!grouping)
                    grouping.emplace(locale);
                if (lastGroup == -1) {
                    if (firstDigit == -1 || digitsInGroup < grouping->top
                        || digitsInGroup >= grouping->higher + grouping->top)
                        return std::nullopt;
                } else if (digitsInGroup != grouping->higher) {
                    return std::nullopt;
                }
                lastGroup = idx;
                digitsInGroup = 0;
                idx += width;
                continue;
            } else if ((c == '.' || idx == exponent) && lastGroup != -1) {
                if (digitsInGroup != grouping->least)
                    return std::nullopt;
                lastGroup = -1;
            } else if (isDigit) {
                ++digitsInGroup;
            }
        }
        out.push_back(c);
        idx += width;
    }
    if (lastGroup != -1 && digitsInGroup != grouping->least)
        return std::nullopt;
    return out;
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

// Optional sign, digits with at most one point (one digit at least), then an
// optional exponent with digits: what Qt's number parser accepts.
bool isWellFormed(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && s[i] == 'e') {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

[[noreturn]] void throwNotANumber(const QString &text)
{
    if (text.isEmpty())
        throw CalcFailure(Kind::NotANumber, QStringLiteral("Il campo \u00e8 vuoto: manca un numero."));
    throw CalcFailure(Kind::NotANumber,
                      QStringLiteral("Il testo %1 non \u00e8 un numero.").arg(quoteForMessage(text)));
}

[[noreturn]] void throwOverflow(const QString &text)
{
    throw CalcFailure(Kind::Overflow,
                      QStringLiteral("Il numero %1 \u00e8 fuori dall'intervallo %2.")
                          .arg(quoteForMessage(text), representableRange()));
}

} // namespace

float parseNumber(const QString &text)
{
    const QLocale locale;
    const std::optional<std::string> c = toCNotation(text, locale, Notation(locale));
    if (!c)
        throwNotANumber(text);
    // Words that Qt reads as infinity or NaN are no numbers a user can compute with.
    if (*c == "inf" || *c == "+inf" || *c == "-inf")
        throwOverflow(text);
    if (!isWellFormed(*c))
        throwNotANumber(text);

    const bool negative = c->front() == '-';
    const char *first = c->data() + (c->front() == '+' ? 1 : 0);
    const char *last = c->data() + c->size();
    float value = 0;
    const std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        if (leadingPowerOfTen(*c) >= 0)
            throwOverflow(text);
        return negative ? -0.0f : 0.0f;
    }
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value))
        throwNotANumber(text); // not reached for a well-formed text
    return value;
}

QString formatNumber(float energy)
{
    const QLocale locale;
    const char32_t zero = zeroDigit(locale);
    // A symbol of the locale is used only where the parser reads it back: Qt
    // reads signs, point and exponent of one character only.
    auto symbol = [](const QString &s, char16_t fallback) {
        return s.size() == 1 ? s[0].unicode() : fallback;
    };
    const char16_t minus = symbol(locale.negativeSign(), u'-');
    const char16_t plus = symbol(locale.positiveSign(), u'+');
    const char16_t point = symbol(locale.decimalPoint(), u'.');
    const char16_t exponentMark = symbol(locale.exponential().toUpper(), u'E');

    if (!std::isfinite(energy)) // never produced by computeKgm
        return std::isnan(energy) ? QStringLiteral("nan") : energy > 0 ? QStringLiteral("inf")
                                                                        : QStringLiteral("-inf");

    // Shortest round-trip digits and the decimal exponent: "-d.ddde+XX".
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, energy, std::chars_format::scientific);
    const std::string_view sci(buf, size_t(r.ptr - buf));
    const bool negative = sci.front() == '-';
    const size_t e = sci.find('e');
    std::string digits;
    for (char ch : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (ch != '.')
            digits.push_back(ch);
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    QString out;
    out.reserve(32);
    auto digit = [&](char d) {
        const int v = d - '0';
        const char32_t u = (zero == U'\u3007' && v > 0) ? char32_t(0x3020 + v) : zero + char32_t(v);
        if (QChar::requiresSurrogates(u)) {
            out += QChar(QChar::highSurrogate(u));
            out += QChar(QChar::lowSurrogate(u));
        } else {
            out += QChar(char16_t(u));
        }
    };
    if (negative)
        out += QChar(minus);
    // Plain between 1E-05 and 1E+09; beyond, the exponent form keeps the
    // text short and shows no digits the float does not hold.
    if (exponent >= -5 && exponent <= 8) {
        if (exponent < 0) {
            digit('0');
            out += QChar(point);
            for (int i = -1; i > exponent; --i)
                digit('0');
            for (char d : digits)
                digit(d);
        } else {
            for (size_t i = 0; i <= size_t(exponent) || i < digits.size(); ++i) {
                if (i == size_t(exponent) + 1)
                    out += QChar(point);
                digit(i < digits.size() ? digits[i] : '0');
            }
        }
    } else {
        digit(digits[0]);
        if (digits.size() > 1) {
            out += QChar(point);
            for (char d : std::string_view(digits).substr(1))
                digit(d);
        }
        out += QChar(exponentMark);
        out += QChar(exponent < 0 ? minus : plus);
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            digit('0');
        for (char d : std::to_string(magnitude))
            digit(d);
    }
    return out;
}

} // namespace calc
