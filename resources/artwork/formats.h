// The file formats drawart writes the images in (images.h), each encoder
// giving the file's bytes: the icon as an .ico file and as the payloads of
// Windows' RT_ICON and RT_GROUP_ICON resources, PNG (compressed by zlib),
// GIF89a, Windows bitmaps, SVG, and C++ source for the pixels the Qt build
// shows.
#pragma once

#include "images.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace art {

// An icon's one image as .ico files and RT_ICON resources hold it: a
// BITMAPINFOHEADER of twice the height (colours, then mask), 16 palette
// entries, the 4-bit colour rows and the 1-bit mask rows, both bottom-up.
struct IconImage
{
    int side;
    std::string bytes;
};
// `icon` is square, its side a multiple of 32 below 256 (rows then need no
// padding); its pixels index `palette`, or are `clear` where the mask is.
IconImage encodeIconImage(const IndexedImage &icon, const std::array<Rgb, 16> &palette,
                          std::uint8_t clear);
// An .ico file of the one image.
std::string encodeIco(const IconImage &image);
// An RT_GROUP_ICON payload whose one entry is the image, stored as RT_ICON
// resource `imageId`.
std::string encodeIconGroup(const IconImage &image, unsigned imageId);

// A PNG of 8-bit RGBA, compressed by zlib at its best level: the bytes of
// its IDAT depend on zlib's version, its pixels do not.
std::string encodePng(const RgbaImage &image);

// A GIF89a of one frame and a global palette of 256 colours, `transparent`
// the index shown as transparent, `background` the screen's.
std::string encodeGif(const IndexedImage &image, const std::array<Rgb, 256> &palette,
                      std::uint8_t background, std::uint8_t transparent);

// A Windows bitmap file, for the resource compiler's BITMAP statement:
// BITMAPFILEHEADER, BITMAPINFOHEADER, 32 bits a pixel, the alpha
// premultiplied (`transparent` all zeros, every other index opaque).
std::string encodeBmp(const IndexedImage &image, const std::array<Rgb, 256> &palette,
                      std::uint8_t transparent);

// A C++ definition of art::PalettedPixels `name` (resources/pixels.h) for
// the image drawn at `percent`: the palette as 0xAARRGGBB, opaque but for
// `transparent`, all zeros; a transparent index past the palette's end is
// written as the index just past it, with that entry added.
std::string encodePixelsSource(const std::string &name, int percent, const IndexedImage &image,
                               std::span<const Rgb> palette, std::uint8_t transparent);

// SVG 1.1 text of the image.
std::string encodeSvg(const SvgImage &image);

} // namespace art
