#include "PictureBox.h"

#include "Form1.h"

#include <cmath>

#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace ui::qt {

namespace {

// "picture.gif" as drawn for 150%: "picture@1.5x.gif", Qt's naming.
QString drawingFor(const QString &file, int percent)
{
    if (percent == 100)
        return file;
    const qsizetype dot = file.lastIndexOf(u'.');
    return file.left(dot) + u'@' + QString::number(percent / 100.0) + u'x' + file.mid(dot);
}

} // namespace

PictureBox::PictureBox(const QString &file, int dpi, QWidget *parent)
    : QLabel(parent), m_file(file), m_dpi(dpi)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showDrawingForRatio();
}

bool PictureBox::event(QEvent *event)
{
    // The window's screen is known once it is shown; a move to a screen of
    // another pixel ratio asks for another drawing.
    if (event->type() == QEvent::Show && !m_followsScreen && window()->windowHandle()) {
        m_followsScreen = true;
        connect(window()->windowHandle(), &QWindow::screenChanged, this,
                &PictureBox::showDrawingForRatio);
        showDrawingForRatio();
    }
    return QLabel::event(event);
}

void PictureBox::showDrawingForRatio()
{
    if (m_file.isEmpty())
        return;
    // The screen's pixel ratio, and the layout's own scale for a larger text.
    const double scale = devicePixelRatioF() * m_dpi / kBaseDpi;
    const int percent = pictureScale(scale);
    QPixmap picture(drawingFor(m_file, percent));
    if (picture.isNull()) {
        qWarning("VARDOSA: the picture %s cannot be decoded; is Qt's image-format plugin for "
                 "it installed?",
                 qPrintable(drawingFor(m_file, percent)));
        return;
    }
    // A drawing made for another scale is shrunk to this one, smoothly.
    const QSize natural = picture.size() * 100 / percent;
    const QSize shown(int(std::lround(natural.width() * scale)),
                      int(std::lround(natural.height() * scale)));
    if (shown != picture.size())
        picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(devicePixelRatioF());
    setPixmap(picture);
}

} // namespace ui::qt
