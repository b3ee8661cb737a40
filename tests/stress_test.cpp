// The window under heavy use: texts of a megabyte, and ten thousand clicks.
#include "Form1Widget.h"
#include "form1_expected.h"
#include "formfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <time.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer runtime's count
#else
#include <malloc.h>
#endif

using formfixture::FormFixture;
using formfixture::Shown;

namespace {

// The offscreen platform warns at every message box that it cannot pass on
// size hints; ten thousand of those would drown the test's own output.
QtMessageHandler defaultHandler = nullptr;
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QStringLiteral("does not support propagateSizeHints")))
        defaultHandler(type, context, message);
}

// The processor time this thread has used: what a click costs, which the
// other processes of a busy machine cannot stretch as they stretch the wall
// clock (a two-core machine running eight tests made 250 ms look like 2.4 s).
qint64 threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

QString captionOf(const char *control)
{
    for (const expected::Captioned &c : expected::kCaptions)
        if (qstrcmp(c.control, control) == 0)
            return QString::fromStdU16String(std::u16string(c.caption));
    return {};
}

size_t liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace

class TestStress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { defaultHandler = qInstallMessageHandler(dropSizeHintWarnings); }
    void init();
    void cleanup();
    void megabyteTexts_data();
    void megabyteTexts();
    void tenThousandClicks();

private:
    QLineEdit *field(const char *name) { return m_fixture.field(name); }
    QLabel *result() { return m_fixture.label(expected::kResultDisplay); }
    QPushButton *button() { return m_fixture.button(); }

    FormFixture m_fixture;
    QList<Shown> m_shown;
};

void TestStress::init()
{
    m_shown.clear();
    QVERIFY(m_fixture.open(QStringLiteral("it_IT"), formfixture::recordInto(m_shown)));
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture.window()));
}

void TestStress::cleanup() { m_fixture.close(); }

void TestStress::megabyteTexts_data()
{
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("good");
    // A failure's message: its headline, then the caption of the field at fault.
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("caption");

    const QString overflow = QString::fromStdU16String(std::u16string(expected::kOverflow));
    const QString notANumber = QString::fromStdU16String(std::u16string(expected::kNotANumber));
    const QString velocity = captionOf(expected::kVelocityField);
    const QString weight = captionOf(expected::kWeightField);
    const qsizetype mega = 1 << 20;
    const QString digits(mega, u'9');
    QTest::newRow("velocity: a megabyte of digits")
        << digits << "1" << false << overflow << velocity;
    QTest::newRow("weight: a megabyte of digits") << "1" << digits << false << overflow << weight;
    QTest::newRow("velocity: a megabyte of letters")
        << QString(mega, u'x') << "1" << false << notANumber << velocity;
    QTest::newRow("weight: a megabyte of blanks")
        << "1" << QString(mega, u' ') << false << notANumber << weight;
    QTest::newRow("weight: a digit after a megabyte of zeros")
        << "1" << QStringLiteral("0,") + QString(mega, u'0') + u'1' << true << QString()
        << QString();
    QTest::newRow("velocity: a megabyte of grouped digits")
        << QStringLiteral("1") + QString(mega / 4, u'0').replace(u'0', QStringLiteral(".000"))
        << "1" << false << overflow << velocity;
}

void TestStress::megabyteTexts()
{
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(bool, good);
    QFETCH(QString, headline);
    QFETCH(QString, caption);

    field(expected::kVelocityField)->setText(velocity);
    field(expected::kWeightField)->setText(weight);
    const qint64 start = threadMilliseconds();
    button()->click();
    const qint64 ms = threadMilliseconds() - start;
    qInfo("the click took %lld ms of processor time", ms);
    QVERIFY2(ms < 1000,
             qPrintable(QStringLiteral("the click took %1 ms of processor time").arg(ms)));

    QCOMPARE(field(expected::kVelocityField)->text(), velocity); // nothing cut
    QCOMPARE(field(expected::kWeightField)->text(), weight);
    if (good) {
        QCOMPARE(m_shown, QList<Shown>{});
        QCOMPARE(result()->text(), QStringLiteral("0"));
        return;
    }
    QCOMPARE(m_shown.size(), 1);
    const QString lead = headline + QStringLiteral("\n\n") + caption + QStringLiteral(": ");
    QVERIFY2(m_shown[0].text.startsWith(lead), qPrintable(m_shown[0].text.left(300)));
    // What the text was, told in a sentence, not the text itself.
    const QString description = m_shown[0].text.mid(lead.size());
    QVERIFY2(description.size() < 200, qPrintable(description));
    QVERIFY(!description.contains(u'\n'));
    QCOMPARE(result()->text(), QString());
}

// Good and bad inputs in turn, through the real message box, dismissed each
// time: nothing accumulates, nothing stays open, the last good result shows.
void TestStress::tenThousandClicks()
{
    ui::qt::Form1Widget form; // the program's own message: a modal message box
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit *velocity = formfixture::field(form, expected::kVelocityField);
    QLineEdit *weight = formfixture::field(form, expected::kWeightField);
    QPushButton *button = formfixture::button(form);
    QLabel *display = formfixture::label(form, expected::kResultDisplay);

    int boxes = 0;
    QTimer dismiss;
    dismiss.setInterval(0);
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++boxes;
            box->done(QMessageBox::Ok);
        }
    });
    dismiss.start();

    struct Input
    {
        const char *velocity, *weight, *shown;
    };
    const Input inputs[] = {
        {"200", "0,5", "1,0193679"}, {"abc", "1", nullptr},      {"1E39", "1", nullptr},
        {"1E22", "1", nullptr},      {"", "", nullptr},          {"3", "19.620", "9"},
        {"1,5", "", nullptr},        {"-7", "2", "0,004994903"},
    };
    constexpr int kInputs = int(std::size(inputs));
    int failures = 0;
    size_t heapAfterWarmUp = 0;
    for (int i = 0; i < 10000; ++i) {
        const Input &in = inputs[i % kInputs];
        velocity->setText(QString::fromUtf8(in.velocity));
        weight->setText(QString::fromUtf8(in.weight));
        button->click();
        failures += in.shown == nullptr;
        if (in.shown)
            QCOMPARE(display->text(), QString::fromUtf8(in.shown));
        if (i == 999)
            heapAfterWarmUp = liveHeapBytes();
    }
    const qint64 growth = qint64(liveHeapBytes()) - qint64(heapAfterWarmUp);
    qInfo("live heap after 1000 clicks %zu bytes, growth over the next 9000: %lld bytes",
          heapAfterWarmUp, growth);
    QVERIFY2(growth < 64 * 1024, qPrintable(QString::number(growth)));
    QCOMPARE(boxes, failures);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(display->text(), QStringLiteral("0,004994903")); // the last click was good
}

QTEST_MAIN(TestStress)
#include "stress_test.moc"
