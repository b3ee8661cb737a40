#include "ResultDisplay.h"

#include "Form1.h"
#include "QtStrings.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace ui {
namespace qt {

ResultDisplay::ResultDisplay(const QFont &font, QWidget *parent)
    : QLabel(parent), m_font(font), m_copy(new QAction(toQString(form1Description().copyItem), this))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // White on the grey window, like a field; the inset keeps the digits off its edges.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    // The result is there to be copied elsewhere; the display still never
    // takes the focus, as no label does.
    connect(m_copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(text()); });
    addAction(m_copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setResult(QString());
}

void ResultDisplay::openMenuFromKeyboard()
{
    // The menu the mouse opens, at the display's middle, as Windows places a
    // menu asked for from the keyboard.
    const QPoint middle = rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, middle, mapToGlobal(middle));
    QCoreApplication::sendEvent(this, &event);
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

} // namespace qt
} // namespace ui
