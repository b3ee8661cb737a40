// The file formats of the images (formats.h). Deflate is zlib's; GIF's LZW,
// which no library here offers, is ours.
#include "formats.h"

#include <zlib.h>

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

// Low byte first, the order of the ICO, BMP and GIF fields written here; bits above the 16th are
// dropped, so 0x1234 gives 34 12.
void put16(std::string &out, unsigned v)
{
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}
void put32(std::string &out, unsigned v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// High byte first, as PNG wants its lengths, sizes and checksums; the ICO, BMP and GIF encoders
// use put16 and put32 instead.
void putBe32(std::string &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift & 0xff);
}

// ---- the icon -------------------------------------------------------------

// The colour rows, bottom-up, two pixels a byte; a clear pixel is index 0
// there, and the mask says it is clear.
void putIconColours(std::string &out, const IndexedImage &icon, std::uint8_t clear)
{
    for (int y = icon.height - 1; y >= 0; --y)
        for (int x = 0; x < icon.width; x += 2) {
            // The clear index must become 0 before packing: kIconClear is 0xff, which does not fit
            // in 4 bits and would overwrite its neighbour's half of the byte.
            auto index = [&](int px) { return icon.at(px, y) == clear ? 0 : icon.at(px, y); };
            // The left pixel takes the high half: indices 5 and 3 give 0x53. x + 1 stays inside
            // the row only because the width is even.
            out += char(index(x) << 4 | index(x + 1));
        }
}

// The mask rows, bottom-up, eight pixels a byte, 1 where the icon is clear.
void putIconMask(std::string &out, const IndexedImage &icon, std::uint8_t clear)
{
    for (int y = icon.height - 1; y >= 0; --y)
        for (int x = 0; x < icon.width; x += 8) {
            unsigned bits = 0;
            // The leftmost pixel is the highest bit, so a group whose first pixel alone is clear
            // gives 0x80.
            for (int b = 0; b < 8; ++b)
                bits |= unsigned(icon.at(x + b, y) == clear) << (7 - b);
            out += char(bits);
        }
}

// The fields an .ico directory entry and an icon group entry share: size,
// colour count, planes, bits per pixel and the image's length.
std::string iconEntry(const IconImage &image)
{
    std::string out;
    // Width and height have one byte each, which is why the side must stay below 256.
    out += char(image.side);
    out += char(image.side);
    out += char(16);
    out += char(0);
    put16(out, 1);
    put16(out, 4);
    // The entry stops here, at 12 bytes, because its last field differs: encodeIco adds a 32-bit
    // file offset, encodeIconGroup a 16-bit resource id.
    put32(out, unsigned(image.bytes.size()));
    return out;
}

// ---- PNG ------------------------------------------------------------------

std::uint32_t crcOf(const std::string &bytes)
{
    // Called with a null buffer, crc32 returns the starting value for a new checksum.
    const uLong crc = crc32(0L, nullptr, 0);
    return std::uint32_t(
        crc32(crc, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
}

// A zlib stream of `raw`, at the level that makes the smallest.
std::string zlibCompress(const std::string &raw)
{
    // compressBound gives the worst case, so the buffer is large enough even for data that does
    // not shrink. compress2 takes this length as the room available and replaces it with the bytes
    // written, to which the string is then cut.
    uLongf length = compressBound(uLong(raw.size()));
    std::string out(length, '\0');
    const int status = compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                                 reinterpret_cast<const Bytef *>(raw.data()), uLong(raw.size()),
                                 Z_BEST_COMPRESSION);
    if (status != Z_OK)
        throw std::runtime_error(std::string("zlib cannot compress: ") + zError(status));
    out.resize(length);
    return out;
}

// ---- GIF ------------------------------------------------------------------

// Bits packed least significant first, as GIF's LZW takes them.
struct BitWriter
{
    std::string out;
    // Bits not yet written, the oldest lowest. At most 7 stay behind after a put, so a 12-bit code
    // needs 19 bits, well within an unsigned long of 32.
    unsigned long buffer = 0;
    int bits = 0;

    // Places the value above the waiting bits, then moves out whole bytes. At 9 bits, code 256
    // writes 0x00 and leaves a single 1; code 5 after it makes 1 | 5 << 1 = 11, writes 0x0b and
    // leaves two bits. The value must fit in `count` bits, or it would run into the next code.
    void put(unsigned value, int count)
    {
        buffer |= (unsigned long)value << bits;
        bits += count;
        for (; bits >= 8; bits -= 8, buffer >>= 8)
            out += char(buffer & 0xff);
    }
    // The last, partly filled byte is padded with zero bits at the top. Nothing is flushed from
    // the buffer, so this is for the end of the stream.
    std::string finish() { return bits > 0 ? out + char(buffer & 0xff) : out; }
};

// GIF's data sub-blocks: 255 bytes at most each, and an empty one to end.
std::string subBlocks(const std::string &data)
{
    std::string out;
    // 600 bytes become blocks of 255, 255 and 90. Empty data gives just the closing zero byte.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out += char(block.size());
        out += block;
    }
    return out + char(0);
}

// GIF's variable-width LZW of 8-bit indices, written as data sub-blocks.
std::string lzw(const std::vector<std::uint8_t> &indices)
{
    // Codes 0 to 255 stand for the single indices, 256 clears the table and 257 ends the data, so
    // the first code for a longer string is 258.
    constexpr int minCodeSize = 8, clear = 1 << minCodeSize, endOfData = clear + 1;
    BitWriter packer;
    int width = minCodeSize + 1, next = endOfData + 1;
    // `width` is captured by reference: a code is written at the width in force at the time of the
    // call, so the order of emits and width changes matters.
    auto emit = [&](int code) { packer.put(unsigned(code), width); };
    // table[p][c] is the code of the string of code p followed by index c, or -1 while there is
    // none. The 4096 rows are as many as 12-bit codes can name.
    std::vector<std::array<int, 256>> table(4096);
    auto reset = [&] {
        for (auto &row : table)
            row.fill(-1);
        width = minCodeSize + 1;
        next = endOfData + 1;
    };
    reset();
    emit(clear);
    // `prefix` is the code of the longest known string that ends at the current pixel and is not
    // yet written. Reading the first index here means that the image must have at least one pixel.
    // Four pixels of index 7 give the codes 256, 7, 258, 7, 257: 258 is made for "7 7" after the
    // first 7 and used at once.
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int c = indices[i];
        if (table[std::size_t(prefix)][std::size_t(c)] >= 0) {
            prefix = table[std::size_t(prefix)][std::size_t(c)];
            continue;
        }
        emit(prefix);
        if (next < 4096) {
            table[std::size_t(prefix)][std::size_t(c)] = next++;
            // The width grows only once a code that needs it exists. After 511 is assigned, `next`
            // is 512 and 9 bits still do; after 512 is assigned, `next` is 513 and the following
            // code takes 10. A decoder adds its entries one code later, so widening earlier would
            // put the two out of step.
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            // All 4096 codes are taken. The clear code must go out before reset(), since the
            // decoder still reads 12 bits at this point and returns to 9 only after it.
            emit(clear);
            reset();
        }
        // The index that did not fit starts the next string; a single index is its own code, so
        // this holds after a reset too.
        prefix = c;
    }
    emit(prefix);
    emit(endOfData);
    // The code size byte stands before the sub-blocks and is not counted in them.
    return char(minCodeSize) + subBlocks(packer.finish());
}

// ---- SVG ------------------------------------------------------------------

std::string hexColour(Rgb c)
{
    // Exactly room for "#rrggbb" and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// %g keeps six significant digits and drops trailing zeros, so 32.0 is written as 32 and 0.5 as
// 0.5.
std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string pointsOf(const std::vector<Point> &points)
{
    std::string text;
    for (const auto &[x, y] : points)
        text += (text.empty() ? "" : " ") + number(x) + "," + number(y);
    return text;
}

// Width and height are differences of the corners, so clipFrom must be the upper left one. The
// name given here is what outlineOf refers to.
std::string clipPathOf(const SvgOutline &outline)
{
    const auto [x0, y0] = outline.clipFrom;
    const auto [x1, y1] = outline.clipTo;
    return "  <clipPath id=\"" + outline.clipName + "\"><rect x=\"" + number(x0) + "\" y=\""
           + number(y0) + "\" width=\"" + number(x1 - x0) + "\" height=\"" + number(y1 - y0)
           + "\"/></clipPath>\n";
}

// The polygons inherit fill and stroke from the group. A stroke is centred on the edge, so half of
// `width` shows outside each shape, and the clip box cuts off what leaves it.
std::string outlineOf(const SvgOutline &outline)
{
    const std::string colour = hexColour(outline.colour);
    std::string svg = "  <g clip-path=\"url(#" + outline.clipName + ")\" fill=\"" + colour
                      + "\" stroke=\"" + colour + "\" stroke-width=\"" + number(outline.width)
                      + "\" stroke-linejoin=\"bevel\">\n";
    for (const std::vector<Point> &polygon : outline.polygons)
        svg += "    <polygon points=\"" + pointsOf(polygon) + "\"/>\n";
    return svg + "  </g>\n";
}

} // namespace

IconImage encodeIconImage(const IndexedImage &icon, const std::array<Rgb, 16> &palette,
                          std::uint8_t clear)
{
    const unsigned side = unsigned(icon.width);
    // Half a byte a pixel for the colours and an eighth for the mask: 512 and 128 bytes at side
    // 32, which makes 744 with the 40-byte header and the 64-byte palette.
    const unsigned colourBytes = side * side / 2, maskBytes = side * side / 8;
    std::string out;
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, side);
    put32(out, 2 * side); // the colours and the mask
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, colourBytes + maskBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    // Palette entries are stored blue first, with a fourth byte that is zero.
    for (const Rgb &c : palette) {
        out += char(c.b);
        out += char(c.g);
        out += char(c.r);
        out += char(0);
    }
    putIconColours(out, icon, clear);
    putIconMask(out, icon, clear);
    return {icon.width, out};
}

std::string encodeIco(const IconImage &image)
{
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1); // reserved, type icon, one image
    out += iconEntry(image);
    // 22 is the 6 bytes of the header plus a 16-byte entry, the 12 of iconEntry and the 4 of this
    // offset.
    put32(out, 22); // the image, after this header and the one entry
    return out + image.bytes;
}

std::string encodeIconGroup(const IconImage &image, unsigned imageId)
{
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out += iconEntry(image);
    // Two bytes here, against the four of an .ico file's offset, so the id must fit in 16 bits.
    put16(out, imageId);
    return out;
}

std::string encodePng(const RgbaImage &image)
{
    std::string raw; // each row: filter byte 0, then RGBA
    const std::size_t row = std::size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        raw += char(0);
        raw.append(reinterpret_cast<const char *>(image.rgba.data()) + std::size_t(y) * row, row);
    }
    std::string out = "\x89PNG\r\n\x1a\n";
    // The length counts the data alone, while the checksum covers the type and the data, hence the
    // joined string.
    auto chunk = [&](const char *type, const std::string &data) {
        putBe32(out, std::uint32_t(data.size()));
        const std::string typed = std::string(type) + data;
        out += typed;
        putBe32(out, crcOf(typed));
    };
    std::string header;
    putBe32(header, std::uint32_t(image.width));
    putBe32(header, std::uint32_t(image.height));
    header += "\x08\x06"; // 8 bits, RGBA
    // Compression, filter and interlace methods, all 0. They are built by count because a literal
    // would end at its first zero byte.
    header += std::string(3, '\0');
    chunk("IHDR", header);
    chunk("IDAT", zlibCompress(raw));
    chunk("IEND", "");
    return out;
}

std::string encodeGif(const IndexedImage &image, const std::array<Rgb, 256> &palette,
                      std::uint8_t background, std::uint8_t transparent)
{
    std::string out = "GIF89a";
    put16(out, unsigned(image.width));
    put16(out, unsigned(image.height));
    out += char(0xf7); // global palette, 8 bits, 256 entries
    out += char(background);
    out += char(0); // no aspect ratio
    for (const Rgb &c : palette) {
        out += char(c.r);
        out += char(c.g);
        out += char(c.b);
    }
    out += "\x21\xf9\x04"; // graphic control: transparent index, no delay
    out += char(0x01);
    put16(out, 0);
    out += char(transparent);
    // Ends the extension's sub-blocks. It is added as a char, since a zero inside the literal
    // above would be lost.
    out += char(0);
    out += char(0x2c); // the one image, whole screen, not interlaced
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(image.width));
    put16(out, unsigned(image.height));
    out += char(0);
    out += lzw(image.pixels);
    out += char(0x3b);
    return out;
}

// The rows go bottom-up, the layout every loader takes (LoadImage refuses
// top-down rows on current Windows); the alpha is premultiplied, as
// AlphaBlend takes it.
std::string encodeBmp(const IndexedImage &image, const std::array<Rgb, 256> &palette,
                      std::uint8_t transparent)
{
    // At 4 bytes a pixel a row is already a multiple of 4 long and needs no padding: 100 x 41
    // gives 16400 bytes, 16454 with the headers.
    const unsigned headers = 14 + 40, pixelBytes = unsigned(image.width * image.height * 4);
    std::string out = "BM";
    put32(out, headers + pixelBytes);
    put32(out, 0);
    put32(out, headers);
    put32(out, 40);
    put32(out, unsigned(image.width));
    put32(out, unsigned(image.height));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, pixelBytes); // BI_RGB
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t i = image.at(x, y);
            const Rgb c = palette[i];
            // With alpha only 0 or 255, premultiplying needs no arithmetic: a colour is either
            // kept as it is or becomes four zero bytes.
            out += i == transparent ? std::string(4, '\0')
                                    : std::string{char(c.b), char(c.g), char(c.r), char(0xff)};
        }
    return out;
}

// `values` as C++ list items, 16 to a line.
template <typename T>
std::string listOf(const std::vector<T> &values, const char *format)
{
    std::string out;
    // The longest item, such as 0xff6b8e23u, takes 11 characters and the terminating zero.
    char item[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(item, sizeof item, format, unsigned(values[i]));
        out += (i % 16 == 0 ? "\n    " : " ") + std::string(item) + ",";
    }
    return out + "\n";
}

std::string encodePixelsSource(const std::string &name, int percent, const IndexedImage &image,
                               std::span<const Rgb> palette, std::uint8_t transparent)
{
    std::vector<std::uint32_t> argb;
    for (const Rgb &c : palette)
        argb.push_back(0xff000000u | unsigned(c.r) << 16 | unsigned(c.g) << 8 | c.b);
    std::vector<std::uint8_t> indices = image.pixels;
    if (transparent < argb.size()) {
        argb[transparent] = 0;
    } else {
        // The icon's case: with 16 colours and 0xff as the clear index, those pixels become 16 and
        // the palette gets a 17th entry. The new index fits in a byte, because this branch is
        // reached only when the palette is no longer than `transparent`. The indices must be
        // rewritten before the entry is added, as the size is the new index.
        for (std::uint8_t &index : indices)
            index = index == transparent ? std::uint8_t(argb.size()) : index;
        argb.push_back(0);
    }
    const std::string size = std::to_string(image.width) + ", " + std::to_string(image.height);
    return "namespace {\nconstexpr std::uint32_t " + name + "Palette[] = {"
           + listOf(argb, "0x%08xu") + "};\nconstexpr std::uint8_t " + name + "Indices[] = {"
           + listOf(indices, "%u") + "};\n} // namespace\nconstexpr PalettedPixels " + name + " = {"
           + size + ", " + std::to_string(percent) + ", " + name + "Palette, " + name
           + "Indices};\n";
}

std::string encodeSvg(const SvgImage &image)
{
    const std::string side = number(image.side);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
                      + side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side
                      + "\">\n";
    svg += clipPathOf(image.outline);
    for (std::size_t i = 0; i < image.polygons.size(); ++i) {
        // Later polygons paint over earlier ones, so the outline has to be written at this place
        // in the order. If outlineBefore is not below the number of polygons, no outline is
        // written.
        if (i == image.outlineBefore)
            svg += outlineOf(image.outline);
        svg += "  <polygon points=\"" + pointsOf(image.polygons[i].points) + "\" fill=\""
               + hexColour(image.polygons[i].fill) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

} // namespace art
