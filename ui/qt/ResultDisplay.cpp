#include "ResultDisplay.h"

#include "Form1.h"
#include "KeyboardMenu.h"
#include "QtStrings.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>

namespace ui::qt {

ResultDisplay::ResultDisplay(const QFont &font, int dpi, QWidget *parent)
    : QLabel(parent), m_font(font), m_dpi(dpi),
      m_copy(new QAction(toQString(form1Description().copyItem), this)), m_menu(new QMenu(this))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(wrapsText(row(ControlId::Result)));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // White on the grey window, like a field; the inset keeps the digits off its edges.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    // The result is there to be copied elsewhere; the display still never
    // takes the focus, as no label does.
    connect(m_copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(text()); });
    // One menu for the display's life: a screen reader knows a menu's item
    // by its action, and an action shown again in a new menu reads as
    // nothing.
    m_menu->addAction(m_copy);
    setResult(QString());
}

void ResultDisplay::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->exec(event->globalPos());
    tellFocusAfterMenu();
}

void ResultDisplay::openMenuFromKeyboard()
{
    // At the display's middle, as Windows places a menu the keyboard asked for.
    highlightWhenShown(*m_menu);
    m_menu->exec(mapToGlobal(rect().center()));
    tellFocusAfterMenu();
}

// Points at the layout's DPI are Qt's points at 96.
QFont ResultDisplay::fontAt(double points) const
{
    QFont font = m_font;
    font.setPointSizeF(points * m_dpi / kBaseDpi);
    return font;
}

void ResultDisplay::setResult(const QString &text)
{
    setText(text);
    // Qt's pixels are 96 to the inch, and it scales them for the screen
    // itself: the window is laid out at the desktop text's DPI alone.
    const ResultLayout layout = resultLayout(
        toView(text), m_dpi,
        [this](std::u16string_view shown, double pt) {
            return QFontMetricsF(fontAt(pt)).horizontalAdvance(toQString(shown));
        },
        [this](double pt) { return QFontMetricsF(fontAt(pt)).height(); });
    setFont(fontAt(layout.points));
    setContentsMargins(layout.left, layout.top, layout.right, layout.bottom);
    m_copy->setEnabled(canCopy(toView(text)));
}

} // namespace ui::qt
