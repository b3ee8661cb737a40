#include "PictureBox.h"

#include "Form1.h"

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

PictureBox::PictureBox(const QString &file, QWidget *parent) : QLabel(parent), m_file(file)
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
    const int percent = pictureScale(devicePixelRatioF());
    QPixmap picture(drawingFor(m_file, percent));
    if (picture.isNull()) {
        qWarning("VARDOSA: the picture %s cannot be decoded; is Qt's image-format plugin for "
                 "it installed?",
                 qPrintable(drawingFor(m_file, percent)));
        return;
    }
    picture.setDevicePixelRatio(percent / 100.0);
    setPixmap(picture);
}

} // namespace ui::qt
