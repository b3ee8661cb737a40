// VARDOSA's two images, drawn from their shapes: the icon, a pistol in olive
// drab on a white card in a grey frame, and the picture, a bird of prey with
// spread wings above gold lettering, on black, with rounded corners. Each is
// drawn in its own units, the pixels of its first size, and drawn anew (not
// magnified) at every other size. Writing them in files is formats.h's part.
#pragma once

#include "images.h"

#include <array>
#include <cstdint>

namespace art {

// The icon's 16 colours, as the program icon carries them (4 bits a pixel).
using IconPalette = std::array<Rgb, 16>;
const IconPalette &iconPalette();
// Not a colour: the index of the pixels that the icon's mask leaves clear.
inline constexpr std::uint8_t kIconClear = 0xff;
// The program icon's side, in pixels: the icon's units.
inline constexpr int kIconSide = 32;

// The program icon, 32 x 32 in iconPalette()'s colours and kIconClear.
IndexedImage drawIcon();
// The desktop icon at `size` pixels: at 32 the program icon itself, at every
// other size the same shapes drawn at 4 x 4 samples a pixel, each pixel the
// mean of its samples, so that an edge that falls inside a pixel shades it.
RgbaImage drawIconAt(int size);
// The same shapes as a scalable image, in the icon's units, with the dark
// outline where the pistol meets the card that the pixels have.
SvgImage drawIconSvg();

// The picture's palette: its colours and a grey ramp, 256 entries, the last
// one white and transparent.
using PicturePalette = std::array<Rgb, 256>;
PicturePalette picturePalette();
inline constexpr std::uint8_t kPictureBackground = 0; // black
inline constexpr std::uint8_t kPictureTransparent = 255;

// The picture at `scale` times 100 x 41, a pixel more where that ends in a
// half (150 x 62, which fills a box of 61.5 pixels rounded up), in
// picturePalette()'s colours.
IndexedImage drawPicture(double scale);

} // namespace art
