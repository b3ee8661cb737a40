// The window as a user meets it: layout, focus, keys, clicks and messages.
#include "Form1.h"
#include "Toolkit.h"
#include "Application.h"
#include "Calculate.h"
#include "kgm.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using calc::CalcFailure;

namespace {

// What a message box showed before it was dismissed with Enter.
struct Shown
{
    QString title, text;
    bool operator==(const Shown &) const = default;
};

char *toString(const Shown &shown) // how QCOMPARE prints one
{
    return QTest::toString(QString(shown.title + QStringLiteral(": ") + shown.text));
}

// Runs `action`, which may open modal message boxes; each one is read and
// dismissed with Enter, as a user would.
QList<Shown> runDismissingMessages(const std::function<void()> &action)
{
    QList<Shown> shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown.append({box->windowTitle(), box->text()});
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start();
    action();
    return shown;
}

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void rules();
    void startsEmptyWithFocusOnButton();
    void tabOrder();
    void enterAndEscapeInAFieldRunNothing();
    void goodClick_data();
    void goodClick();
    void failureKeepsEverything_data();
    void failureKeepsEverything();
    void displayChangesOnlyOnClick();
    void controlAccessFailures();
    void longTextKeptWhole();
    void resultLooksLikeAField();
    void resultAlwaysShownWhole_data();
    void resultAlwaysShownWhole();
    void accessibleNames();
    void pictureAtNaturalSizeClipped();
    void windowIconIsTheProgramIcon();
    void applicationIdentity();

private:
    QLineEdit *field(const char *name) { return m_form->findChild<QLineEdit *>(name); }
    QLabel *label(const char *name) { return m_form->findChild<QLabel *>(name); }
    QPushButton *button() { return m_form->findChild<QPushButton *>("cmdcalcola"); }
    QList<Shown> click() { return runDismissingMessages([this] { QTest::mouseClick(button(), Qt::LeftButton); }); }

    std::unique_ptr<ui::Form1> m_form;
};

void TestForm1::init()
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    m_form = std::make_unique<ui::Form1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestForm1::cleanup()
{
    m_form.reset();
    QLocale::setDefault(QLocale::c());
}

void TestForm1::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("VARDOSA"));
    QCOMPARE(m_form->size(), QSize(347, 216));
    QCOMPARE(m_form->minimumSize(), QSize(347, 216));
    QCOMPARE(m_form->maximumSize(), QSize(347, 216));
}

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("Picture1") << "Picture1" << "QLabel" << QRect(8, 8, 97, 41) << "";
    QTest::newRow("gradi1") << "gradi1" << "QLineEdit" << QRect(8, 64, 121, 25) << "";
    QTest::newRow("Label5") << "Label5" << "QLabel" << QRect(144, 64, 161, 25)
                            << "VELOCITA' DEL PROIETTILE IN MT./SEC.";
    QTest::newRow("centimetri2") << "centimetri2" << "QLineEdit" << QRect(8, 104, 121, 25) << "";
    QTest::newRow("Label1") << "Label1" << "QLabel" << QRect(144, 104, 169, 25)
                            << "PESO DEL PROIETTILE IN GRAMMI";
    QTest::newRow("Label3") << "Label3" << "QLabel" << QRect(8, 144, 313, 17)
                            << "VARDOSA ESPRESSA IN Kilogrametri";
    QTest::newRow("centimetri1") << "centimetri1" << "QLabel" << QRect(8, 168, 129, 25) << "";
    QTest::newRow("Label4") << "Label4" << "QLabel" << QRect(144, 176, 57, 17) << "Kgm.";
    QTest::newRow("cmdcalcola") << "cmdcalcola" << "QPushButton" << QRect(240, 168, 73, 41)
                                << "CALCOLA";
}

void TestForm1::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto *widget = m_form->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    if (auto *l = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(l->text(), text);
        QCOMPARE(l->focusPolicy(), Qt::NoFocus);
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QVERIFY(l->alignment() & Qt::AlignLeft);
        QVERIFY(l->alignment() & Qt::AlignTop);
        // Every caption fits its box whole at the window's font.
        const QRect needed = l->fontMetrics().boundingRect(l->contentsRect(),
                                                           Qt::TextWordWrap | Qt::AlignLeft, text);
        QVERIFY2(l->contentsRect().contains(needed), qPrintable(name));
    } else if (auto *f = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(f->text(), text);
    } else if (auto *b = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(b->text(), text);
    }
}

void TestForm1::rules()
{
    for (auto [name, y] : {std::pair{"Line1", 96}, std::pair{"Line2", 136}}) {
        auto *line = m_form->findChild<QFrame *>(name);
        QVERIFY(line);
        QCOMPARE(line->geometry(), QRect(8, y, 305, 1));
        QCOMPARE(line->frameShape(), QFrame::HLine);
    }
}

void TestForm1::startsEmptyWithFocusOnButton()
{
    QCOMPARE(field("gradi1")->text(), QString());
    QCOMPARE(field("centimetri2")->text(), QString());
    QCOMPARE(label("centimetri1")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), button());
}

void TestForm1::tabOrder()
{
    const QList<QWidget *> expected = {field("gradi1"), field("centimetri2"), button(),
                                       field("gradi1")};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), button());
}

void TestForm1::enterAndEscapeInAFieldRunNothing()
{
    QVERIFY(!button()->isDefault());
    QVERIFY(!button()->autoDefault());
    for (const char *name : {"gradi1", "centimetri2"}) {
        QLineEdit *f = field(name);
        f->setFocus();
        QTest::keyClicks(f, QStringLiteral("200"));
    }
    for (const char *name : {"gradi1", "centimetri2"}) {
        const QList<Shown> shown = runDismissingMessages([&] {
            QTest::keyClick(field(name), Qt::Key_Return);
            QTest::keyClick(field(name), Qt::Key_Enter);
            QTest::keyClick(field(name), Qt::Key_Escape);
            QTest::qWait(50);
        });
        QVERIFY(shown.isEmpty());
    }
    QCOMPARE(label("centimetri1")->text(), QString());
    QCOMPARE(field("gradi1")->text(), QStringLiteral("200"));
}

void TestForm1::goodClick_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("result");

    QTest::newRow("it_IT 200 m/s, 0,5 g") << "it_IT" << "200" << "0,5" << "1,0193679";
    QTest::newRow("it_IT -200 m/s, same energy") << "it_IT" << "-200" << "0,5" << "1,0193679";
    QTest::newRow("it_IT exactly 1") << "it_IT" << "1" << "19.620" << "1";
    QTest::newRow("C 200 m/s, 0.5 g") << "C" << "200" << "0.5" << "1.0193679";
    QTest::newRow("C zero velocity, negative weight") << "C" << "0" << "-3" << "-0";
}

void TestForm1::goodClick()
{
    QFETCH(QString, locale);
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(QString, result);
    QLocale::setDefault(locale == u"C" ? QLocale::c() : QLocale(locale));

    field("gradi1")->setText(velocity);
    field("centimetri2")->setText(weight);
    QCOMPARE(click(), QList<Shown>{});
    QCOMPARE(label("centimetri1")->text(), result);
}

void TestForm1::failureKeepsEverything_data()
{
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message");

    const QString notANumber = QStringLiteral("Valore non valido: serve un numero.\n\n");
    const QString overflow =
        QStringLiteral("Valore fuori intervallo: il numero supera i limiti del calcolo.\n\n");
    QTest::newRow("both empty: the velocity's failure")
        << "" << "" << notANumber + QStringLiteral("Il campo \u00e8 vuoto: manca un numero.");
    QTest::newRow("empty weight") << "200" << "" << notANumber + QStringLiteral("Il campo \u00e8 vuoto: manca un numero.");
    QTest::newRow("both wrong: the velocity's failure")
        << "abc" << "xyz" << notANumber + QStringLiteral("Il testo \u201cabc\u201d non \u00e8 un numero.");
    QTest::newRow("weight not a number")
        << "200" << "0.5" << notANumber + QStringLiteral("Il testo \u201c0.5\u201d non \u00e8 un numero.");
    QTest::newRow("typed beyond float range")
        << "1E39" << "1"
        << overflow + QStringLiteral("Il numero \u201c1E39\u201d \u00e8 fuori dall'intervallo dei "
                                     "numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38.");
    QTest::newRow("energy beyond float range")
        << "1E22" << "1"
        << overflow + QStringLiteral("L'energia per velocit\u00e0 1E+22 e peso 1 \u00e8 fuori "
                                     "dall'intervallo dei numeri rappresentabili, da "
                                     "-3,4028235E+38 a 3,4028235E+38.");
}

void TestForm1::failureKeepsEverything()
{
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(QString, message);

    // A first good click leaves a result that the failure must not touch.
    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    QCOMPARE(click(), QList<Shown>{});
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("1,0193679"));

    field("gradi1")->setText(velocity);
    field("centimetri2")->setText(weight);
    const QList<Shown> shown = click();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("VARDOSA"));
    QCOMPARE(shown[0].text, message);
    QCOMPARE(field("gradi1")->text(), velocity);
    QCOMPARE(field("centimetri2")->text(), weight);
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("1,0193679"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestForm1::displayChangesOnlyOnClick()
{
    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    click();
    field("gradi1")->setFocus();
    QTest::keyClicks(field("gradi1"), QStringLiteral("0"));
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("1,0193679"));
    click();
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("101,9368"));
}

void TestForm1::controlAccessFailures()
{
    // A control that is not there under its name, or is not of its kind.
    field("centimetri2")->setObjectName(QStringLiteral("renamed"));
    field("gradi1")->setText(QStringLiteral("200"));
    try {
        ui::calculate(*m_form);
        QFAIL("no failure");
    } catch (const CalcFailure &failure) {
        QCOMPARE(failure.kind(), CalcFailure::Kind::ControlAccess);
        QCOMPARE(failure.platformCode(), int(ui::ControlError::NoSuchControl));
        QCOMPARE(failure.control(), CalcFailure::Control::TextField);
        QCOMPARE(failure.operation(), CalcFailure::Operation::ReadText);
        QCOMPARE(QString::fromStdU16String(failure.description()),
                 QStringLiteral("Impossibile leggere il testo del campo di testo \u201ccentimetri2\u201d (codice 1)."));
    }
    try {
        ui::setText(*m_form, "gradi1", QStringLiteral("x"));
        QFAIL("no failure");
    } catch (const CalcFailure &failure) {
        QCOMPARE(failure.platformCode(), int(ui::ControlError::WrongKindOfControl));
        QCOMPARE(failure.control(), CalcFailure::Control::Label);
        QCOMPARE(failure.operation(), CalcFailure::Operation::SetText);
    }
    QCOMPARE(field("gradi1")->text(), QStringLiteral("200"));

    // Through the button, the failure is reported like any other.
    const QList<Shown> shown = click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.startsWith(QStringLiteral("Errore interno: ")));
    QCOMPARE(label("centimetri1")->text(), QString());
}

void TestForm1::longTextKeptWhole()
{
    const QString digits(100000, u'7');
    field("gradi1")->setFocus();
    field("gradi1")->insert(digits); // as a paste does
    field("centimetri2")->setText(QStringLiteral("1"));
    QCOMPARE(field("gradi1")->text().size(), digits.size());

    const QList<Shown> shown = click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains(QStringLiteral("(100000 caratteri)")));
    QVERIFY(shown[0].text.size() < 300);
    QCOMPARE(field("gradi1")->text(), digits);
}

void TestForm1::resultLooksLikeAField()
{
    QLabel *result = label("centimetri1");
    QCOMPARE(result->backgroundRole(), QPalette::Base);
    QCOMPARE(result->foregroundRole(), QPalette::Text);
    QVERIFY(result->autoFillBackground());
    const QFont font = result->font();
    QCOMPARE(font.families().value(0), QStringLiteral("Verdana"));
    QCOMPARE(font.pointSizeF(), 14.25);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    // Verdana, or the fallback the system really has.
    const QString used = QFontInfo(font).family();
    QVERIFY2(used == u"Verdana" || used == u"DejaVu Sans", qPrintable(used));
    // Every other control has the window's font.
    QCOMPARE(label("Label5")->font(), m_form->font());
    QCOMPARE(field("gradi1")->font(), m_form->font());
    QCOMPARE(button()->font(), m_form->font());
}

void TestForm1::resultAlwaysShownWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("ordinary result at 14.25 pt") << "1,0193679" << false;
    QTest::newRow("longest result shrunk to fit") << "-3,4028235E+38" << true;
    QTest::newRow("back to 14.25 pt after a long one") << "200" << false;
}

void TestForm1::resultAlwaysShownWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, shrunk);
    QLabel *result = label("centimetri1");
    ui::setText(*m_form, "centimetri1", QStringLiteral("-3,4028235E+38"));
    ui::setText(*m_form, "centimetri1", text);
    const qreal size = result->font().pointSizeF();
    QCOMPARE(size < 14.25, shrunk);
    QVERIFY(QFontMetricsF(result->font()).horizontalAdvance(text) <= result->contentsRect().width());
    QVERIFY(QFontMetricsF(result->font()).height() <= result->contentsRect().height());
    if (shrunk) { // the largest size that fits, in quarter points
        QFont bigger = result->font();
        bigger.setPointSizeF(size + 0.25);
        QVERIFY(QFontMetricsF(bigger).horizontalAdvance(text) > result->contentsRect().width());
    }
}

void TestForm1::accessibleNames()
{
    QCOMPARE(field("gradi1")->accessibleName(), label("Label5")->text());
    QCOMPARE(field("centimetri2")->accessibleName(), label("Label1")->text());
    QLabel *result = label("centimetri1");
    QCOMPARE(result->accessibleDescription(), label("Label3")->text());

    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    click();
    QAccessibleInterface *display = QAccessible::queryAccessibleInterface(result);
    QVERIFY(display);
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("1,0193679"));
    QCOMPARE(display->text(QAccessible::Description), label("Label3")->text());
}

void TestForm1::pictureAtNaturalSizeClipped()
{
    QLabel *box = label("Picture1");
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(97, 41));
    const QImage picture =
        QImage(QStringLiteral(":/picture.gif")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(100, 41)); // the box cuts its three rightmost columns
    const QRgb background = box->palette().color(box->backgroundRole()).rgb();
    int transparent = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const QRgb expected = qAlpha(p) == 0 ? background : (p | 0xff000000u);
            transparent += qAlpha(p) == 0;
            if (shot.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                     .arg(x).arg(y).arg(shot.pixel(x, y), 8, 16)
                                     .arg(expected, 8, 16)));
        }
    QVERIFY(transparent > 0); // the background really showed through somewhere
}

void TestForm1::windowIconIsTheProgramIcon()
{
    const QIcon icon = m_form->windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/vardosa.ico")).convertToFormat(QImage::Format_ARGB32));
}

void TestForm1::applicationIdentity()
{
    ui::describeApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("VARDOSA"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vardosa.VARDOSA"));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
