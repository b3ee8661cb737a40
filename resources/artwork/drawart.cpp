// Draws VARDOSA's two images (drawing.h) and writes them in their file
// formats (formats.h):
//   drawart OUTDIR
// makes OUTDIR if it is not there, and writes OUTDIR/vardosa.ico, the icon's
// image and group as Windows resource payloads (OUTDIR/icon-image.bin,
// OUTDIR/icon-group.bin, the image numbered as resource.h numbers it), the
// icon for desktop themes at each size of iconsizes.h (vardosa-16.png ...
// vardosa-256.png) and scalable (vardosa.svg), and the picture for 96, 144
// and 192 dpi: picture.gif, picture@1.5x.gif and picture@2x.gif for Qt,
// picture.bmp, picture@1.5x.bmp and picture@2x.bmp for the Windows resource
// compiler; and OUTDIR/pixels.cpp, the icon and the three pictures as the
// Qt build shows them (resources/pixels.h).
// The icon: 32 x 32, 16 colours at 4 bits per pixel with a 1-bit mask; the
// other sizes drawn from the same shapes, vardosa-32.png the program icon
// itself. The picture: 100 x 41 at 96 dpi, 150 x 62 and 200 x 82 drawn from
// the same shapes. As GIF89a: one frame, a global palette of 256 colours,
// index 255 (white) transparent. As BMP: 32 bits a pixel, alpha
// premultiplied.
// The standard library and zlib only, so it builds wherever the program
// builds.
#include "drawing.h"
#include "formats.h"
#include "iconsizes.h"
#include "resource.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace {

bool write(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
}

// The program icon in its files, then the desktop icon at each size.
bool writeIcon(const std::filesystem::path &dir)
{
    const art::IconImage image =
        art::encodeIconImage(art::drawIcon(), art::iconPalette(), art::kIconClear);
    bool written = write(dir / "vardosa.ico", art::encodeIco(image))
                   && write(dir / "icon-image.bin", image.bytes)
                   && write(dir / "icon-group.bin", art::encodeIconGroup(image, IDI_VARDOSA_IMAGE))
                   && write(dir / "vardosa.svg", art::encodeSvg(art::drawIconSvg()));
    for (int size : art::kDesktopIconSizes)
        written = written
                  && write(dir / ("vardosa-" + std::to_string(size) + ".png"),
                           art::encodePng(art::drawIconAt(size)));
    return written;
}

// The picture for 96, 144 and 192 dpi, named as Qt names device-pixel ratios.
bool writePictures(const std::filesystem::path &dir)
{
    const art::PicturePalette palette = art::picturePalette();
    bool written = true;
    for (auto [scale, suffix] : {std::pair{1.0, ""}, {1.5, "@1.5x"}, {2.0, "@2x"}}) {
        const art::IndexedImage picture = art::drawPicture(scale);
        const std::string name = std::string("picture") + suffix;
        written = written
                  && write(dir / (name + ".gif"),
                           art::encodeGif(picture, palette, art::kPictureBackground,
                                          art::kPictureTransparent))
                  && write(dir / (name + ".bmp"),
                           art::encodeBmp(picture, palette, art::kPictureTransparent));
    }
    return written;
}

// The icon and the picture as the Qt build shows them, as C++ source.
bool writePixels(const std::filesystem::path &dir)
{
    const art::IconPalette &iconPalette = art::iconPalette();
    const art::PicturePalette picturePalette = art::picturePalette();
    std::string source = "// Drawn by drawart: the pixels of the icon and the picture, as "
                         "pixels.h describes them.\n#include \"pixels.h\"\n\nnamespace art {\n";
    source +=
        art::encodePixelsSource("kIconPixels", 100, art::drawIcon(), iconPalette, art::kIconClear);
    for (int percent : {100, 150, 200})
        source += art::encodePixelsSource("picture" + std::to_string(percent), percent,
                                          art::drawPicture(percent / 100.0), picturePalette,
                                          art::kPictureTransparent);
    source += "constexpr std::array<PalettedPixels, 3> kPicturePixels = {picture100, picture150, "
              "picture200};\n} // namespace art\n";
    return write(dir / "pixels.cpp", source);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawart OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "drawart: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    try {
        if (!writeIcon(dir) || !writePictures(dir) || !writePixels(dir)) {
            std::fprintf(stderr, "drawart: cannot write the images\n");
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "drawart: %s\n", e.what());
        return 1;
    }
    return 0;
}
