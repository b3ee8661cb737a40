#include "Form1Widget.h"

#include "Announcer.h"
#include "FailureText.h"
#include "KeyboardMenu.h"
#include "PalettedImage.h"
#include "PictureBox.h"
#include "QtStrings.h"
#include "ResultDisplay.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <limits>

namespace ui::qt {

namespace {

// The DPI the window is laid out at: Qt's pixels are 96 to the inch, and
// the desktop's text is the platform's default font, which a platform theme
// sets (the general font of qt6ct, KDE or LXQt).
int desktopLayoutDpi()
{
    const QFont desktop = QApplication::font();
    if (desktop.pointSizeF() > 0)
        return layoutDpi(kBaseDpi, desktop.pointSizeF());
    return layoutDpiForPixels(kBaseDpi, desktop.pixelSize()); // a font set in pixels
}

// The window's own face, which every control without a font of its own
// takes, at the size the table was drawn for (the Windows dialog font of
// its day), scaled as the layout is: the desktop's text size, not its face.
// Liberation Sans is metric-compatible with Arial; the package depends on
// it, and where it is missing fontconfig finds the nearest face itself.
constexpr double kWindowPoints = 7.75;
QFont windowFont(int dpi)
{
    QFont font;
    font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(kWindowPoints * dpi / kBaseDpi);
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

// The application's default font is the window's while the controls are
// made. A QLineEdit lays out its text in the default font as it is made,
// before it takes its parent's: the desktop's default there cost two font
// loads the window never shows (Sans Serif and the face standing in for
// it), a tenth of the work of VARDOSA's start.
class DefaultFontWhileMaking
{
public:
    explicit DefaultFontWhileMaking(const QFont &window) : m_desktop(QApplication::font())
    {
        QApplication::setFont(window);
    }
    ~DefaultFontWhileMaking() { QApplication::setFont(m_desktop); }
    DefaultFontWhileMaking(const DefaultFontWhileMaking &) = delete;
    DefaultFontWhileMaking &operator=(const DefaultFontWhileMaking &) = delete;

private:
    QFont m_desktop;
};

QRect pixelRect(const PixelBox &b)
{
    return QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

QWidget *makePicture(const ControlRow &, QWidget &window, int dpi)
{
    return new PictureBox(art::kPicturePixels, dpi, &window);
}

QWidget *makeField(const ControlRow &c, QWidget &window, int)
{
    auto *field = new QLineEdit(toQString(c.text), &window);
    // QLineEdit truncates at 32767 characters unless told otherwise.
    field->setMaxLength(
        form1Description().fieldMaxLength.value_or(std::numeric_limits<int>::max()));
    return field;
}

QWidget *makeLabel(const ControlRow &c, QWidget &window, int dpi)
{
    if (c.look == Look::ResultDisplay)
        return new ResultDisplay(resultFont(), dpi, &window);
    auto *label = new QLabel(toQString(c.text), &window);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrapsText(c));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget *makeButton(const ControlRow &c, QWidget &window, int)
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
using MakeControl = QWidget *(*)(const ControlRow &, QWidget &, int dpi);
constexpr std::array<MakeControl, 4> kMakers = {makePicture, makeField, makeLabel, makeButton};

// A field is named by its caption, which a screen reader announces with it
// as Windows does from the label before it; the result display is named by
// the result it shows, and its caption is read just before it. The picture,
// an image to a screen reader, is named by what it shows.
void nameForScreenReaders(QWidget &widget, const ControlRow &c)
{
    if (c.caption && c.kind == ControlKind::TextField)
        widget.setAccessibleName(toQString(row(*c.caption).text));
    if (c.kind == ControlKind::PictureBox)
        widget.setAccessibleName(toQString(form1Description().pictureName));
}

} // namespace

Form1Widget::Form1Widget(MessageShower showMessage, QWidget *parent)
    : QWidget(parent), m_showMessage(std::move(showMessage)), m_dpi(desktopLayoutDpi())
{
    const Form &form = form1Description();
    setWindowTitle(toQString(form.caption));
    const QSize size(twipsToPixels(form.clientWidth, m_dpi),
                     twipsToPixels(form.clientHeight, m_dpi));
    if (form.fixedSize)
        setFixedSize(size);
    else
        resize(size);
    setFont(windowFont(m_dpi));
    setWindowIcon(QIcon(QPixmap::fromImage(palettedImage(art::kIconPixels))));
    {
        const DefaultFontWhileMaking making(font());
        addControls();
    }
    m_announcer = new Announcer(this); // after the controls, where a reader walks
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
        QWidget *widget = kMakers[std::size_t(c.kind)](c, *this, m_dpi);
        widget->setObjectName(QLatin1String(c.name));
        QRect box = pixelRect(pixelBox(c, m_dpi));
        if (wrapsText(c))
            box.setBottom(labelBottom(id, widget->heightForWidth(box.width()), m_dpi) - 1);
        widget->setGeometry(box);
        nameForScreenReaders(*widget, c);
        if (c.kind == ControlKind::TextField)
            widget->installEventFilter(this); // for its menu from the keyboard
        m_controls[std::size_t(id)] = widget;
    }
}

// The rules, plain lines in the text colour, are drawn by the window: as
// widgets they would be frames to a screen reader, which reads them out.
void Form1Widget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const LineRow &l : form1Description().lines)
        painter.fillRect(pixelRect(ruleBox(l, m_dpi)), palette().windowText());
}

// A field's menu opened from the keyboard is the field's own, with its first
// enabled item highlighted; one opened with the mouse is left to the field.
bool Form1Widget::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || event->type() != QEvent::ContextMenu
        || static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
        return QWidget::eventFilter(watched, event);
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    highlightWhenShown(*menu);
    tellFocusWhenClosed(*menu);
    menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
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

// The result as it appears, wherever the focus is.
void Form1Widget::tellResult(std::u16string_view spoken) { m_announcer->tell(toQString(spoken)); }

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
