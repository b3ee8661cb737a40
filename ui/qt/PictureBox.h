// Picture1: the picture at its natural size from the top-left corner,
// clipped to the box, in the drawing made for the screen's pixel ratio.
#pragma once

#include "pixels.h"

#include <QLabel>

#include <span>

namespace ui::qt {

class PictureBox : public QLabel
{
    Q_OBJECT

public:
    // `drawings` are the picture as drawn for each scale (pictureScale's
    // steps), shown in a window laid out at `dpi` (layoutDpi).
    PictureBox(std::span<const art::PalettedPixels> drawings, int dpi, QWidget *parent);

protected:
    bool event(QEvent *event) override;

private:
    void showDrawingForRatio();

    std::span<const art::PalettedPixels> m_drawings;
    int m_dpi;
    double m_shownScale = 0; // of the drawing shown, 0 before the first
    bool m_followsScreen = false;
};

} // namespace ui::qt
