// The Qt window as a user meets it: layout, focus, keys, clicks, menus and
// messages, against the hand-written table in form1_expected.h, and each
// toolkit operation the core drives it with.
#include "Application.h"
#include "FailureText.h"
#include "Form1Widget.h"
#include "form1_expected.h"
#include "formfixture.h"
#include "inkcentre.h"
#include "kgm.h"

#include <QAccessible>
#include <QApplication>
#include <QtMath>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <memory>

using calc::CalcFailure;
using formfixture::FormFixture;
using formfixture::Shown;
using ui::ControlId;

namespace formfixture {
char *toString(const Shown &shown) // how QCOMPARE prints one
{
    return QTest::toString(QString(shown.title + QStringLiteral(": ") + shown.text));
}
} // namespace formfixture

namespace {

QString qs(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

// The locale that writes numbers in `notation`.
QString localeFor(expected::Notation notation)
{
    return notation == expected::Notation::C ? QStringLiteral("C") : QStringLiteral("it_IT");
}

// The class the Qt build draws each kind of control with.
const char *qtClass(expected::Kind kind)
{
    switch (kind) {
    case expected::Kind::PictureBox:
        return "QLabel";
    case expected::Kind::TextField:
        return "QLineEdit";
    case expected::Kind::Label:
        return "QLabel";
    case expected::Kind::PushButton:
        return "QPushButton";
    }
    return "";
}

QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(nothing)");
}

// Runs `action`, which may open modal message boxes; each one is read, given
// to `inspect` if there is one, and dismissed with Enter, as a user would.
QList<Shown> runDismissingMessages(const std::function<void()> &action,
                                   const std::function<void(QMessageBox &)> &inspect = {})
{
    QList<Shown> shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown.append({box->windowTitle(), box->text()});
            if (inspect)
                inspect(*box);
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start();
    action();
    return shown;
}

// Runs `action`, which opens a popup menu (modal, or one that shows once the
// event loop runs, as a field's does), and gives the menu to `use` while it
// shows; whatever `use` leaves open is closed after it.
void runWithPopup(const std::function<void()> &action, const std::function<void(QMenu &)> &use)
{
    bool used = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || used)
            return;
        used = true;
        use(*menu);
        if (menu && menu->isVisible())
            menu->close();
    });
    poll.start();
    action();
    QTRY_VERIFY2_WITH_TIMEOUT(used, "no popup menu showed", 2000);
}

// A menu entry as the user reads it: no mnemonic marks, no shortcut after the tab.
QString entryText(const QAction *action)
{
    const QString text = action->text().section(u'\t', 0, 0);
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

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
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

// Records the accessible name of `widget` each time it shows.
class ShowRecorder : public QObject
{
public:
    ShowRecorder(QWidget &widget, QStringList &names) : m_names(names)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            m_names.append(static_cast<QWidget *>(watched)->accessibleName());
        return false;
    }

private:
    QStringList &m_names;
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The window as the table draws it.
    void window();
    void controls_data();
    void controls();
    void rules_data();
    void rules();
    void firstFocusAndEmptyFields();
    void tabOrder();
    void readingOrder();
    void accessibleNames_data();
    void accessibleNames();
    void resultIsToldAsItAppears();
    void followsALargerDesktopText_data();
    void followsALargerDesktopText();

    // Keys and clicks.
    void enterAndEscapeInAFieldRunNothing();
    void keysOnTheButton_data();
    void keysOnTheButton();
    void calculations_data();
    void calculations();
    void failures_data();
    void failures();
    void focusFollowsAnyShower();
    void displayChangesOnlyOnClick();
    void longTextKeptWhole();

    // Each toolkit operation does what it says, on the control its row names.
    void readTextReadsTheWholeField();
    void setTextShowsTheText();
    void focusAndSelectSelectsAll();
    void messageIsAPlainWarningOwnedByTheWindow();
    void controlsAreNotFoundByName();

    // The result display, the picture and the program's identity.
    void resultLooksLikeAField();
    void resultCanBeCopied();
    void keyboardOpensTheMenus_data();
    void keyboardOpensTheMenus();
    void resultAlwaysShownWhole_data();
    void resultAlwaysShownWhole();
    void shrunkResultKeepsItsLine();
    void captionsWrap_data();
    void captionsWrap();
    void qtTextsInItalian();
    void pictureAtNaturalSizeClipped();
    void windowIconIsTheProgramIcon();
    void applicationIdentity();

private:
    QLineEdit *field(const char *name) { return m_fixture.field(name); }
    QLabel *label(const char *name) { return m_fixture.label(name); }
    QPushButton *button() { return m_fixture.button(); }
    QList<Shown> click()
    {
        return runDismissingMessages([this] { QTest::mouseClick(button(), Qt::LeftButton); });
    }

    FormFixture m_fixture;
    ui::qt::Form1Widget *m_form = nullptr;
};

void TestForm1::init()
{
    QVERIFY(m_fixture.open(QStringLiteral("it_IT")));
    m_form = &m_fixture.window();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestForm1::cleanup()
{
    m_form = nullptr;
    m_fixture.close();
}

void TestForm1::window()
{
    const QSize size(expected::kClientWidth, expected::kClientHeight);
    QCOMPARE(m_form->windowTitle(), qs(expected::kCaption));
    QCOMPARE(m_form->size(), size);
    QCOMPARE(m_form->minimumSize(), size);
    QCOMPARE(m_form->maximumSize(), size);
}

void TestForm1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    for (const expected::Control &c : expected::kControls)
        QTest::newRow(c.name) << QString::fromLatin1(c.name) << QString::fromLatin1(qtClass(c.kind))
                              << QRect(c.x, c.y, c.width, c.height) << qs(c.text);
}

void TestForm1::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto *widget = m_form->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QVERIFY2(widget->inherits(qPrintable(className)), widget->metaObject()->className());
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

void TestForm1::rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // A rule covers the pixels at both its ends.
    for (const expected::Line &l : expected::kLines)
        QTest::newRow(l.name) << QString::fromLatin1(l.name)
                              << QRect(l.x1, l.y1, l.x2 - l.x1 + 1, l.y2 - l.y1 + 1);
}

// Drawn by the window in the text colour, one pixel thick, ends included;
// no widget stands for them, which a screen reader would read as a frame.
void TestForm1::rules()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QVERIFY(!m_form->findChild<QWidget *>(name));
    const QImage shot = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ink = m_form->palette().color(QPalette::WindowText).rgb();
    const QRgb paper = m_form->palette().color(QPalette::Window).rgb();
    for (int x = geometry.left(); x <= geometry.right(); ++x)
        QCOMPARE(shot.pixel(x, geometry.top()), ink);
    for (const QPoint &outside :
         {geometry.topLeft() - QPoint(1, 0), geometry.topRight() + QPoint(1, 0),
          geometry.topLeft() - QPoint(0, 1), geometry.bottomLeft() + QPoint(0, 1)})
        QCOMPARE(shot.pixel(outside), paper);
}

void TestForm1::firstFocusAndEmptyFields()
{
    QCOMPARE(focusedName(), QLatin1String(expected::kFirstFocus));
    QCOMPARE(field(expected::kVelocityField)->text(), QString());
    QCOMPARE(field(expected::kWeightField)->text(), QString());
    QCOMPARE(label(expected::kResultDisplay)->text(), QString());
}

// Twice round forwards from the first focus, then once round backwards.
void TestForm1::tabOrder()
{
    const auto &order = expected::kTabOrder;
    const std::size_t n = order.size();
    const std::size_t first = std::size_t(
        std::find_if(order.begin(), order.end(),
                     [](const char *name) { return qstrcmp(name, expected::kFirstFocus) == 0; })
        - order.begin());
    QVERIFY(first < n);
    for (std::size_t i = 1; i <= 2 * n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QLatin1String(order[(first + i) % n]));
    }
    for (std::size_t i = 1; i <= n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusedName(), QLatin1String(order[(first + n - i) % n]));
    }
}

// A screen reader walks the accessible tree, which Qt keeps in creation
// order: in Tab order, it read CALCOLA first and never the result.
void TestForm1::readingOrder()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form);
    QVERIFY(window);
    QStringList met;
    for (int i = 0; i < window->childCount(); ++i) {
        const QObject *object = window->child(i) ? window->child(i)->object() : nullptr;
        if (object && !object->objectName().isEmpty())
            met << object->objectName();
    }
    QStringList order;
    for (const char *name : expected::kReadingOrder)
        order << QString::fromLatin1(name);
    QCOMPARE(met, order);
}

void TestForm1::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    for (const expected::Captioned &c : expected::kCaptions)
        QTest::newRow(c.control) << QString::fromLatin1(c.control) << qs(c.caption);
    QTest::newRow("Picture1") << "Picture1" << qs(expected::kPictureName);
}

// A field is named by its caption; the display is named by the result it
// shows, which is what is read out, and has no description: its caption is
// read just before it, as on Windows.
void TestForm1::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    field(expected::kVelocityField)->setText(QStringLiteral("200"));
    field(expected::kWeightField)->setText(QStringLiteral("0,5"));
    QCOMPARE(click(), QList<Shown>{});

    auto *widget = m_form->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(read);
    if (qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(widget->accessibleName(), caption);
        QCOMPARE(read->text(QAccessible::Name), caption);
    } else if (name == QLatin1String("Picture1")) {
        QCOMPARE(read->role(), QAccessible::Graphic); // an image, said by what it shows
        QCOMPARE(read->text(QAccessible::Name), caption);
    } else {
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("1,0193679"));
        QCOMPARE(read->text(QAccessible::Description), QString());
    }
}

// A screen reader hears each result as it appears, wherever the focus is: a
// notification that shows once for every successful click, the same result
// again included, and never for a failure. (What Orca then says is in
// orca_test.py.)
void TestForm1::resultIsToldAsItAppears()
{
    QWidget *notification = nullptr;
    for (QWidget *child : m_form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(child);
        if (read && read->role() == QAccessible::Notification)
            notification = child;
    }
    QVERIFY(notification);
    QCOMPARE(notification->size(), QSize(0, 0)); // nothing to see
    QStringList told;
    ShowRecorder recorder(*notification, told);
    field(expected::kVelocityField)->setText(QStringLiteral("200"));
    field(expected::kWeightField)->setText(QStringLiteral("0,5"));
    QCOMPARE(click(), QList<Shown>{});
    QCOMPARE(click(), QList<Shown>{});
    field(expected::kWeightField)->setText(QStringLiteral("abc"));
    QCOMPARE(click().size(), 1);
    QCOMPARE(told,
             (QStringList{QStringLiteral("1,0193679 Kgm."), QStringLiteral("1,0193679 Kgm.")}));
}

void TestForm1::followsALargerDesktopText_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("scale");
    QTest::newRow("the default 9 pt: the table's own size") << 9.0 << 1.0;
    QTest::newRow("a smaller one: never below the table") << 7.0 << 1.0;
    QTest::newRow("12 pt, as a platform theme sets it") << 12.0 << 4 / 3.0;
    QTest::newRow("15 pt") << 15.0 << 5 / 3.0;
}

// The whole window grows with the desktop's text: its size, each control,
// the fonts and the picture, every caption whole and no two controls
// overlapping; its size stays fixed at that scale.
void TestForm1::followsALargerDesktopText()
{
    QFETCH(double, points);
    QFETCH(double, scale);
    const QFont desktop = QApplication::font();
    QFont larger = desktop;
    larger.setPointSizeF(points);
    QApplication::setFont(larger);
    ui::qt::Form1Widget window;
    QApplication::setFont(desktop);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QSize size(qRound(expected::kClientWidth * scale),
                     qRound(expected::kClientHeight * scale));
    QCOMPARE(window.size(), size);
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    QCOMPARE(window.font().pointSizeF(), m_form->font().pointSizeF() * scale);
    QList<QRect> boxes;
    for (const expected::Control &c : expected::kControls) {
        auto *widget = window.findChild<QWidget *>(QLatin1String(c.name));
        QVERIFY(widget);
        const QRect table(qRound(c.x * scale), qRound(c.y * scale), qRound(c.width * scale),
                          qRound(c.height * scale));
        QVERIFY2(std::abs(widget->x() - table.x()) <= 1 && std::abs(widget->y() - table.y()) <= 1
                     && std::abs(widget->width() - table.width()) <= 1,
                 c.name);
        QVERIFY2(window.rect().contains(widget->geometry()), c.name);
        for (const QRect &other : boxes)
            QVERIFY2(!other.intersects(widget->geometry()), c.name);
        boxes.append(widget->geometry());
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && !c.text.empty()) {
            const QRect needed = label->fontMetrics().boundingRect(
                label->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft, qs(c.text));
            QVERIFY2(label->contentsRect().contains(needed), c.name);
        }
    }
    window.setText(ControlId::Result, u"1,0193679");
    auto *result = window.findChild<QLabel *>(QLatin1String(expected::kResultDisplay));
    QCOMPARE(result->font().pointSizeF(), expected::kResultPoints * scale);
    auto *picture = window.findChild<QLabel *>(QStringLiteral("Picture1"));
    QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(),
             QSize(qRound(100 * scale), qRound(41 * scale)));
}

void TestForm1::enterAndEscapeInAFieldRunNothing()
{
    for (const char *name : {expected::kVelocityField, expected::kWeightField}) {
        QLineEdit *f = field(name);
        f->setFocus();
        QTest::keyClicks(f, QStringLiteral("200"));
    }
    for (const char *name : {expected::kVelocityField, expected::kWeightField}) {
        const QList<Shown> shown = runDismissingMessages([&] {
            QTest::keyClick(field(name), Qt::Key_Return);
            QTest::keyClick(field(name), Qt::Key_Enter);
            QTest::keyClick(field(name), Qt::Key_Escape);
            QTest::qWait(50);
        });
        QVERIFY(shown.isEmpty());
    }
    QCOMPARE(label(expected::kResultDisplay)->text(), QString());
    QCOMPARE(field(expected::kVelocityField)->text(), QStringLiteral("200"));
}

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
    field(expected::kVelocityField)->setText(QStringLiteral("200"));
    field(expected::kWeightField)->setText(QStringLiteral("0,5"));
    QCOMPARE(QApplication::focusWidget(), button());
    const QList<Shown> shown = runDismissingMessages([&] {
        QTest::keyClick(button(), Qt::Key(key));
        QTest::qWait(50);
    });
    QCOMPARE(shown, QList<Shown>{});
    QCOMPARE(label(expected::kResultDisplay)->text(),
             presses ? QStringLiteral("1,0193679") : QString());
    QCOMPARE(QApplication::focusWidget(), button());
}

void TestForm1::calculations_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("result");
    for (const expected::Calculation &c : expected::kCalculations)
        QTest::newRow(c.tag) << localeFor(c.notation) << qs(c.velocity) << qs(c.weight)
                             << qs(c.result);
}

void TestForm1::calculations()
{
    QFETCH(QString, locale);
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(QString, result);
    QVERIFY(pinLocale(locale));

    field(expected::kVelocityField)->setText(velocity);
    field(expected::kWeightField)->setText(weight);
    QCOMPARE(click(), QList<Shown>{});
    QCOMPARE(label(expected::kResultDisplay)->text(), result);
}

void TestForm1::failures_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("velocity");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused"); // after the message: the field at fault
    for (const expected::Failure &f : expected::kFailures)
        // No one field at fault: the focus stays on the button just clicked.
        QTest::newRow(f.tag) << localeFor(f.notation) << qs(f.velocity) << qs(f.weight)
                             << qs(f.headline) + QStringLiteral("\n\n") + qs(f.description)
                             << QString::fromLatin1(f.field ? f.field : "cmdcalcola");
}

void TestForm1::failures()
{
    QFETCH(QString, locale);
    QFETCH(QString, velocity);
    QFETCH(QString, weight);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QVERIFY(pinLocale(locale));

    // A first good click leaves a result that the failure must not touch.
    const bool c = locale == u"C";
    const QString earlier = c ? QStringLiteral("1.0193679") : QStringLiteral("1,0193679");
    field(expected::kVelocityField)->setText(QStringLiteral("200"));
    field(expected::kWeightField)->setText(c ? QStringLiteral("0.5") : QStringLiteral("0,5"));
    QCOMPARE(click(), QList<Shown>{});
    QCOMPARE(label(expected::kResultDisplay)->text(), earlier);

    field(expected::kVelocityField)->setText(velocity);
    field(expected::kWeightField)->setText(weight);
    QCOMPARE(click(), (QList<Shown>{{QStringLiteral("VARDOSA"), message}}));
    QCOMPARE(field(expected::kVelocityField)->text(), velocity);
    QCOMPARE(field(expected::kWeightField)->text(), weight);
    QCOMPARE(label(expected::kResultDisplay)->text(), earlier);
    QVERIFY(m_form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    m_form->activateWindow(); // as a window manager does once the box is gone
    QTRY_COMPARE(focusedName(), focused);
    // The whole text at fault is selected: what the user types replaces it.
    if (auto *f = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
        QCOMPARE(f->selectedText(), f->text());
        QTest::keyClicks(f, QStringLiteral("7"));
        QCOMPARE(f->text(), QStringLiteral("7"));
    }
}

// The focus goes to the field at fault whatever shows the message, here a
// shower that only records, and a failure of no field leaves it in place.
void TestForm1::focusFollowsAnyShower()
{
    QList<Shown> shown;
    ui::qt::Form1Widget form(formfixture::recordInto(shown));
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QLineEdit *velocity = formfixture::field(form, expected::kVelocityField);
    QLineEdit *weight = formfixture::field(form, expected::kWeightField);

    velocity->setText(QStringLiteral("200"));
    weight->setText(QStringLiteral("abc"));
    velocity->setFocus();
    formfixture::button(form)->click(); // as a shortcut would, without moving the focus
    QCOMPARE(shown.size(), 1);
    QCOMPARE(QApplication::focusWidget(), weight);
    QCOMPARE(weight->selectedText(), QStringLiteral("abc"));

    velocity->setText(QStringLiteral("1E22"));
    weight->setText(QStringLiteral("1"));
    formfixture::button(form)->click();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(QApplication::focusWidget(), weight);
}

void TestForm1::displayChangesOnlyOnClick()
{
    field(expected::kVelocityField)->setText(QStringLiteral("200"));
    field(expected::kWeightField)->setText(QStringLiteral("0,5"));
    click();
    field(expected::kVelocityField)->setFocus();
    QTest::keyClicks(field(expected::kVelocityField), QStringLiteral("0"));
    QCOMPARE(label(expected::kResultDisplay)->text(), QStringLiteral("1,0193679"));
    click();
    QCOMPARE(label(expected::kResultDisplay)->text(), QStringLiteral("101,9368"));
}

void TestForm1::longTextKeptWhole()
{
    const QString digits(100000, u'7');
    field(expected::kVelocityField)->setFocus();
    field(expected::kVelocityField)->insert(digits); // as a paste does
    field(expected::kWeightField)->setText(QStringLiteral("1"));
    QCOMPARE(field(expected::kVelocityField)->text().size(), digits.size());

    const QList<Shown> shown = click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].text.contains(QStringLiteral("(100000 caratteri)")));
    QVERIFY(shown[0].text.size() < 300);
    QCOMPARE(field(expected::kVelocityField)->text(), digits);
}

// Past QLineEdit's default limit of 32767, and a character of two UTF-16 units.
void TestForm1::readTextReadsTheWholeField()
{
    const QString text = QStringLiteral("1,5 \U0001F600 ") + QString(40000, u'9');
    field(expected::kWeightField)->setText(text);
    QCOMPARE(QString::fromStdU16String(m_form->readText(ControlId::Weight)), text);
    QCOMPARE(m_form->readText(ControlId::Velocity), std::u16string());
}

void TestForm1::setTextShowsTheText()
{
    m_form->setText(ControlId::Result, u"1,0193679");
    QCOMPARE(label(expected::kResultDisplay)->text(), QStringLiteral("1,0193679"));
    m_form->setText(ControlId::ResultUnit, u"\u00e8 <b>");
    QCOMPARE(label("Label4")->text(), QStringLiteral("\u00e8 <b>"));
    m_form->setText(ControlId::Result, u"");
    QCOMPARE(label(expected::kResultDisplay)->text(), QString());
}

void TestForm1::focusAndSelectSelectsAll()
{
    field(expected::kVelocityField)->setText(QStringLiteral("1,5"));
    QCOMPARE(QApplication::focusWidget(), button());
    m_form->focusAndSelect(ControlId::Velocity);
    QCOMPARE(QApplication::focusWidget(), field(expected::kVelocityField));
    QCOMPARE(field(expected::kVelocityField)->selectedText(), QStringLiteral("1,5"));
}

// The program's message: a modal warning box on the window, with one button,
// that shows what the user typed as typed, markup and all.
void TestForm1::messageIsAPlainWarningOwnedByTheWindow()
{
    bool inspected = false;
    const QList<Shown> shown = runDismissingMessages(
        [this] { m_form->showMessage(u"VARDOSA", u"il testo \u201c<b>1</b>\u201d"); },
        [&](QMessageBox &box) {
            inspected = true;
            QCOMPARE(box.icon(), QMessageBox::Warning);
            QCOMPARE(box.textFormat(), Qt::PlainText);
            QCOMPARE(box.parentWidget(), m_form);
            QVERIFY(box.isModal());
            QCOMPARE(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        });
    QVERIFY(inspected);
    QCOMPARE(shown, (QList<Shown>{{QStringLiteral("VARDOSA"),
                                   QStringLiteral("il testo \u201c<b>1</b>\u201d")}}));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The names are for the world outside; the window works with no name at all.
void TestForm1::controlsAreNotFoundByName()
{
    QLineEdit *velocity = field(expected::kVelocityField);
    QLineEdit *weight = field(expected::kWeightField);
    QLabel *result = label(expected::kResultDisplay);
    QPushButton *calculate = button();
    for (QWidget *child : m_form->findChildren<QWidget *>())
        child->setObjectName(QString());
    velocity->setText(QStringLiteral("200"));
    weight->setText(QStringLiteral("abc"));
    const QList<Shown> shown =
        runDismissingMessages([&] { QTest::mouseClick(calculate, Qt::LeftButton); });
    QCOMPARE(shown.size(), 1);
    m_form->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), weight);
    weight->setText(QStringLiteral("0,5"));
    QCOMPARE(runDismissingMessages([&] { QTest::mouseClick(calculate, Qt::LeftButton); }),
             QList<Shown>{});
    QCOMPARE(result->text(), QStringLiteral("1,0193679"));
}

void TestForm1::resultLooksLikeAField()
{
    QLabel *result = label(expected::kResultDisplay);
    m_form->setText(ControlId::Result, u"1,0193679");
    // Drawn in a field's colours: the background an empty field's inside has,
    // the digits in the colour a field's text has, and nothing of the window's grey.
    const QColor base = m_form->palette().color(QPalette::Base);
    const QColor ink = m_form->palette().color(QPalette::Text);
    // Else the pixels below could not tell them apart.
    QVERIFY(base != m_form->palette().color(QPalette::Window) && base.red() != ink.red());
    const QImage empty = field(expected::kVelocityField)->grab().toImage();
    QCOMPARE(empty.pixelColor(empty.rect().center()), base);
    const QImage shot = result->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int background = 0, inked = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor p = shot.pixelColor(x, y);
            // Antialiased edges blend the two colours; anything else is not a field's.
            const double t = double(p.red() - base.red()) / (ink.red() - base.red());
            const bool blend =
                t >= -0.01 && t <= 1.01
                && std::abs(base.green() + t * (ink.green() - base.green()) - p.green()) <= 2
                && std::abs(base.blue() + t * (ink.blue() - base.blue()) - p.blue()) <= 2;
            if (!blend)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not between %4 and %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(p.name(), base.name(), ink.name())));
            background += p == base;
            inked += p == ink;
        }
    QVERIFY(background > shot.width() * shot.height() / 2);
    QVERIFY(inked > 0);

    const QFont font = result->font();
    QCOMPARE(font.families().value(0), QStringLiteral("Verdana"));
    QCOMPARE(font.pointSizeF(), expected::kResultPoints);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    // Verdana, or the fallback the system really has.
    const QString used = QFontInfo(font).family();
    QVERIFY2(used == u"Verdana" || used == u"DejaVu Sans", qPrintable(used));
    // Every other control has the window's font.
    QCOMPARE(label("Label5")->font(), m_form->font());
    QCOMPARE(field(expected::kVelocityField)->font(), m_form->font());
    QCOMPARE(button()->font(), m_form->font());
}

// The result goes elsewhere through its context menu, "Copia", which copies
// it whole; the display never takes the focus for it.
void TestForm1::resultCanBeCopied()
{
    QLabel *result = label(expected::kResultDisplay);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    const auto rightClickResult = [&] {
        QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, result->geometry().center());
    };
    const auto nothingToCopy = [](QMenu &menu) {
        QCOMPARE(entryTexts(menu), QStringList{QStringLiteral("Copia")});
        QVERIFY(!menu.actions().constFirst()->isEnabled());
    };

    // Nothing shows yet: nothing to copy.
    runWithPopup(rightClickResult, nothingToCopy);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    m_form->setText(ControlId::Result, u"-3,4028235E+38"); // shrunk to fit
    runWithPopup(rightClickResult, [](QMenu &menu) {
        QCOMPARE(entryTexts(menu), QStringList{QStringLiteral("Copia")});
        QCOMPARE(menu.activeAction(), nullptr); // the mouse's menu starts on nothing
        QAction *copy = menu.actions().constFirst();
        QCOMPARE(copy->text(), qs(expected::kCopyItem));
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(copy).center());
    });
    QCOMPARE(clipboard->text(), QStringLiteral("-3,4028235E+38"));
    // The offscreen platform may leave no window active once a popup has
    // gone; a window manager gives the activation back, and with it the focus
    // the window kept, which the copy must not have moved.
    m_form->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), button());
    QCOMPARE(result->focusPolicy(), Qt::NoFocus);

    // Emptied again, it has nothing to copy again.
    m_form->setText(ControlId::Result, u"");
    runWithPopup(rightClickResult, nothingToCopy);
}

void TestForm1::keyboardOpensTheMenus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("menuOf");
    QTest::addColumn<bool>("shiftF10"); // else the context-menu key
    for (const expected::KeyboardMenu &k : expected::kKeyboardMenus) {
        for (bool shiftF10 : {false, true})
            QTest::addRow("%s, %s", k.focus, shiftF10 ? "Shift+F10" : "menu key")
                << QString::fromLatin1(k.focus) << QString::fromLatin1(k.menuOf) << shiftF10;
    }
}

// The keyboard reaches every menu: where a field has the focus its own, and
// elsewhere the result's, whose access key copies the result.
void TestForm1::keyboardOpensTheMenus()
{
    QFETCH(QString, focus);
    QFETCH(QString, menuOf);
    QFETCH(bool, shiftF10);
    m_form->setText(ControlId::Result, u"1,0193679");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    auto *start = m_form->findChild<QWidget *>(focus, Qt::FindDirectChildrenOnly);
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedName(), focus);

    const auto press = [&] {
        if (shiftF10) {
            QTest::keyClick(start, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // What the X11 platform makes of the key, which the offscreen one lacks.
            QContextMenuEvent key(QContextMenuEvent::Keyboard, start->rect().center(),
                                  start->mapToGlobal(start->rect().center()));
            QApplication::sendEvent(start, &key);
        }
    };
    const bool resultMenu = menuOf == QLatin1String(expected::kResultDisplay);
    runWithPopup(press, [&](QMenu &menu) {
        QVERIFY(menu.parentWidget());
        QCOMPARE(menu.parentWidget()->objectName(), menuOf);
        // It starts on its first enabled item, which a screen reader says.
        const QList<QAction *> actions = menu.actions();
        const auto first = std::find_if(actions.begin(), actions.end(), [](QAction *a) {
            return !a->isSeparator() && a->isVisible() && a->isEnabled();
        });
        QVERIFY(first != actions.end());
        QCOMPARE(menu.activeAction(), *first);
        if (resultMenu) {
            QCOMPARE(entryTexts(menu), QStringList{QStringLiteral("Copia")});
            QTest::keyClick(&menu, Qt::Key_Return); // chooses the highlighted item
        }
    });
    QCOMPARE(QGuiApplication::clipboard()->text(),
             resultMenu ? QStringLiteral("1,0193679") : QStringLiteral("before"));
    m_form->activateWindow();
    QTRY_COMPARE(focusedName(), focus);
}

void TestForm1::resultAlwaysShownWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("ordinary result at 14.25 pt") << "1,0193679" << false;
    QTest::newRow("longest result shrunk to fit") << "-3,4028235E+38" << true;
    QTest::newRow("back to 14.25 pt after a long one") << "200" << false;
}

// With the fonts this system really has.
void TestForm1::resultAlwaysShownWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, shrunk);
    QLabel *result = label(expected::kResultDisplay);
    m_form->setText(ControlId::Result, u"-3,4028235E+38");
    m_form->setText(ControlId::Result, text.toStdU16String());
    QCOMPARE(result->text(), text);
    const qreal size = result->font().pointSizeF();
    QCOMPARE(size < expected::kResultPoints, shrunk);
    if (!shrunk)
        QCOMPARE(size, expected::kResultPoints);
    QVERIFY(QFontMetricsF(result->font()).horizontalAdvance(text)
            <= result->contentsRect().width());
    QVERIFY(QFontMetricsF(result->font()).height() <= result->contentsRect().height());
    if (shrunk) { // the largest size that fits, in quarter points
        QFont bigger = result->font();
        bigger.setPointSizeF(size + 0.25);
        QVERIFY(QFontMetricsF(bigger).horizontalAdvance(text) > result->contentsRect().width());
    }
}

// The middle row of a text's ink in the display.
static double inkCentre(QLabel &display)
{
    const QImage shot = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return inkCentre(shot.height(), [&](int y) {
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                return true;
        return false;
    });
}

void TestForm1::shrunkResultKeepsItsLine()
{
    QLabel *result = label(expected::kResultDisplay);
    m_form->setText(ControlId::Result, u"1,0193679");
    const double full = inkCentre(*result);
    m_form->setText(ControlId::Result, u"-3,4028235E+38");
    QVERIFY(result->font().pointSizeF() < expected::kResultPoints); // else nothing is shown here
    const double shrunk = inkCentre(*result);
    QVERIFY2(
        full > 0 && std::abs(shrunk - full) <= 1,
        qPrintable(
            QStringLiteral("ink centred at row %1 at full size, %2 shrunk").arg(full).arg(shrunk)));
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
    const QRgb background = caption->palette().color(caption->backgroundRole()).rgb();
    QCOMPARE(linesOfInk(shot, background), lines);
    // The last column stays clear: no line runs out of the box.
    for (int y = 0; y < shot.height(); ++y)
        QCOMPARE(shot.pixel(shot.width() - 1, y), background);
}

// Qt's own texts speak Italian as the window does, whatever the desktop's
// language: here a field's context menu, for as long as the translator lives.
void TestForm1::qtTextsInItalian()
{
    QLineEdit *velocity = field(expected::kVelocityField);
    velocity->setText(QStringLiteral("200"));
    {
        QTranslator italian;
        QVERIFY(ui::qt::installItalianTranslation(italian));
        std::unique_ptr<QMenu> menu(velocity->createStandardContextMenu());
        QCOMPARE(entryTexts(*menu),
                 (QStringList{QStringLiteral("Annulla"), QStringLiteral("Rifai"),
                              QStringLiteral("Taglia"), QStringLiteral("Copia"),
                              QStringLiteral("Incolla"), QStringLiteral("Elimina"),
                              QStringLiteral("Seleziona tutto")}));
    }
    std::unique_ptr<QMenu> menu(velocity->createStandardContextMenu());
    QCOMPARE(entryTexts(*menu).value(0), QStringLiteral("Undo"));
}

// At its natural size from the top-left corner, clipped to the box, in the
// drawing made for the screen's pixel ratio: the suite runs at 1, and this
// test again at 1.5 and 2 (see CMakeLists.txt).
void TestForm1::pictureAtNaturalSizeClipped()
{
    QLabel *box = label("Picture1");
    const qreal ratio = box->devicePixelRatioF();
    const QString drawing = ratio == 2     ? QStringLiteral(":/picture@2x.gif")
                            : ratio == 1.5 ? QStringLiteral(":/picture@1.5x.gif")
                                           : QStringLiteral(":/picture.gif");
    QVERIFY2(ratio == 1 || ratio == 1.5 || ratio == 2, qPrintable(QString::number(ratio)));
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(drawing).convertToFormat(QImage::Format_ARGB32);
    // The box is 97 x 41 at 1: the picture, 100 wide, loses its rightmost columns.
    QCOMPARE(shot.size(), QSize(qCeil(97 * ratio), qCeil(41 * ratio)));
    QCOMPARE(picture.size(), QSize(qRound(100 * ratio), qCeil(41 * ratio)));
    const QRgb background = box->palette().color(box->backgroundRole()).rgb();
    int transparent = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const QRgb expected = qAlpha(p) == 0 ? background : (p | 0xff000000u);
            transparent += qAlpha(p) == 0;
            if (shot.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shot.pixel(x, y), 8, 16)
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
    ui::qt::describeApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("VARDOSA"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vardosa.VARDOSA"));
}

QTEST_MAIN(TestForm1)
#include "form1_test.moc"
