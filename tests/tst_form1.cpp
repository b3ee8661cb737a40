// The window as a user meets it: layout, focus, keys, clicks, menus and messages.
#include "Form1.h"
#include "Toolkit.h"
#include "Application.h"
#include "Calculate.h"
#include "formfixture.h"
#include "kgm.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using calc::CalcFailure;
using formfixture::FormFixture;

namespace {

// What a message box showed before it was dismissed with Enter.
struct Shown
{
    QString title, text;
    // Lets QCOMPARE compare whole lists of messages, title and text both, such as the result of
    // click() against an empty list.
    bool operator==(const Shown &) const = default;
};

// Argument-dependent lookup finds this, so it has to stay in the same namespace as Shown.
// QTest::toString allocates the array, and QCOMPARE deletes it after printing.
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
    // The timer can fire only while an event loop runs inside the action, such as the one of a
    // modal box. An action that expects no message therefore has to wait a little itself, or a box
    // that opens late would go unseen.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Title and text are copied before the key press, because the press closes the box and
            // its owner may destroy it at once.
            shown.append({box->windowTitle(), box->text()});
            // Return presses the default button, which ends the box's own event loop and lets the
            // action go on. If a second box follows, a later tick of the timer reads it in the
            // same way.
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start();
    action();
    // The list is in the order the boxes showed, and empty when none did.
    return shown;
}

// Runs `action`, which opens a popup menu, and gives the menu to `use` while it
// shows; whatever `use` leaves open is closed after it.
void runWithPopup(const std::function<void()> &action, const std::function<void(QMenu &)> &use)
{
    // Stays false when no popup ever showed, which fails the check at the end; otherwise the test
    // would pass without its menu checks having run.
    bool used = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Choosing an entry can close and delete the menu while `use` runs. The QPointer turns
        // null then, so the check after `use` does not touch a dead object.
        QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || used)
            return;
        // Set before `use` is called, since events handled inside `use` can fire the timer again
        // and would otherwise enter it a second time.
        used = true;
        use(*menu);
        if (menu && menu->isVisible())
            menu->close();
    });
    poll.start();
    action();
    // A failed check here leaves only this helper: the test is marked as failed, but its caller
    // runs on.
    QVERIFY2(used, "no popup menu showed");
}

// A menu entry as the user reads it: no mnemonic marks, no shortcut after the tab.
QString entryText(const QAction *action)
{
    // Qt keeps a shortcut hint in the text after a tab, so "&Copia\tCtrl+C" becomes "&Copia" here.
    const QString text = action->text().section(u'\t', 0, 0);
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the character after it as it is: "&Copia" gives "Copia" and
        // "A&&B" gives "A&B". An ampersand at the very end has nothing after it and is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The texts in menu order, disabled entries included. Separators are left out so that the expected
// lists name just what can be read.
QStringList entryTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            texts << entryText(action);
    return texts;
}

// The rows of `image` that hold ink, anything but `background`, grouped into
// the runs of consecutive rows that each line of text makes.
int linesOfInk(const QImage &image, QRgb background)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // One pixel is enough, so the scan of a row stops at the first that differs from the
        // background.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        // Counts a line only where an inked row follows a blank one: rows blank, ink, ink, blank,
        // ink make 2. Lines of text need at least one blank row between them to be told apart.
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

} // namespace

// Drives a real window through simulated mouse and key events and reads back what it shows. Qt
// Test calls init before each test function and each data row, and cleanup after it, so the tests
// share the fixture but work on a window opened for them. A click goes through a helper that also
// collects and dismisses the messages it causes. Most expected texts assume the Italian locale
// that init sets; a test that needs another sets it itself.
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
    void keysOnTheButton_data();
    void keysOnTheButton();
    void goodClick_data();
    void goodClick();
    void failureKeepsEverything_data();
    void failureKeepsEverything();
    void focusFollowsAnyReporter();
    void displayChangesOnlyOnClick();
    void controlAccessFailures();
    void longTextKeptWhole();
    void resultLooksLikeAField();
    void resultCanBeCopied();
    void captionsWrap_data();
    void captionsWrap();
    void qtTextsInItalian();
    void resultAlwaysShownWhole_data();
    void resultAlwaysShownWhole();
    void accessibleNames();
    void pictureAtNaturalSizeClipped();
    void windowIconIsTheProgramIcon();
    void applicationIdentity();

private:
    QLineEdit *field(const char *name) { return m_fixture.field(name); }
    QLabel *label(const char *name) { return m_fixture.label(name); }
    QPushButton *button() { return m_fixture.button(); }
    // Clicks CALCOLA with the mouse and returns the messages that came up, already dismissed. An
    // empty list means that the click reported nothing.
    QList<Shown> click() { return runDismissingMessages([this] { QTest::mouseClick(button(), Qt::LeftButton); }); }

    FormFixture m_fixture;
    // Borrowed from the fixture, which owns the window: valid from init until cleanup.
    ui::Form1 *m_form = nullptr;
};

// The Italian locale is what makes "0,5" a number in the tests below and puts a comma in the
// results. The wait is needed because QApplication::focusWidget() is null until the window is
// active, and most focus checks would fail on a slow desktop.
void TestForm1::init()
{
    QVERIFY(m_fixture.open(QStringLiteral("it_IT")));
    m_form = &m_fixture.window();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestForm1::cleanup()
{
    // Dropped before the fixture closes the window, so that the pointer does not outlive it.
    m_form = nullptr;
    m_fixture.close();
}

void TestForm1::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("VARDOSA"));
    // Size, minimum and maximum are all the same, which is what keeps the user from resizing the
    // window.
    QCOMPARE(m_form->size(), QSize(347, 216));
    QCOMPARE(m_form->minimumSize(), QSize(347, 216));
    QCOMPARE(m_form->maximumSize(), QSize(347, 216));
}

// One row per control, with its place in window coordinates and the text it starts with. The
// fields, the picture and the result start with no text.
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

    // Only direct children count: the geometry of a nested widget would be relative to its parent
    // and not to the window.
    auto *widget = m_form->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    // className() names the most derived class that has its own meta-object, so a subclass
    // declared with Q_OBJECT would not pass as a plain QLabel or QLineEdit.
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isVisible());
    if (auto *l = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(l->text(), text);
        QCOMPARE(l->focusPolicy(), Qt::NoFocus);
        // Plain text keeps a label from reading its content as markup, which Qt's automatic format
        // could do.
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QVERIFY(l->alignment() & Qt::AlignLeft);
        QVERIFY(l->alignment() & Qt::AlignTop);
        // Every caption fits its box whole at the window's font.
        const QRect needed = l->fontMetrics().boundingRect(l->contentsRect(),
                                                           Qt::TextWordWrap | Qt::AlignLeft, text);
        // contentsRect() leaves out frame and margins. Since the text wraps at its width, a
        // caption that is too long fails by its height, and a single word that is too wide fails
        // by its width.
        QVERIFY2(l->contentsRect().contains(needed), qPrintable(name));
    } else if (auto *f = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(f->text(), text);
    } else if (auto *b = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(b->text(), text);
    }
}

void TestForm1::rules()
{
    // Each rule lies in the gap between two rows of controls: the velocity field ends at 64 + 25 =
    // 89 and the weight field starts at 104, with Line1 at 96 between them; Line2 at 136 lies
    // between 129 and 144.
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
    // Other tests count on this start, among them the tab order and the keys on the button.
    QCOMPARE(QApplication::focusWidget(), button());
}

void TestForm1::tabOrder()
{
    // The focus starts on the button, so the first Tab already wraps round to the first field.
    // Four steps go once through the whole cycle and come back to where it began.
    const QList<QWidget *> expected = {field("gradi1"), field("centimetri2"), button(),
                                       field("gradi1")};
    for (QWidget *next : expected) {
        // The key goes to whatever has the focus now, as real typing does, so each step starts
        // from the one before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // From the first field, Shift+Tab has to wrap backwards to the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), button());
}

void TestForm1::enterAndEscapeInAFieldRunNothing()
{
    for (const char *name : {"gradi1", "centimetri2"}) {
        QLineEdit *f = field(name);
        f->setFocus();
        // Both fields get a valid number, so a calculation started by mistake would leave a result
        // in the display and not just an error message.
        QTest::keyClicks(f, QStringLiteral("200"));
    }
    for (const char *name : {"gradi1", "centimetri2"}) {
        const QList<Shown> shown = runDismissingMessages([&] {
            QTest::keyClick(field(name), Qt::Key_Return);
            QTest::keyClick(field(name), Qt::Key_Enter);
            QTest::keyClick(field(name), Qt::Key_Escape);
            // Gives the polling timer several ticks to catch a message that opens after the key
            // press has returned.
            QTest::qWait(50);
        });
        QVERIFY(shown.isEmpty());
    }
    QCOMPARE(label("centimetri1")->text(), QString());
    // Escape must not clear the field or undo the typing either.
    QCOMPARE(field("gradi1")->text(), QStringLiteral("200"));
}

// The key is stored as a plain int, a type that test data columns take without registration, and
// is cast back to Qt::Key in the test.
void TestForm1::keysOnTheButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

// The focus starts on CALCOLA: the keys that press a focused button press it.
void TestForm1::keysOnTheButton()
{
    QFETCH(int, key);
    QFETCH(bool, presses);
    // setText() leaves the focus alone, so it is still on the button when the key is sent.
    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    QCOMPARE(QApplication::focusWidget(), button());
    const QList<Shown> shown = runDismissingMessages([&] {
        QTest::keyClick(button(), Qt::Key(key));
        QTest::qWait(50);
    });
    QCOMPARE(shown, QList<Shown>{});
    // 200 * 200 * 0,5 / 19620 is 20000 / 19620, about 1,0193679. The display stays empty for a key
    // that does not press the button.
    QCOMPARE(label("centimetri1")->text(), presses ? QStringLiteral("1,0193679") : QString());
    QCOMPARE(QApplication::focusWidget(), button());
}

// Each row gives the text typed and the text shown, both written in the row's locale: the decimal
// mark differs between the it_IT and C rows on the way in and on the way out.
void TestForm1::goodClick_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("result");

    QTest::newRow("it_IT 200 m/s, 0,5 g") << "it_IT" << "200" << "0,5" << "1,0193679";
    QTest::newRow("it_IT -200 m/s, same energy") << "it_IT" << "-200" << "0,5" << "1,0193679";
    // In Italian the point groups thousands, so "19.620" is 19620, and 1 * 1 * 19620 / 19620 is
    // exactly 1, shown without decimals.
    QTest::newRow("it_IT exactly 1") << "it_IT" << "1" << "19.620" << "1";
    QTest::newRow("C 200 m/s, 0.5 g") << "C" << "200" << "0.5" << "1.0193679";
    // 0 * 0 * -3 is a negative zero in floating point. Its sign survives the division and the
    // display shows it.
    QTest::newRow("C zero velocity, negative weight") << "C" << "0" << "-3" << "-0";
}

void TestForm1::goodClick()
{
    QFETCH(QString, locale);
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(QString, result);
    // The window was opened under it_IT, so a C row passes only if the click uses the locale in
    // force at that moment.
    QVERIFY(formfixture::pinLocale(locale));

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
    QTest::addColumn<QString>("focused"); // after the report: the field at fault

    // A message is built from a heading for the kind of failure, the caption of the field at
    // fault, and the detail. The captions here are the same texts as those of Label5 and Label1.
    const QString velocityField = QStringLiteral("VELOCITA' DEL PROIETTILE IN MT./SEC.: ");
    const QString weightField = QStringLiteral("PESO DEL PROIETTILE IN GRAMMI: ");
    const QString notANumber = QStringLiteral("Valore non valido: serve un numero.\n\n");
    const QString overflow =
        QStringLiteral("Valore fuori intervallo: il numero supera i limiti del calcolo.\n\n");
    // The velocity is checked before the weight, so two bad fields give one message, about the
    // velocity.
    QTest::newRow("both empty: the velocity's failure")
        << "" << "" << notANumber + velocityField + QStringLiteral("il campo \u00e8 vuoto.")
        << "gradi1";
    QTest::newRow("empty weight")
        << "200" << "" << notANumber + weightField + QStringLiteral("il campo \u00e8 vuoto.")
        << "centimetri2";
    QTest::newRow("both wrong: the velocity's failure")
        << "abc" << "xyz"
        << notANumber + velocityField + QStringLiteral("il testo \u201cabc\u201d non \u00e8 un numero.")
        << "gradi1";
    // The point is legal in Italian only as a thousands mark: "19.620" is a number, but "0.5" has
    // a single digit after the point and is refused. This case gets a longer message with a hint.
    QTest::newRow("weight with the other decimal mark")
        << "200" << "0.5"
        << notANumber + weightField
               + QStringLiteral("il testo \u201c0.5\u201d non \u00e8 un numero: i decimali si "
                                "separano con la virgola, come in 0,5.")
        << "centimetri2";
    // 1E39 is above the largest float, about 3,4E+38, so the text fails on its own before any
    // energy is computed, and its field is at fault.
    QTest::newRow("typed beyond float range")
        << "1E39" << "1"
        << overflow + velocityField
               + QStringLiteral("il numero \u201c1E39\u201d \u00e8 fuori dall'intervallo dei "
                                "numeri rappresentabili, da -3,4028235E+38 a 3,4028235E+38.")
        << "gradi1";
    // No one field is at fault: the focus stays on the button just clicked.
    QTest::newRow("energy beyond float range")
        << "1E22" << "1"
        << overflow + QStringLiteral("L'energia per velocit\u00e0 1E+22 e peso 1 \u00e8 fuori "
                                     "dall'intervallo dei numeri rappresentabili, da "
                                     "-3,4028235E+38 a 3,4028235E+38.")
        << "cmdcalcola";
}

void TestForm1::failureKeepsEverything()
{
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    // A first good click leaves a result that the failure must not touch.
    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    QCOMPARE(click(), QList<Shown>{});
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("1,0193679"));

    field("gradi1")->setText(velocity);
    field("centimetri2")->setText(weight);
    const QList<Shown> shown = click();
    // Checked before shown[0] is read: a failed QCOMPARE leaves the test, so the index is never
    // out of range.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QStringLiteral("VARDOSA"));
    QCOMPARE(shown[0].text, message);
    QCOMPARE(field("gradi1")->text(), velocity);
    QCOMPARE(field("centimetri2")->text(), weight);
    // The old result stays, even though it no longer belongs to the values now in the fields.
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("1,0193679"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    QWidget *expected = m_form->findChild<QWidget *>(focused);
    QVERIFY(expected);
    m_form->activateWindow(); // as a window manager does once the box is gone
    // Activation arrives through the event loop, and until then no widget has the focus, so the
    // comparison is retried until it holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    // The whole text at fault is selected: what the user types replaces it.
    if (auto *f = qobject_cast<QLineEdit *>(expected)) {
        // For an empty field both texts are empty and this holds by itself; the typing below still
        // shows that the field takes input.
        QCOMPARE(f->selectedText(), f->text());
        QTest::keyClicks(f, QStringLiteral("7"));
        QCOMPARE(f->text(), QStringLiteral("7"));
    }
}

// The focus goes to the field at fault whatever reports the failure, here a
// reporter that only records, and a failure of no field leaves it in place.
void TestForm1::focusFollowsAnyReporter()
{
    // Declared before the form, because the reporter keeps a reference to it and must not outlive
    // it.
    int reports = 0;
    // A second window beside the fixture's. The focus belongs to the application as a whole, so
    // this window has to become active before the checks mean anything.
    ui::Form1 form([&](QWidget &, const CalcFailure &) { ++reports; });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *velocity = formfixture::field(form, "gradi1");
    QLineEdit *weight = formfixture::field(form, "centimetri2");

    velocity->setText(QStringLiteral("200"));
    weight->setText(QStringLiteral("abc"));
    // The focus is put on the field that is right, so it can reach the weight only if the failure
    // moves it there.
    velocity->setFocus();
    formfixture::button(form)->click(); // as a shortcut would, without moving the focus
    QCOMPARE(reports, 1);
    QCOMPARE(QApplication::focusWidget(), weight);
    QCOMPARE(weight->selectedText(), QStringLiteral("abc"));

    // Both texts are valid, but 1E22 squared is 1E44, and divided by 19620 that is about 5,1E+39,
    // beyond the float range. The fault lies in the pair and not in one field.
    velocity->setText(QStringLiteral("1E22"));
    weight->setText(QStringLiteral("1"));
    formfixture::button(form)->click();
    QCOMPARE(reports, 2);
    // The focus is still where the first failure put it, neither on the velocity nor on the
    // button.
    QCOMPARE(QApplication::focusWidget(), weight);
}

void TestForm1::displayChangesOnlyOnClick()
{
    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    click();
    field("gradi1")->setFocus();
    // setText() left the cursor at the end, so the typed 0 makes 2000 out of 200.
    QTest::keyClicks(field("gradi1"), QStringLiteral("0"));
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("1,0193679"));
    click();
    // Ten times the velocity gives a hundred times the energy: 2000 * 2000 * 0,5 / 19620 is about
    // 101,9368.
    QCOMPARE(label("centimetri1")->text(), QStringLiteral("101,9368"));
}

void TestForm1::controlAccessFailures()
{
    // A control that is not there under its name, or is not of its kind.
    field("centimetri2")->setObjectName(QStringLiteral("renamed"));
    // A good velocity, so the missing weight field is the only thing left to fail.
    field("gradi1")->setText(QStringLiteral("200"));
    try {
        // Called directly and not through the button, so that the exception reaches the test and
        // its parts can be compared one by one.
        ui::calculate(*m_form);
        QFAIL("no failure");
    } catch (const CalcFailure &failure) {
        QCOMPARE(failure.kind(), CalcFailure::Kind::ControlAccess);
        QCOMPARE(failure.platformCode(), int(ui::ControlError::NoSuchControl));
        QCOMPARE(failure.control(), CalcFailure::Control::TextField);
        QCOMPARE(failure.operation(), CalcFailure::Operation::ReadText);
        // The message gives the name that was looked for, not the one the control has now.
        QCOMPARE(QString::fromStdU16String(failure.description()),
                 QStringLiteral("Impossibile leggere il testo del campo di testo \u201ccentimetri2\u201d (codice 1)."));
    }
    try {
        // gradi1 exists but is a text field, while ui::setText writes to labels: the name is found
        // and the kind is wrong.
        ui::setText(*m_form, "gradi1", QStringLiteral("x"));
        QFAIL("no failure");
    } catch (const CalcFailure &failure) {
        QCOMPARE(failure.platformCode(), int(ui::ControlError::WrongKindOfControl));
        QCOMPARE(failure.control(), CalcFailure::Control::Label);
        QCOMPARE(failure.operation(), CalcFailure::Operation::SetText);
    }
    // The refused call must not have written its "x" into the field.
    QCOMPARE(field("gradi1")->text(), QStringLiteral("200"));

    // Through the button, the failure is reported like any other.
    const QList<Shown> shown = click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.startsWith(QStringLiteral("Errore interno: ")));
    // No calculation succeeded in this test, so the display is as empty as at the start.
    QCOMPARE(label("centimetri1")->text(), QString());
}

void TestForm1::longTextKeptWhole()
{
    // Far more than the 32767 characters a QLineEdit accepts by default. With that limit in place
    // the text would be cut without notice, and a different number would be calculated.
    const QString digits(100000, u'7');
    field("gradi1")->setFocus();
    field("gradi1")->insert(digits); // as a paste does
    field("centimetri2")->setText(QStringLiteral("1"));
    QCOMPARE(field("gradi1")->text().size(), digits.size());

    const QList<Shown> shown = click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains(QStringLiteral("(100000 caratteri)")));
    // The message states how long the text is and does not quote it whole, which keeps the box
    // readable.
    QVERIFY(shown[0].text.size() < 300);
    QCOMPARE(field("gradi1")->text(), digits);
}

void TestForm1::resultLooksLikeAField()
{
    QLabel *result = label("centimetri1");
    // Written straight to the display: this test is about its looks and needs no calculation.
    ui::setText(*m_form, "centimetri1", QStringLiteral("1,0193679"));
    // Drawn in a field's colours: the background an empty field's inside has,
    // the digits in the colour a field's text has, and nothing of the window's grey.
    const QColor base = m_form->palette().color(QPalette::Base);
    const QColor ink = m_form->palette().color(QPalette::Text);
    // Else the pixels below could not tell them apart.
    QVERIFY(base != m_form->palette().color(QPalette::Window) && base.red() != ink.red());
    // The field is still empty, so the pixel at its centre is background and not part of a digit.
    const QImage empty = field("gradi1")->grab().toImage();
    QCOMPARE(empty.pixelColor(empty.rect().center()), base);
    const QImage shot = result->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int background = 0, inked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            // Antialiased edges blend the two colours; anything else is not a field's.
            const double t = double(p.red() - base.red()) / (ink.red() - base.red());
            // t is how far the pixel's red lies on the way from background to ink; green and blue
            // must lie equally far, give or take 2 for rounding. With white 255 and black 0, a red
            // of 102 gives t = 0.6 and asks for 102 in green and blue as well. A grey window
            // background or a tinted edge fails.
            const bool blend = t >= -0.01 && t <= 1.01
                && std::abs(base.green() + t * (ink.green() - base.green()) - p.green()) <= 2
                && std::abs(base.blue() + t * (ink.blue() - base.blue()) - p.blue()) <= 2;
            if (!blend)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not between %4 and %5")
                                     .arg(x).arg(y).arg(p.name(), base.name(), ink.name())));
            background += p == base;
            inked += p == ink;
        }
    // The blend test alone would also accept a box without digits or one filled with ink. More
    // than half must be pure background, and at least one pixel pure ink.
    QVERIFY(background > shot.width() * shot.height() / 2);
    QVERIFY(inked > 0);

    const QFont font = result->font();
    // value(0) gives an empty string for an empty list, so a font without a family fails the
    // comparison and does not crash the test.
    QCOMPARE(font.families().value(0), QStringLiteral("Verdana"));
    QCOMPARE(font.pointSizeF(), 14.25);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    // Verdana, or the fallback the system really has.
    const QString used = QFontInfo(font).family();
    // font() tells what was asked for; QFontInfo tells what the system really uses, which is
    // another family where Verdana is not installed.
    QVERIFY2(used == u"Verdana" || used == u"DejaVu Sans", qPrintable(used));
    // Every other control has the window's font.
    QCOMPARE(label("Label5")->font(), m_form->font());
    QCOMPARE(field("gradi1")->font(), m_form->font());
    QCOMPARE(button()->font(), m_form->font());
}

// The result goes elsewhere through its context menu, "Copia", which copies
// it whole; the display never takes the focus for it.
void TestForm1::resultCanBeCopied()
{
    QLabel *result = label("centimetri1");
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A known text on the clipboard, so the checks can tell a copy from no copy.
    clipboard->setText(QStringLiteral("before"));
    const auto rightClickResult = [&] {
        // Sent to the native window and not to the label, so that Qt finds the widget under the
        // pointer and raises the context menu as for a real click. The label is a direct child, so
        // its geometry is already in window coordinates.
        QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {},
                          result->geometry().center());
    };

    // Nothing shows yet: nothing to copy.
    runWithPopup(rightClickResult, [](QMenu &menu) {
        QCOMPARE(entryTexts(menu), QStringList{QStringLiteral("Copia")});
        // The entry stays in the menu but is disabled while the display is empty.
        QVERIFY(!menu.actions().constFirst()->isEnabled());
    });
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    ui::setText(*m_form, "centimetri1", QStringLiteral("-3,4028235E+38")); // shrunk to fit
    runWithPopup(rightClickResult, [](QMenu &menu) {
        QCOMPARE(entryTexts(menu), QStringList{QStringLiteral("Copia")});
        QAction *copy = menu.actions().constFirst();
        QVERIFY(copy->isEnabled());
        // The second menu is used through a real click on the entry, at a position in the menu's
        // own coordinates.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(copy).center());
    });
    QCOMPARE(clipboard->text(), QStringLiteral("-3,4028235E+38"));
    // Neither the right click nor the menu may have taken the focus from the button for good.
    QCOMPARE(QApplication::focusWidget(), button());
    QCOMPARE(result->focusPolicy(), Qt::NoFocus);
}

void TestForm1::captionsWrap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::newRow("velocity caption, two lines") << "Label5" << 2;
    QTest::newRow("weight caption, one line") << "Label1" << 1;
    QTest::newRow("result caption, one line") << "Label3" << 1;
}

// A caption longer than its box breaks between words onto a line below,
// inside the box; one that fits stays on one line.
void TestForm1::captionsWrap()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    QLabel *caption = m_form->findChild<QLabel *>(name);
    const QImage shot = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // rgb() sets alpha to fully opaque, as pixel() does for an RGB32 image, so the two values can
    // be compared directly.
    const QRgb background = caption->palette().color(caption->backgroundRole()).rgb();
    QCOMPARE(linesOfInk(shot, background), lines);
    // The last column stays clear: no line runs out of the box.
    for (int y = 0; y < shot.height(); ++y)
        QCOMPARE(shot.pixel(shot.width() - 1, y), background);
}

// Qt's own texts speak Italian as the window does, whatever the desktop's
// language: here a field's context menu, after the program's start-up call.
void TestForm1::qtTextsInItalian()
{
    // Has to come before the menu is made, since its entries are translated at that moment.
    QVERIFY(ui::loadItalianTranslation());
    QLineEdit *velocity = field("gradi1");
    velocity->setText(QStringLiteral("200"));
    // createStandardContextMenu() hands the menu over to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(velocity->createStandardContextMenu());
    QCOMPARE(entryTexts(*menu),
             (QStringList{QStringLiteral("Annulla"), QStringLiteral("Rifai"),
                          QStringLiteral("Taglia"), QStringLiteral("Copia"),
                          QStringLiteral("Incolla"), QStringLiteral("Elimina"),
                          QStringLiteral("Seleziona tutto")}));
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
    // Each row starts from a display that has already shrunk. The short texts then show that the
    // font grows back and does not stay at the size the last text needed.
    ui::setText(*m_form, "centimetri1", QStringLiteral("-3,4028235E+38"));
    ui::setText(*m_form, "centimetri1", text);
    const qreal size = result->font().pointSizeF();
    QCOMPARE(size < 14.25, shrunk);
    QVERIFY(QFontMetricsF(result->font()).horizontalAdvance(text) <= result->contentsRect().width());
    QVERIFY(QFontMetricsF(result->font()).height() <= result->contentsRect().height());
    if (shrunk) { // the largest size that fits, in quarter points
        QFont bigger = result->font();
        // One step of a quarter point more must be too wide. This rules out a font that fits only
        // because it was made much smaller than needed.
        bigger.setPointSizeF(size + 0.25);
        QVERIFY(QFontMetricsF(bigger).horizontalAdvance(text) > result->contentsRect().width());
    }
}

void TestForm1::accessibleNames()
{
    // The names are compared with the visible captions, so a caption changed alone makes this
    // fail.
    QCOMPARE(field("gradi1")->accessibleName(), label("Label5")->text());
    QCOMPARE(field("centimetri2")->accessibleName(), label("Label1")->text());
    QLabel *result = label("centimetri1");
    QCOMPARE(result->accessibleDescription(), label("Label3")->text());

    field("gradi1")->setText(QStringLiteral("200"));
    field("centimetri2")->setText(QStringLiteral("0,5"));
    click();
    // Qt owns the interface and keeps it in its cache, so it is not deleted here.
    QAccessibleInterface *display = QAccessible::queryAccessibleInterface(result);
    QVERIFY(display);
    // A screen reader has to read out the result itself. A fixed accessible name on the label
    // would hide it, so the caption goes into the description.
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("1,0193679"));
    QCOMPARE(display->text(QAccessible::Description), label("Label3")->text());
}

void TestForm1::pictureAtNaturalSizeClipped()
{
    QLabel *box = label("Picture1");
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The loops below use this size as their bounds, and it must not exceed the picture's 100 by
    // 41, or they would read outside it.
    QCOMPARE(shot.size(), QSize(97, 41));
    const QImage picture =
        QImage(QStringLiteral(":/picture.gif")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(100, 41)); // the box cuts its three rightmost columns
    const QRgb background = box->palette().color(box->backgroundRole()).rgb();
    int transparent = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // A GIF pixel is either fully transparent or opaque, so no blending is needed: the box
            // shows its own background or the picture's colour, pixel for pixel and without
            // scaling.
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
    // Both sides are brought to one format first, so that a difference in storage alone does not
    // make equal pictures unequal.
    QCOMPARE(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/vardosa.ico")).convertToFormat(QImage::Format_ARGB32));
}

void TestForm1::applicationIdentity()
{
    // Called here because the test has its own main function, which sets none of these values.
    ui::describeApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("VARDOSA"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vardosa.VARDOSA"));
}

// Creates the QApplication that widgets need before it runs the tests.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
