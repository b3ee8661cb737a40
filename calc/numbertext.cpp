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

// The default locale's number notation, read from QLocale() only when a text
// needs it: a text of ASCII digits reads the same in every locale, and the
// decimal point is the only symbol most other texts hold.
class Notation
{
public:
    // One character (or surrogate pair) of the locale's notation in the C
    // notation, with ',' for a group separator; 0 for none.
    char toC(char32_t c)
    {
        // No locale has an ASCII digit among its symbols, and every locale
        // reads ASCII digits besides its own.
        if (c >= '0' && c <= '9')
            return char(c);
        if (!m_locale)
            m_locale.emplace();
        if (m_point == kUnread)
            m_point = single(m_locale->decimalPoint());
        if (c == m_point) // no locale's point is one of its other symbols
            return '.';
        if (m_zero == kUnread)
            readOtherSymbols();
        if (c == m_plus || c == U'+')
            return '+';
        if (c == m_minus || c == U'-' || c == U'\u2212')
            return '-';
        if (QChar::toCaseFolded(c) == m_exponent)
            return 'e';
        if (c == m_group)
            return ',';
        // Where the group separator is a (narrow) no-break space, people type
        // a plain space.
        if ((m_group == U'\u00a0' || m_group == U'\u202f') && c == U' ')
            return ',';
        if (m_zero == U'\u3007') { // Suzhou numerals are not contiguous
            if (c == m_zero)
                return '0';
            if (c > 0x3020 && c <= 0x3029)
                return char('0' + (c - 0x3020));
        } else if (c >= m_zero && c < m_zero + 10) {
            return char('0' + (c - m_zero));
        }
        // Letters pass through, lower-cased: they can only make "inf" or "nan"
        // or fail later.
        if (c >= 'A' && c <= 'Z')
            return char(c - 'A' + 'a');
        if (c >= 'a' && c <= 'z')
            return char(c);
        return 0;
    }

    // Set once toC has returned ','.
    const QLocale &locale() const { return *m_locale; }
    bool groupsDigits() const
    {
        return !(m_locale->numberOptions() & QLocale::RejectGroupSeparator);
    }

private:
    static constexpr char32_t kUnread = 0x110001;

    void readOtherSymbols()
    {
        m_plus = single(m_locale->positiveSign());
        m_minus = single(m_locale->negativeSign());
        m_group = single(m_locale->groupSeparator());
        m_exponent = QChar::toCaseFolded(single(m_locale->exponential()));
        m_zero = zeroDigit(*m_locale);
    }

    std::optional<QLocale> m_locale;
    char32_t m_point = kUnread, m_zero = kUnread;
    char32_t m_plus = 0, m_minus = 0, m_group = 0, m_exponent = 0;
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
        if (grouped.numberOptions() & QLocale::OmitGroupSeparator)
            grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString separator = grouped.groupSeparator();
        if (separator.isEmpty())
            return;
        // The sizes of the two rightmost groups, in code points.
        const QString sample = grouped.toString(Q_INT64_C(123456789012345));
        qsizetype right = sample.size();
        int sizes[2] = {0, 0};
        for (int &size : sizes) {
            const qsizetype left = sample.lastIndexOf(separator, right - 1);
            if (left < 0)
                return;
            size = int(QStringView(sample).sliced(left + separator.size(),
                                                   right - left - separator.size())
                           .toUcs4()
                           .size());
            right = left;
        }
        least = sizes[0];
        higher = sizes[1];
        for (top = 1; top < 10; ++top) {
            qint64 smallestGrouped = 1;
            for (int i = 0; i < least + top - 1; ++i)
                smallestGrouped *= 10;
            if (grouped.toString(smallestGrouped).contains(separator))
                break;
        }
    }
};

// The locale's text (trimmed) in the C notation, group separators checked and
// dropped; false when the characters or the grouping are not the locale's.
bool toCNotation(QStringView text, Notation &n, std::string &out)
{
    if (text.isEmpty())
        return false;

    // One C character per character or surrogate pair: never more than the text.
    const qsizetype end = text.size();
    out.resize(size_t(end));
    size_t written = 0;
    std::optional<Grouping> grouping; // looked up at the first separator only
    qsizetype point = -1, exponent = -1, lastGroup = -1, firstDigit = -1;
    int digitsInGroup = 0;
    qsizetype idx = 0;
    while (idx < end) {
        const qsizetype width = (text[idx].isHighSurrogate() && idx + 1 < end) ? 2 : 1;
        const char c = n.toC(width == 2 ? QChar::surrogateToUcs4(text[idx], text[idx + 1])
                                        : char32_t(text[idx].unicode()));
        if (c == 0)
            return false;
        if (c == '.') {
            if (point != -1 || exponent != -1)
                return false;
            point = idx;
        } else if (c == 'e') {
            exponent = idx;
        }
        const bool isDigit = c >= '0' && c <= '9';
        if (firstDigit == -1 && isDigit) {
            firstDigit = idx;
            ++digitsInGroup;
        } else if (c == ',') {
            // Separators only in the integer part, between whole groups.
            if (!n.groupsDigits() || point != -1 || exponent != -1)
                return false;
            if (!grouping)
                grouping.emplace(n.locale());
            if (lastGroup == -1) {
                if (firstDigit == -1 || digitsInGroup < grouping->top
                    || digitsInGroup >= grouping->higher + grouping->top)
                    return false;
            } else if (digitsInGroup != grouping->higher) {
                return false;
            }
            lastGroup = idx;
            digitsInGroup = 0;
            idx += width;
            continue;
        } else if ((c == '.' || idx == exponent) && lastGroup != -1) {
            if (digitsInGroup != grouping->least)
                return false;
            lastGroup = -1;
        } else if (isDigit) {
            ++digitsInGroup;
        }
        out[written++] = c;
        idx += width;
    }
    out.resize(written);
    return lastGroup == -1 || digitsInGroup == grouping->least;
}

// What most people type, ASCII digits with perhaps the decimal point, read
// straight into from_chars; nullopt sends every other text, and every value
// out of range, the general way below.
std::optional<float> parsePlainDecimal(QStringView text, Notation &n)
{
    char buffer[40];
    if (text.size() > qsizetype(sizeof buffer))
        return std::nullopt;
    size_t length = 0;
    bool point = false, digit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= '0' && c <= '9') {
            buffer[length++] = char(c);
            digit = true;
        } else if (!point && !ch.isSurrogate() && n.toC(c) == '.') {
            buffer[length++] = '.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    float value = 0;
    const std::from_chars_result r = std::from_chars(buffer, buffer + length, value);
    if (r.ec != std::errc() || r.ptr != buffer + length)
        return std::nullopt;
    return value;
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
    const QStringView trimmed = QStringView(text).trimmed();
    Notation notation;
    if (const std::optional<float> plain = parsePlainDecimal(trimmed, notation))
        return *plain;
    std::string c;
    if (!toCNotation(trimmed, notation, c))
        throwNotANumber(text);
    // Words that Qt reads as infinity or NaN are no numbers a user can compute with.
    if (c.back() == 'f' && (c == "inf" || c == "+inf" || c == "-inf"))
        throwOverflow(text);
    if (!isWellFormed(c))
        throwNotANumber(text);

    const bool negative = c.front() == '-';
    const char *first = c.data() + (c.front() == '+' ? 1 : 0);
    const char *last = c.data() + c.size();
    float value = 0;
    const std::from_chars_result r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        if (leadingPowerOfTen(c) >= 0)
            throwOverflow(text);
        return negative ? -0.0f : 0.0f;
    }
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(value))
        throwNotANumber(text); // not reached for a well-formed text
    return value;
}

QString formatNumber(float energy)
{
    if (!std::isfinite(energy)) // never produced by computeKgm
        return std::isnan(energy) ? QStringLiteral("nan") : energy > 0 ? QStringLiteral("inf")
                                                                        : QStringLiteral("-inf");

    // Shortest round-trip digits and the decimal exponent: "-d.ddde+XX".
    char sci[32];
    const char *sciEnd = std::to_chars(sci, sci + sizeof sci, energy,
                                       std::chars_format::scientific).ptr;
    const bool negative = sci[0] == '-';
    char digits[16];
    int digitCount = 0;
    const char *p = sci + (negative ? 1 : 0);
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[digitCount++] = *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), sciEnd, exponent);

    const QLocale locale;
    const char32_t zero = zeroDigit(locale);
    // A symbol of the locale is used only where the parser reads it back: Qt
    // reads signs, point and exponent of one character only.
    auto symbol = [](const QString &s, char16_t fallback) {
        return s.size() == 1 ? s[0].unicode() : fallback;
    };
    auto minus = [&] { return symbol(locale.negativeSign(), u'-'); };
    auto point = [&] { return symbol(locale.decimalPoint(), u'.'); };

    // At most 17 characters, each a surrogate pair at worst.
    char16_t out[40];
    qsizetype size = 0;
    auto digit = [&](int v) {
        const char32_t u = (zero == U'\u3007' && v > 0) ? char32_t(0x3020 + v) : zero + char32_t(v);
        if (QChar::requiresSurrogates(u)) {
            out[size++] = QChar::highSurrogate(u);
            out[size++] = QChar::lowSurrogate(u);
        } else {
            out[size++] = char16_t(u);
        }
    };
    if (negative)
        out[size++] = minus();
    // Plain between 1E-05 and 1E+09; beyond, the exponent form keeps the
    // text short and shows no digits the float does not hold.
    if (exponent >= -5 && exponent <= 8) {
        if (exponent < 0) {
            digit(0);
            out[size++] = point();
            for (int i = -1; i > exponent; --i)
                digit(0);
            for (int i = 0; i < digitCount; ++i)
                digit(digits[i] - '0');
        } else {
            for (int i = 0; i <= exponent || i < digitCount; ++i) {
                if (i == exponent + 1)
                    out[size++] = point();
                digit(i < digitCount ? digits[i] - '0' : 0);
            }
        }
    } else {
        digit(digits[0] - '0');
        if (digitCount > 1) {
            out[size++] = point();
            for (int i = 1; i < digitCount; ++i)
                digit(digits[i] - '0');
        }
        const QString mark = locale.exponential();
        out[size++] = mark.size() == 1 ? QChar::toUpper(mark[0].unicode()) : u'E';
        out[size++] = exponent < 0 ? minus() : symbol(locale.positiveSign(), u'+');
        const int magnitude = std::abs(exponent); // at most 45
        digit(magnitude / 10);
        digit(magnitude % 10);
    }
    return QString(reinterpret_cast<const QChar *>(out), size);
}

} // namespace calc
