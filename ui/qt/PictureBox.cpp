#include "PictureBox.h"

#include "Form1.h"
#include "PalettedImage.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace ui::qt {

PictureBox::PictureBox(std::span<const art::PalettedPixels> drawings, int dpi, QWidget *parent)
    : QLabel(parent), m_drawings(drawings), m_dpi(dpi)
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
    // The screen's pixel ratio, and the layout's own scale for a larger text.
    const double scale = devicePixelRatioF() * m_dpi / kBaseDpi;
    if (scale == m_shownScale)
        return;
    const int percent = pictureScale(scale);
    const auto drawing = std::ranges::find(m_drawings, percent, &art::PalettedPixels::percent);
    if (drawing == m_drawings.end())
        return;
    QPixmap picture = QPixmap::fromImage(palettedImage(*drawing));
    // A drawing made for another scale is shrunk to this one, smoothly.
    const QSize natural = picture.size() * 100 / percent;
    const QSize shown(int(std::lround(natural.width() * scale)),
                      int(std::lround(natural.height() * scale)));
    if (shown != picture.size())
        picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(devicePixelRatioF());
    setPixmap(picture);
    m_shownScale = scale;
}

} // namespace ui::qt
