// The icon's and the picture's pixels (pixels.h) as a QImage, without a
// copy: the image reads the program's own constant data.
#pragma once

#include "pixels.h"

#include <QImage>
#include <QList>

namespace ui::qt {

inline QImage palettedImage(const art::PalettedPixels &pixels)
{
    QImage image(pixels.indices.data(), pixels.width, pixels.height, pixels.width,
                 QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(pixels.palette.begin(), pixels.palette.end()));
    return image;
}

} // namespace ui::qt
