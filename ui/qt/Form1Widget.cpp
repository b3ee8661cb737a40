#include "Form1Widget.h"

#include "FailureText.h"
#include "PictureBox.h"
#include "QtStrings.h"
#include "ResultDisplay.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <limits>

namespace ui::qt {

namespace {

// The artwork the build draws, compiled in as Qt resources under its file names.
constexpr char kIconResource[] = ":/vardosa.ico";
constexpr char kPictureResource[] = ":/picture.gif";

// The window's own font, which every control without a font of its own
// takes: the table's geometry was drawn for the Windows dialog font of its
// day, so it does not follow the desktop. Liberation Sans is
// metric-compatible with Arial.
constexpr double kWindowPoints = 7.75;
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(kWindowPoints);
    return font;
}

// Linux seldom has the result's Verdana. DejaVu Sans, drawn like it wide and
// open for the screen, stands in rather than whatever sans the desktop
// prefers.
QFont resultFont()
{
    const FontChoice &choice = form1Description().resultFont;
    QFont font;
    font.setFamilies({toQString(choice.family), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(choice.pointSize);
    return font;
}

QRect pixelRect(const ControlRow &c)
{
    const PixelBox b = pixelBox(c);
    return QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

QWidget *makePicture(const ControlRow &, QWidget &window)
{
    return new PictureBox(QLatin1String(kPictureResource), &window);
}

QWidget *makeField(const ControlRow &c, QWidget &window)
{
    auto *field = new QLineEdit(toQString(c.text), &window);
    // QLineEdit truncates at 32767 characters unless told otherwise.
    field->setMaxLength(
        form1Description().fieldMaxLength.value_or(std::numeric_limits<int>::max()));
    return field;
}

QWidget *makeLabel(const ControlRow &c, QWidget &window)
{
    if (c.look == Look::ResultDisplay)
        return new ResultDisplay(resultFont(), &window);
    auto *label = new QLabel(toQString(c.text), &window);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrapsText(c));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget *makeButton(const ControlRow &c, QWidget &window)
{
    auto *button = new QPushButton(toQString(c.text), &window);
    // Enter on the focused button presses it, as Space does. In a window
    // that is not a dialog nothing else makes a default button of it, so
    // Enter and Escape in a field still run nothing.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

// By ControlKind, in its order.
using MakeControl = QWidget *(*)(const ControlRow &, QWidget &);
constexpr std::array<MakeControl, 4> kMakers = {makePicture, makeField, makeLabel, makeButton};

// A field is named by its caption, which a screen reader announces with it
// as Windows does from the label before it; the result display is named by
// the result it shows, and its caption is read just before it.
void nameForScreenReaders(QWidget &widget, const ControlRow &c)
{
    if (c.caption && c.kind == ControlKind::TextField)
        widget.setAccessibleName(toQString(row(*c.caption).text));
}

} // namespace

Form1Widget::Form1Widget(MessageShower showMessage, QWidget *parent)
    : QWidget(parent), m_showMessage(std::move(showMessage))
{
    const Form &form = form1Description();
    setWindowTitle(toQString(form.caption));
    const QSize size(twipsToPixels(form.clientWidth), twipsToPixels(form.clientHeight));
    if (form.fixedSize)
        setFixedSize(size);
    else
        resize(size);
    setFont(windowFont());
    setWindowIcon(QIcon(QLatin1String(kIconResource)));
    addControls();
    addLines();
    chainFocus();
    // No exception may cross Qt's event loop, and the click lets none of its own out.
    connect(control<QPushButton>(ControlId::Calculate), &QPushButton::clicked, this,
            [this]() noexcept { ui::click(*this); });
}

void Form1Widget::addControls()
{
    // Created in reading order, which is what a screen reader walks; Tab
    // has an order of its own (chainFocus).
    for (ControlId id : readingOrder()) {
        const ControlRow &c = row(id);
        QWidget *widget = kMakers[std::size_t(c.kind)](c, *this);
        widget->setObjectName(QLatin1String(c.name));
        QRect box = pixelRect(c);
        if (wrapsText(c))
            box.setBottom(labelBottom(id, widget->heightForWidth(box.width()), kBaseDpi) - 1);
        widget->setGeometry(box);
        nameForScreenReaders(*widget, c);
        m_controls[std::size_t(id)] = widget;
    }
}

void Form1Widget::addLines()
{
    for (const LineRow &l : form1Description().lines) {
        auto *line = new QFrame(this);
        line->setObjectName(QLatin1String(l.name));
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        line->setLineWidth(1);
        const QPoint from(twipsToPixels(l.x1), twipsToPixels(l.y1));
        const QPoint to(twipsToPixels(l.x2), twipsToPixels(l.y2));
        line->setGeometry(QRect(from, to).normalized());
    }
}

void Form1Widget::chainFocus()
{
    const std::vector<ControlId> order = tabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(control(order[i - 1]), control(order[i]));
    control(firstFocus())->setFocus(Qt::OtherFocusReason);
}

std::optional<ControlId> Form1Widget::focusedControl() const
{
    const QWidget *focus = focusWidget();
    if (!focus)
        return std::nullopt;
    for (const ControlRow &c : form1Description().controls)
        if (m_controls[std::size_t(c.id)] == focus)
            return c.id;
    return std::nullopt;
}

// The context-menu key comes here from a control that has no menu of its
// own (the button), or from the window itself.
void Form1Widget::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() != QContextMenuEvent::Keyboard
        || keyboardMenuOwner(focusedControl()) != ControlId::Result) {
        event->ignore();
        return;
    }
    if (auto *display = control<ResultDisplay>(ControlId::Result))
        display->openMenuFromKeyboard();
}

// Shift+F10 asks for a context menu as the context-menu key does on
// Windows and in GNOME; Qt only maps the key. It reaches the window when the
// focused control does not take it, and goes back to that control as the
// key's own request would, so that a field opens its editing menu.
void Form1Widget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    QWidget *target = focusWidget() ? focusWidget() : this;
    const QPoint middle = target->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, middle, target->mapToGlobal(middle));
    QCoreApplication::sendEvent(target, &request);
}

// Qt's widgets read and show text without fail: these never throw. The core
// asks a field for its text and a label to show one, and nothing else.
std::u16string Form1Widget::readText(ControlId field)
{
    return control<QLineEdit>(field)->text().toStdU16String();
}

void Form1Widget::setText(ControlId label, std::u16string_view text)
{
    if (auto *display = control<ResultDisplay>(label))
        display->setResult(toQString(text));
    else
        control<QLabel>(label)->setText(toQString(text));
}

void Form1Widget::showMessage(std::u16string_view title, std::u16string_view text)
{
    m_showMessage(*this, toQString(title), toQString(text));
}

// While the window waits to be active again after a message box, the focus
// is the field's once it is.
void Form1Widget::focusAndSelect(ControlId field)
{
    if (auto *edit = control<QLineEdit>(field)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

// Orca, as Debian 12 has it, takes no announcement and ignores the text of a
// label without the focus; it speaks a change of the focused control's
// accessible description. A click leaves the focus on CALCOLA, so the result
// is told as CALCOLA's description, which the button then keeps, saying the
// last result when the user comes back to it. The same text again is told
// by the event alone, since the description does not change.
void Form1Widget::tellResult(std::u16string_view spoken)
{
    QWidget *button = control(ControlId::Calculate);
    const QString text = toQString(spoken);
    if (button->accessibleDescription() != text) {
        button->setAccessibleDescription(text);
        return;
    }
    QAccessibleEvent told(button, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&told);
}

void Form1Widget::messageBox(QWidget &window, const QString &title, const QString &text)
{
    const QMessageBox::Icon icon =
        kFailureSeverity == Severity::Warning ? QMessageBox::Warning : QMessageBox::Critical;
    QMessageBox box(icon, title, text, QMessageBox::Ok, &window);
    box.setTextFormat(Qt::PlainText); // the description quotes what the user typed
    box.exec();
    // The box took the activation from the window: it is asked back, not
    // left to a window manager, of which there may be none. Until the window
    // is active again the keys go nowhere, and a screen reader, which
    // announces the focused field by its caption only as the window
    // activates, says no more than its selected text.
    window.activateWindow();
}

} // namespace ui::qt
