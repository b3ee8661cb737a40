#include "ResultDisplay.h"

#include "Form1.h"
#include "QtStrings.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace ui {
namespace qt {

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
    // The result is there to be copied elsewhere; the display still never
    // takes the focus, as no label does.
    connect(m_copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(text()); });
    addAction(m_copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setResult(QString());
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
