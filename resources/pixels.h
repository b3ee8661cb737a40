// The program icon and the picture as the Qt build shows them: one palette
// index a pixel, row by row from the top, and the palette. drawart writes
// them (art/pixels.cpp) from the same drawing as vardosa.ico and the
// picture's GIFs, pixel for pixel, so that showing them decodes no file and
// loads no image plug-in.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace art {

struct PalettedPixels
{
    int width, height;
    // The scale it is drawn for, in percent: 100, 150 or 200.
    int percent;
    // 0xAARRGGBB; the transparent entry is all zeros.
    std::span<const std::uint32_t> palette;
    std::span<const std::uint8_t> indices;
};

// The program icon, 32 x 32.
extern const PalettedPixels kIconPixels;
// The picture for 100, 150 and 200 percent, in that order.
extern const std::array<PalettedPixels, 3> kPicturePixels;

} // namespace art
