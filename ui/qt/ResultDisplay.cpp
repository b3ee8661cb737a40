#include "ResultDisplay.h"

#include "Form1.h"
#include "QtStrings.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace ui::qt {

ResultDisplay::ResultDisplay(const QFont &font, QWidget *parent)
    : QLabel(parent), m_font(font), m_copy(new QAction(QStringLiteral("Copia"), this))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // White on the grey window, like a field; the inset keeps the digits off its edges.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    setContentsMargins(kResultInset.x, kResultInset.y, kResultInset.x, kResultInset.y);
    // The result is there to be copied elsewhere; the display still never
    // takes the focus, as no label does.
    connect(m_copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(text()); });
    addAction(m_copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setResult(QString());
}

void ResultDisplay::setResult(const QString &text)
{
    setText(text);
    const auto measure = [this](std::u16string_view shown, double points) {
        QFont font = m_font;
        font.setPointSizeF(points);
        return QFontMetricsF(font).horizontalAdvance(toQString(shown));
    };
    QFont fitted = m_font;
    fitted.setPointSizeF(fittedPointSize(toView(text), measure));
    setFont(fitted);
    m_copy->setEnabled(canCopy(toView(text)));
}

} // namespace ui::qt
