// Text <-> float conversions, per locale.
#include "floatbits.h"
#include "kgm.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

using calc::CalcFailure;
using Kind = CalcFailure::Kind;

// Checks the conversions calc::parseNumber and calc::formatNumber, both of which follow the
// process-wide default QLocale, so a test sets that locale before it converts. Fixed tables drive
// the parse, format and failure message tests, while the round trips and the comparison with Qt's
// parser generate their inputs from fixed seeds, so a failing run can be repeated. Parsing goes
// through a helper that turns a thrown CalcFailure into a plain result, except in the message
// test, which needs the exception itself. Floats are mostly compared by their bits, so that a
// last-place error or a lost sign of zero shows up.
Q_DECLARE_METATYPE(CalcFailure::Kind)

namespace {

// QLocale falls back to another locale when it does not know a name, and the test would then run
// under the wrong notation. Comparing the name of a default-constructed QLocale catches that, and
// also shows that setDefault took effect.
void pinLocale(const QString &name)
{
    const QLocale locale = name == u"C" ? QLocale::c() : QLocale(name);
    QLocale::setDefault(locale);
    QCOMPARE(QLocale().name(), name); // the locale asked for is the one in force
}

// What parseNumber made of a text: a value or the kind of its failure.
struct Parsed
{
    // Empty means the parse failed. Look here first, because kind has a meaning only in that case.
    std::optional<float> value;
    Kind kind = Kind::NotANumber;
};

Parsed tryParse(const QString &text)
{
    try {
        // On success the braces value-initialise kind to the enumerator with value zero, not to
        // the member's default, so its content then says nothing.
        return {calc::parseNumber(text), {}};
    } catch (const CalcFailure &failure) {
        return {std::nullopt, failure.kind()};
    }
}

// The adjacent float above f: for 1 it gives 1 + 2^-23.
float nextUp(float f) { return std::nextafter(f, std::numeric_limits<float>::infinity()); }

} // namespace

// Qt Test runs the private slots as tests, calling X_data first to fill the table for X and then X
// once for each row. Renaming one of a pair without the other separates a test from its rows.
class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each row and each test without rows. The default locale is global,
    // and the loops over all locales leave the last one in force, which would otherwise leak into
    // the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void parse_data();
    void parse();
    void format_data();
    void format();
    void roundTripInPinnedLocales_data();
    void roundTripInPinnedLocales();
    void roundTripInEveryLocale();
    void readsWhatQtReads();
    void failureDescriptions_data();
    void failureDescriptions();
};

void TestNumberText::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    QTest::addColumn<float>("value");    // when good
    QTest::addColumn<Kind>("failure");   // when not

    const float max = FLT_MAX;
    // A row must fill the columns in the order they were added. The kind given here is only a
    // filler, as parse() does not look at it for a good row; likewise the 0.0f in a bad row.
    auto good = [](const char *tag, const char *locale, const QString &text, float value) {
        QTest::newRow(tag) << QString::fromLatin1(locale) << text << true << value << Kind::NotANumber;
    };
    auto bad = [](const char *tag, const char *locale, const QString &text, Kind kind) {
        QTest::newRow(tag) << QString::fromLatin1(locale) << text << false << 0.0f << kind;
    };

    good("C 200", "C", "200", 200.0f);
    good("C 0.5", "C", "0.5", 0.5f);
    good("C blanks around", "C", " \t0.5\u00a0 ", 0.5f);
    good("C grouped 1,000.5", "C", "1,000.5", 1000.5f);
    good("C plus sign", "C", "+2", 2.0f);
    good("C minus sign", "C", "-2.5", -2.5f);
    good("C unicode minus", "C", "\u22122.5", -2.5f);
    good("C exponent", "C", "1.5e3", 1500.0f);
    // 0.0015 is 1.536 * 2^-10, and 1.536 is 0x1.89374bc6... in hexadecimal. The 23 fraction bits
    // of a float round that up to 0x1.89374c.
    good("C capital exponent, negative", "C", "1.5E-3", 0x1.89374cp-10f);
    good("C trailing point", "C", "5.", 5.0f);
    good("C leading point", "C", ".5", 0.5f);
    good("C negative zero", "C", "-0", -0.0f);
    good("C largest float", "C", "3.4028235e38", max);
    // The threshold is 2^128 - 2^103, halfway between the largest float, 2^128 - 2^104, and 2^128.
    // This text is a little below it and rounds down; the exact halfway value is among the bad
    // rows, because a tie goes to the even neighbour, 2^128.
    good("C just below the overflow threshold", "C", "3.4028235677973366e38", max);
    good("C negative largest float", "C", "-340282346638528859811704183484516925440", -max);
    // The smallest subnormal, 2^-149, is about 1.4e-45. 1e-45 is above half of that, about
    // 7.006e-46, and so rounds up to it, while 7e-46 in the next row is below half and rounds to
    // zero.
    good("C smallest subnormal", "C", "1e-45", 0x1p-149f);
    good("C below half the smallest subnormal", "C", "7e-46", 0.0f);
    // These digits are exactly 2^-150. Of the two neighbours, 0 and 2^-149, the tie goes to the
    // one with an even last bit, which is 0.
    good("C half the smallest subnormal ties to zero", "C",
         "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181060791015625e-46",
         0.0f);
    good("C negative underflow keeps its sign", "C", "-1e-50", -0.0f);
    good("C below double range", "C", "1e-400", 0.0f);
    // Through a double this text becomes 1 + 2^-24 exactly, a tie, and then 1.
    good("C rounded once, not via double", "C", "1.00000005960464477539062500000001", 0x1.000002p0f);
    // The tie is 1.000000059604644775390625. This text is 1e-32 below it and the previous one
    // 1e-32 above, so the pair shows that the last digits of a long text still count.
    good("C just under the tie", "C", "1.00000005960464477539062499999999", 1.0f);
    // With only zero digits the exponent must not decide: judged by its size alone, this would be
    // an overflow.
    good("C zero with a huge exponent", "C", "0e999999999999", 0.0f);
    bad("C empty", "C", "", Kind::NotANumber);
    bad("C blanks only", "C", "   ", Kind::NotANumber);
    bad("C letters", "C", "abc", Kind::NotANumber);
    bad("C point only", "C", ".", Kind::NotANumber);
    bad("C comma as decimal", "C", "0,5", Kind::NotANumber);
    bad("C misplaced group", "C", "1,00.5", Kind::NotANumber);
    bad("C blank inside", "C", "1 000", Kind::NotANumber);
    bad("C two points", "C", "1.2.3", Kind::NotANumber);
    bad("C sign after digits", "C", "5-", Kind::NotANumber);
    bad("C blank after sign", "C", "- 5", Kind::NotANumber);
    bad("C exponent without digits", "C", "1e", Kind::NotANumber);
    bad("C exponent with sign only", "C", "1e+", Kind::NotANumber);
    bad("C hexadecimal", "C", "0x10", Kind::NotANumber);
    bad("C nan", "C", "nan", Kind::NotANumber);
    bad("C NaN", "C", "NaN", Kind::NotANumber);
    // An infinity in this short spelling, in any of these cases and with or without a sign, is
    // classed as out of range, while nan and the long spelling are not numbers at all.
    bad("C inf", "C", "inf", Kind::Overflow);
    bad("C -INF", "C", "-INF", Kind::Overflow);
    bad("C +Inf", "C", "+Inf", Kind::Overflow);
    bad("C infinity spelt out", "C", "infinity", Kind::NotANumber);
    bad("C halfway to 2^128 rounds to infinity", "C", "340282356779733661637539395458142568448",
        Kind::Overflow);
    bad("C 1e39", "C", "1e39", Kind::Overflow);
    bad("C -1e39", "C", "-1e39", Kind::Overflow);
    bad("C beyond double range", "C", "1e400", Kind::Overflow);
    bad("C exponent beyond any integer", "C", "1e99999999999999999999", Kind::Overflow);
    // The value is 1e-7 * 1e46 = 1e39. Neither the leading zeros nor the exponent alone gives the
    // magnitude; the two must be combined.
    bad("C overflow written with leading zeros", "C", "0.0000001e46", Kind::Overflow);

    good("it_IT 0,5", "it_IT", "0,5", 0.5f);
    good("it_IT 1.000,5", "it_IT", "1.000,5", 1000.5f);
    good("it_IT 1.234.567", "it_IT", "1.234.567", 1234567.0f);
    good("it_IT 1,5E3", "it_IT", "1,5E3", 1500.0f);
    good("it_IT 1,5e3", "it_IT", "1,5e3", 1500.0f);
    good("it_IT -200", "it_IT", "-200", -200.0f);
    bad("it_IT point as decimal", "it_IT", "0.5", Kind::NotANumber);
    // The point separates groups in it_IT and must be followed by three digits, so 1.5 is refused
    // instead of being read as 15 or as one and a half.
    bad("it_IT 1.5 is a broken group", "it_IT", "1.5", Kind::NotANumber);
    bad("it_IT group after comma", "it_IT", "1,000.5", Kind::NotANumber);
    bad("it_IT 1E39", "it_IT", "1E39", Kind::Overflow);

    good("de_CH 0.5", "de_CH", "0.5", 0.5f);
    good("de_CH 1\u2019000.5", "de_CH", "1\u2019000.5", 1000.5f);
    bad("de_CH typewriter apostrophe", "de_CH", "1'000.5", Kind::NotANumber);
    bad("de_CH comma", "de_CH", "0,5", Kind::NotANumber);

    // Here the last group has three digits and those before it two, which is why 123,456 in the
    // next row is refused.
    good("en_IN lakh grouping", "en_IN", "1,23,456", 123456.0f);
    bad("en_IN western grouping", "en_IN", "123,456", Kind::NotANumber);
    // This locale groups only when at least two digits stand before the separator: 10 000
    // qualifies, 1 000 does not.
    good("sq_AL groups from five digits", "sq_AL", "10\u00a0000", 10000.0f);
    bad("sq_AL no group in four digits", "sq_AL", "1\u00a0000", Kind::NotANumber);
    good("fr_FR narrow no-break space group", "fr_FR", "1\u202f000,5", 1000.5f);
    good("fr_FR plain space for the group", "fr_FR", "1 000,5", 1000.5f);
    good("sv_SE minus sign", "sv_SE", "\u22121,5", -1.5f);
    good("ar_EG arabic-indic digits", "ar_EG", "\u0661\u066b\u0665", 1.5f);
    good("ar_EG latin digits", "ar_EG", "1\u066b5", 1.5f);
    good("ar_EG latin digits only", "ar_EG", "200", 200.0f);
    good("ar_EG latin and arabic-indic digits mixed", "ar_EG", "2\u0660\u0660", 200.0f);
    bad("ar_EG latin point is no point", "ar_EG", "2.5", Kind::NotANumber);
    // Its signs are two characters each: no single character, NUL included, stands for one.
    bad("ar_EG NUL is no sign", "ar_EG", QString(QChar(0)) + u'5', Kind::NotANumber);
    bad("sv_SE NUL is no exponent", "sv_SE", QString(u'1') + QChar(0) + u'5', Kind::NotANumber);
}

void TestNumberText::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, good);
    QFETCH(float, value);
    QFETCH(Kind, failure);
    pinLocale(locale);

    const Parsed parsed = tryParse(text);
    // QCOMPARE leaves the function on a mismatch, so the value below is dereferenced only when
    // there is one.
    QCOMPARE(parsed.value.has_value(), good);
    // QCOMPARE on two floats is approximate, and == takes -0 for 0. Comparing the floatBits texts
    // catches a difference of one unit in the last place and a wrong sign of zero.
    if (good)
        QCOMPARE(floatBits(*parsed.value), floatBits(value));
    else
        QCOMPARE(parsed.kind, failure);
}

void TestNumberText::format_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    // The fraction 0x04f54c / 2^24 is about 0.0193679, which gives 1.0193679. Writing the value in
    // hexadecimal fixes the exact float, whatever a decimal literal would round to.
    const float energy = 0x1.04f54cp+0f; // 200 m/s, 0.5 g
    QTest::newRow("C energy of 200, 0.5") << "C" << energy << "1.0193679";
    QTest::newRow("it_IT energy of 200, 0.5") << "it_IT" << energy << "1,0193679";
    QTest::newRow("de_CH energy of 200, 0.5") << "de_CH" << energy << "1.0193679";
    QTest::newRow("C zero") << "C" << 0.0f << "0";
    QTest::newRow("C negative zero") << "C" << -0.0f << "-0";
    QTest::newRow("C 200") << "C" << 200.0f << "200";
    QTest::newRow("it_IT 0,5") << "it_IT" << 0.5f << "0,5";
    // The output has no group separators, although parseNumber accepts them.
    QTest::newRow("it_IT no grouping") << "it_IT" << 1234.5f << "1234,5";
    QTest::newRow("C 100000000") << "C" << 1e8f << "100000000";
    // Floats of this size are 8 apart, so the eight digits 12345679 are enough to single out
    // 123456792 from its neighbours 123456784 and 123456800. The ninth place is then filled with a
    // zero, hence the text ending in 790.
    QTest::newRow("C 123456792 keeps nine digits") << "C" << 0x1.d6f346p+26f << "123456790";
    QTest::newRow("C 1E+09 switches to exponent") << "C" << 1e9f << "1E+09";
    // As a float, 1e-5 is about 9.9999997e-6, just under the power of ten, yet it is written
    // plainly. The switch to an exponent therefore follows the decimal digits shown, not the
    // binary value.
    QTest::newRow("C 0.00001 still plain") << "C" << 1e-5f << "0.00001";
    QTest::newRow("C below 1E-05 in exponent") << "C" << 9.99999e-6f << "9.99999E-06";
    QTest::newRow("C 5.1E+37") << "C" << 5.1e37f << "5.1E+37";
    QTest::newRow("C largest float") << "C" << FLT_MAX << "3.4028235E+38";
    QTest::newRow("it_IT most negative float") << "it_IT" << -FLT_MAX << "-3,4028235E+38";
    // The value is about 1.4e-45, but one digit is enough, since 1E-45 reads back as the same
    // float.
    QTest::newRow("C smallest subnormal") << "C" << 0x1p-149f << "1E-45";
    QTest::newRow("sv_SE minus sign") << "sv_SE" << -1.5f << "\u22121,5";
    QTest::newRow("sv_SE negative exponent") << "sv_SE" << 1e-20f << "1E\u221220";
    QTest::newRow("ar_EG digits; one-character minus") << "ar_EG" << -1.5f << "-\u0661\u066b\u0665";
}

void TestNumberText::format()
{
    QFETCH(QString, locale);
    QFETCH(float, value);
    QFETCH(QString, text);
    pinLocale(locale);
    QCOMPARE(calc::formatNumber(value), text);
}

// Random floats over the whole range (every exponent, subnormals, both
// signs), plus the edges of each binade.
static QList<float> sampleFloats(int count, quint32 seed)
{
    // Ten special values and two for each of 255 exponents make 520 floats before the random ones.
    // A count of 1500 therefore leaves room for 980 random values, and a count under 520 still
    // yields all 520.
    QList<float> out;
    QRandomGenerator random(seed);
    for (float edge : {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, 0x1p-149f, -0x1p-149f, 1.0f,
                       nextUp(1.0f), 0x1.fffffep-127f})
        out << edge;
    // The biased exponent stops at 254, because 255 encodes infinities and NaN. A fraction of all
    // zeros gives the lowest value of a binade and 0x7fffff the highest; exponent 0 gives zero and
    // the largest subnormal.
    for (int exponent = 0; exponent < 255; ++exponent) {
        out << std::bit_cast<float>(quint32(exponent) << 23);
        out << std::bit_cast<float>((quint32(exponent) << 23) | 0x7fffffu);
    }
    while (out.size() < count) {
        // Drawing the bits, not the value, makes all exponents equally likely, so tiny numbers
        // appear as often as huge ones.
        const quint32 bits = random.generate();
        const float f = std::bit_cast<float>(bits);
        if (std::isfinite(f))
            out << f;
    }
    return out;
}

// Uses whatever default locale the caller has set. QFAIL returns from this function at the first
// mismatch, so one call reports at most one value.
static void checkRoundTrip(const QList<float> &values)
{
    for (float x : values) {
        const QString text = calc::formatNumber(x);
        const Parsed back = tryParse(text);
        if (!back.value || std::bit_cast<quint32>(*back.value) != std::bit_cast<quint32>(x))
            QFAIL(qPrintable(QStringLiteral("%1: %2 read back as %3")
                                 .arg(QLocale().name(), floatBits(x), text)));
    }
}

void TestNumberText::roundTripInPinnedLocales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("it_IT") << "it_IT";
    QTest::newRow("de_CH") << "de_CH";
}

void TestNumberText::roundTripInPinnedLocales()
{
    QFETCH(QString, locale);
    pinLocale(locale);
    checkRoundTrip(sampleFloats(300000, 20261218));
}

void TestNumberText::roundTripInEveryLocale()
{
    // Built once and shared, since the floats do not depend on the locale. The sample is far
    // smaller than the 300000 used for the pinned locales because it is repeated for hundreds of
    // them.
    const QList<float> values = sampleFloats(1500, 7);
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // With an empty or very short list the loop below would pass without having tested much.
    QVERIFY(all.size() > 300);
    for (const QLocale &locale : all) {
        QLocale::setDefault(locale);
        checkRoundTrip(values);
    }
}

// Whatever Qt's own parser reads as a number in a locale, parseNumber reads as
// the same number, rounded once to float; what Qt rejects, parseNumber rejects,
// but for values out of range, which parseNumber classifies itself.
void TestNumberText::readsWhatQtReads()
{
    QRandomGenerator random(1234);
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    int accepted = 0;
    for (const QLocale &locale : all) {
        QLocale::setDefault(locale);
        // The locale's own symbols are mixed with ASCII ones that may be foreign to it, so an edit
        // can produce a valid group, a misplaced sign or plain junk.
        const QString symbols = locale.decimalPoint() + locale.groupSeparator()
            + locale.negativeSign() + locale.positiveSign() + locale.exponential()
            + locale.zeroDigit() + QStringLiteral(" .,'e+-5i");
        for (int i = 0; i < 60; ++i) {
            // The exponent runs from -50 to just under 50, past both ends of the float range, so
            // overflow and underflow also occur.
            const double magnitude = std::pow(10.0, random.bounded(100.0) - 50.0);
            const double d = random.bounded(2) ? -magnitude : magnitude;
            static const char formats[] = {'f', 'e', 'g'};
            // The format changes with i % 3 and the editing with i % 2, so over six texts each
            // format comes both intact and edited. The precision is 0 to 11, as the upper bound is
            // excluded.
            QString text = locale.toString(d, formats[i % 3], random.bounded(0, 12));
            // Half the texts get one edit: a symbol put in, or a character dropped.
            if (i % 2 && !text.isEmpty()) {
                // The position is always that of an existing character, which remove needs. An
                // insertion therefore goes before some character and never at the end.
                const int at = random.bounded(int(text.size()));
                if (random.bounded(2))
                    text.insert(at, symbols.at(random.bounded(int(symbols.size()))));
                else
                    text.remove(at, 1);
            }
            bool ok = false;
            const double qt = locale.toDouble(text, &ok);
            const Parsed mine = tryParse(text);
            const QString where = locale.name() + u' ' + text;
            // NaN must be sorted out first: every ordering comparison with it is false, so it
            // would slip into the branch for ordinary finite values.
            if (ok && std::isnan(qt)) {
                QVERIFY2(!mine.value && mine.kind == Kind::NotANumber, qPrintable(where));
            } else if (ok && (std::isinf(qt) || std::abs(qt) > FLT_MAX)) {
                // Qt's double may round below the threshold the text is above: the exact text decides.
                QVERIFY2(!mine.value || std::abs(*mine.value) == FLT_MAX, qPrintable(where));
            } else if (ok) {
                QVERIFY2(mine.value, qPrintable(where));
                const float once = *mine.value;
                // For example, if qt is 1 + 2^-24, twice is 1, while the text itself may lie just
                // above the tie and give 1 + 2^-23. Both are 2^-24 away from qt, so both are
                // accepted.
                const float twice = float(qt);
                // Two roundings may differ from one only at a tie of the double.
                QVERIFY2(once == twice || std::abs(double(once) - qt) == std::abs(double(twice) - qt),
                         qPrintable(where + u' ' + floatBits(once) + u' ' + floatBits(twice)));
                ++accepted;
            } else if (std::isinf(qt)) {
                // Not ok together with an infinity is how Qt reports a text beyond the range of
                // double, which is then beyond that of float too.
                QVERIFY2(!mine.value && mine.kind == Kind::Overflow, qPrintable(where));
            } else {
                // Qt also rejects an underflow to zero: parseNumber takes it as zero.
                QVERIFY2(!mine.value || *mine.value == 0.0f, qPrintable(where));
            }
        }
    }
    QVERIFY(accepted > 10000); // the comparison ran on real numbers, not only on junk
}

void TestNumberText::failureDescriptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("description");

    QTest::newRow("empty") << "" << Kind::NotANumber
                           << QStringLiteral("Il campo \u00e8 vuoto: manca un numero.");
    QTest::newRow("letters") << "abc" << Kind::NotANumber
                             << QStringLiteral("Il testo \u201cabc\u201d non \u00e8 un numero.");
    QTest::newRow("overflow") << "1e39" << Kind::Overflow
                              << QStringLiteral("Il numero \u201c1e39\u201d \u00e8 fuori "
                                                "dall'intervallo dei numeri rappresentabili, da "
                                                "-3,4028235E+38 a 3,4028235E+38.");
    QTest::newRow("line breaks and bidi controls shown as marks")
        << "1\n2\u202e3" << Kind::NotANumber
        << QStringLiteral("Il testo \u201c1\ufffd2\ufffd3\u201d non \u00e8 un numero.");
    // The message keeps the first 30 characters but states the length of the whole text, 1 << 20 =
    // 1048576.
    QTest::newRow("a megabyte is shortened")
        << QString(1 << 20, u'x') << Kind::NotANumber
        << QStringLiteral("Il testo \u201c%1\u2026 (1048576 caratteri)\u201d non \u00e8 un numero.")
               .arg(QString(30, u'x'));
    // The length counts UTF-16 units: 29 + 2 for the emoji + 20 = 51. A cut after 30 would keep
    // only the first half of the pair, so the text is cut after 29.
    QTest::newRow("shortened before a surrogate pair, not inside it")
        << QString(29, u'1') + QStringLiteral("\U0001F600") + QString(20, u'1') << Kind::NotANumber
        << QStringLiteral("Il testo \u201c%1\u2026 (51 caratteri)\u201d non \u00e8 un numero.")
               .arg(QString(29, u'1'));
}

void TestNumberText::failureDescriptions()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QString, description);
    // The locale matters to the overflow row, whose limits are written with a decimal comma.
    pinLocale(QStringLiteral("it_IT"));
    try {
        calc::parseNumber(text);
        // Without this line a text that parses would pass the test, since the checks are all in
        // the handler.
        QFAIL("no failure");
    } catch (const CalcFailure &failure) {
        QCOMPARE(failure.kind(), kind);
        QCOMPARE(failure.description(), description);
        QCOMPARE(QString::fromUtf8(failure.what()), description);
    }
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
