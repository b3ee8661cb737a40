// The user's notation as Qt builds read it (the default QLocale()), and the
// conversions checked against Qt itself in every locale it knows.
#include "kgm.h"
#include "notation.h"
#include "notations.h"
#include "floatbits.h"
#include "parsing.h"
#include "pinlocale.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

using calc::CalcFailure;
using calc::Notation;
using Kind = CalcFailure::Kind;

Q_DECLARE_METATYPE(const calc::Notation *)

namespace {

QString bitsOf(float f) { return QString::fromStdString(floatBits(f)); }

QString qs(const std::u16string &s) { return QString::fromStdU16String(s); }

QList<QLocale> everyLocale()
{
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                    QLocale::AnyTerritory);
}

// Where a check over many code units found c to disagree with Qt: the first
// few are named, the rest counted.
void noteMismatch(QStringList &found, int &count, char16_t c)
{
    if (++count <= 40)
        found << QStringLiteral("U+%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
}

} // namespace

class TestNotationQt : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void userNotation_data();
    void userNotation();
    void userConversionsFollowTheDefaultLocale_data();
    void userConversionsFollowTheDefaultLocale();
    void overflowDescribedInTheUserNotation();
    void roundTripInEveryLocale();
    void readsWhatQtReads();
    void trimsWhatQtTrims();
    void quoteMarksWhatQtCallsControls();
};

void TestNotationQt::userNotation_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<const Notation *>("expected");

    QTest::newRow("C") << "C" << &notations::C;
    QTest::newRow("it_IT") << "it_IT" << &notations::it_IT;
    QTest::newRow("de_CH") << "de_CH" << &notations::de_CH;
    QTest::newRow("en_US") << "en_US" << &notations::en_US;
    QTest::newRow("en_IN lakh") << "en_IN" << &notations::en_IN;
    QTest::newRow("hi_IN lakh") << "hi_IN" << &notations::hi_IN;
    QTest::newRow("sq_AL groups from five digits") << "sq_AL" << &notations::sq_AL;
    QTest::newRow("fr_FR narrow no-break space") << "fr_FR" << &notations::fr_FR;
    QTest::newRow("sv_SE minus sign, long exponent") << "sv_SE" << &notations::sv_SE;
    QTest::newRow("ar_EG own digits, two-character signs") << "ar_EG" << &notations::ar_EG;
}

void TestNotationQt::userNotation()
{
    QFETCH(QString, locale);
    QFETCH(const Notation *, expected);
    QVERIFY(pinLocale(locale)); // the locale asked for is the one in force
    const Notation got = calc::userNotation();
    QCOMPARE(QString::fromStdString(notations::describe(got)),
             QString::fromStdString(notations::describe(*expected)));
    QVERIFY(got == *expected);
}

// The user's notation is read when a conversion runs, not kept from the first.
void TestNotationQt::userConversionsFollowTheDefaultLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("good");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("formatted"); // the value written back, when good

    // In this order: each row's locale differs from the row before.
    QTest::newRow("C 0.5") << "C"
                           << "0.5" << true << 0.5f << "0.5";
    QTest::newRow("it_IT 1.000,5") << "it_IT"
                                   << "1.000,5" << true << 1000.5f << "1000,5";
    QTest::newRow("C 1,000.5") << "C"
                               << "1,000.5" << true << 1000.5f << "1000.5";
    QTest::newRow("it_IT 0.5 is a broken group") << "it_IT"
                                                 << "0.5" << false << 0.0f << "";
    QTest::newRow("sv_SE \u22121,5") << "sv_SE"
                                     << "\u22121,5" << true << -1.5f << "\u22121,5";
    QTest::newRow("ar_EG \u0661\u066b\u0665")
        << "ar_EG"
        << "\u0661\u066b\u0665" << true << 1.5f << "\u0661\u066b\u0665";
    QTest::newRow("C 1.5") << "C"
                           << "1.5" << true << 1.5f << "1.5";
}

void TestNotationQt::userConversionsFollowTheDefaultLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, good);
    QFETCH(float, value);
    QFETCH(QString, formatted);
    QVERIFY(pinLocale(locale)); // the locale asked for is the one in force
    const Parsed parsed = tryParse(text.toStdU16String());
    QCOMPARE(parsed.value.has_value(), good);
    if (!good) {
        QCOMPARE(parsed.kind, Kind::NotANumber);
        return;
    }
    QCOMPARE(bitsOf(*parsed.value), bitsOf(value));
    QCOMPARE(qs(calc::formatNumber(value)), formatted);
}

void TestNotationQt::overflowDescribedInTheUserNotation()
{
    QVERIFY(pinLocale(QStringLiteral("it_IT"))); // the locale asked for is the one in force
    try {
        calc::parseNumber(u"1e39");
        QFAIL("no failure");
    } catch (const CalcFailure &failure) {
        QCOMPARE(failure.kind(), Kind::Overflow);
        QCOMPARE(qs(failure.description()),
                 QStringLiteral("il numero \u201c1e39\u201d \u00e8 fuori dall'intervallo dei "
                                "numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38."));
    }
}

void TestNotationQt::roundTripInEveryLocale()
{
    const std::vector<float> values = sampleFloats(1500, 7);
    const QList<QLocale> all = everyLocale();
    QVERIFY(all.size() > 300);
    for (const QLocale &locale : all) {
        QLocale::setDefault(locale);
        const Notation notation = calc::userNotation();
        for (float x : values) {
            const std::u16string text = calc::formatNumber(x, notation);
            const Parsed back = tryParse(text, notation);
            if (!back.value || std::bit_cast<quint32>(*back.value) != std::bit_cast<quint32>(x))
                QFAIL(qPrintable(QStringLiteral("%1: %2 read back as %3")
                                     .arg(locale.name(), bitsOf(x), qs(text))));
        }
    }
}

// Whatever Qt's own parser reads as a number in a locale, parseNumber reads as
// the same number, rounded once to float; what Qt rejects, parseNumber rejects,
// but for values out of range, which parseNumber classifies itself.
void TestNotationQt::readsWhatQtReads()
{
    QRandomGenerator random(1234);
    const QList<QLocale> all = everyLocale();
    int accepted = 0;
    for (const QLocale &locale : all) {
        QLocale::setDefault(locale);
        const QString symbols = locale.decimalPoint() + locale.groupSeparator()
                                + locale.negativeSign() + locale.positiveSign()
                                + locale.exponential() + locale.zeroDigit()
                                + QStringLiteral(" .,'e+-5i");
        for (int i = 0; i < 60; ++i) {
            const double magnitude = std::pow(10.0, random.bounded(100.0) - 50.0);
            const double d = random.bounded(2) ? -magnitude : magnitude;
            static const char formats[] = {'f', 'e', 'g'};
            QString text = locale.toString(d, formats[i % 3], random.bounded(0, 12));
            // Half the texts get one edit: a symbol put in, or a character dropped.
            if (i % 2 && !text.isEmpty()) {
                const int at = random.bounded(int(text.size()));
                if (random.bounded(2))
                    text.insert(at, symbols.at(random.bounded(int(symbols.size()))));
                else
                    text.remove(at, 1);
            }
            bool ok = false;
            const double qt = locale.toDouble(text, &ok);
            const Parsed mine = tryParse(text.toStdU16String());
            const QString where = locale.name() + u' ' + text;
            if (ok && std::isnan(qt)) {
                QVERIFY2(!mine.value && mine.kind == Kind::NotANumber, qPrintable(where));
            } else if (ok && (std::isinf(qt) || std::abs(qt) > FLT_MAX)) {
                // Qt's double may round below the threshold the text is above: the exact text
                // decides.
                QVERIFY2(!mine.value || std::abs(*mine.value) == FLT_MAX, qPrintable(where));
            } else if (ok) {
                QVERIFY2(mine.value, qPrintable(where));
                const float once = *mine.value;
                const float twice = float(qt);
                // Two roundings may differ from one only at a tie of the double.
                QVERIFY2(once == twice
                             || std::abs(double(once) - qt) == std::abs(double(twice) - qt),
                         qPrintable(where + u' ' + bitsOf(once) + u' ' + bitsOf(twice)));
                ++accepted;
            } else if (std::isinf(qt)) {
                QVERIFY2(!mine.value && mine.kind == Kind::Overflow, qPrintable(where));
            } else {
                // Qt also rejects an underflow to zero: parseNumber takes it as zero.
                QVERIFY2(!mine.value || *mine.value == 0.0f, qPrintable(where));
            }
        }
    }
    QVERIFY(accepted > 10000); // the comparison ran on real numbers, not only on junk
}

// The blanks trimmed around a number are the characters Qt calls spaces, over
// the whole BMP: c + "5" + c reads as 5 exactly when c is one (the ASCII
// digits aside, which make a number of their own).
void TestNotationQt::trimsWhatQtTrims()
{
    QStringList wronglyTrimmed, wronglyKept;
    int trimmedCount = 0, keptCount = 0, spaces = 0;
    for (char32_t u = 0; u <= 0xffff; ++u) {
        const char16_t c = char16_t(u);
        if (c >= u'0' && c <= u'9')
            continue;
        const bool space = QChar(c).isSpace();
        spaces += space;
        const Parsed parsed = tryParse(std::u16string{c, u'5', c}, notations::C);
        const bool readAsFive = parsed.value && *parsed.value == 5.0f;
        if (readAsFive && !space)
            noteMismatch(wronglyTrimmed, trimmedCount, c);
        else if (!readAsFive && space)
            noteMismatch(wronglyKept, keptCount, c);
    }
    QVERIFY(spaces > 20); // Qt's classes are there to compare with
    QVERIFY2(trimmedCount == 0, qPrintable(QStringLiteral("%1 trimmed but no space to Qt: %2")
                                               .arg(trimmedCount)
                                               .arg(wronglyTrimmed.join(u' '))));
    QVERIFY2(keptCount == 0, qPrintable(QStringLiteral("%1 spaces to Qt but not trimmed: %2")
                                            .arg(keptCount)
                                            .arg(wronglyKept.join(u' '))));
}

// A quoted text shows control and format characters, and line and paragraph
// separators, as U+FFFD, and every other code unit as it is, over the whole BMP.
void TestNotationQt::quoteMarksWhatQtCallsControls()
{
    QStringList wronglyMarked, wronglyKept, otherwise;
    int markedCount = 0, keptCount = 0, otherCount = 0, controls = 0;
    for (char32_t u = 0; u <= 0xffff; ++u) {
        const char16_t c = char16_t(u);
        bool control = false;
        switch (QChar(c).category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            control = true;
            break;
        default:
            break;
        }
        controls += control;
        const std::u16string quoted = calc::quoteForMessage(std::u16string{u'a', c});
        if (quoted == std::u16string{u'\u201c', u'a', c, u'\u201d'}) {
            if (control && c != u'\ufffd')
                noteMismatch(wronglyKept, keptCount, c);
        } else if (quoted == u"\u201ca\ufffd\u201d") {
            if (!control)
                noteMismatch(wronglyMarked, markedCount, c);
        } else {
            noteMismatch(otherwise, otherCount, c);
        }
    }
    QVERIFY(controls > 100); // Qt's categories are there to compare with
    QVERIFY2(markedCount == 0, qPrintable(QStringLiteral("%1 marked but no control to Qt: %2")
                                              .arg(markedCount)
                                              .arg(wronglyMarked.join(u' '))));
    QVERIFY2(keptCount == 0, qPrintable(QStringLiteral("%1 controls to Qt but kept: %2")
                                            .arg(keptCount)
                                            .arg(wronglyKept.join(u' '))));
    QVERIFY2(otherCount == 0,
             qPrintable(QStringLiteral("%1 quoted neither as they are nor as U+FFFD: %2")
                            .arg(otherCount)
                            .arg(otherwise.join(u' '))));
}

QTEST_GUILESS_MAIN(TestNotationQt)
#include "notation_qt_test.moc"
