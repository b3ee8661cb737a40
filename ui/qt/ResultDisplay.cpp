#include "ResultDisplay.h"

#include "Form1.h"
#include "QtStrings.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>

namespace ui::qt {

ResultDisplay::ResultDisplay(const QFont &font, QWidget *parent)
    : QLabel(parent), m_font(font), m_copy(new QAction(toQString(form1Description().copyItem), this)),
      m_menu(new QMenu(this))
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
}

void ResultDisplay::openMenuFromKeyboard()
{
    // At the display's middle, as Windows places a menu the keyboard asked for.
    m_menu->exec(mapToGlobal(rect().center()));
}

QFont ResultDisplay::fontAt(double points) const
{
    QFont font = m_font;
    font.setPointSizeF(points);
    return font;
}

void ResultDisplay::setResult(const QString &text)
{
    setText(text);
    const double points = fittedPointSize(toView(text), [this](std::u16string_view shown, double pt) {
        return QFontMetricsF(fontAt(pt)).horizontalAdvance(toQString(shown));
    });
    setFont(fontAt(points));
    // A shrunk text stays on the line a full-sized one is centred on.
    const double drop = resultTextDrop(points, [this](double pt) {
        return QFontMetricsF(fontAt(pt)).height();
    });
    setContentsMargins(kResultInset.x, kResultInset.y + qRound(drop), kResultInset.x,
                       kResultInset.y);
    m_copy->setEnabled(canCopy(toView(text)));
}

} // namespace ui::qt
