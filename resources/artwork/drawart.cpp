// Draws VARDOSA's two images and writes them in their file formats:
//   drawart OUTDIR
// makes OUTDIR if it is not there, and writes OUTDIR/vardosa.ico, the icon's
// image and group as Windows resource payloads (OUTDIR/icon-image.bin,
// OUTDIR/icon-group.bin), the icon for desktop themes at 16, 24, 32, 48, 64,
// 128 and 256 pixels (vardosa-16.png ... vardosa-256.png) and scalable
// (vardosa.svg), and the picture for 96, 144 and 192 dpi: picture.gif,
// picture@1.5x.gif and picture@2x.gif for Qt, picture.bmp, picture@1.5x.bmp and
// picture@2x.bmp for the Windows resource compiler.
// The icon: 32 x 32, 16 colours at 4 bits per pixel with a 1-bit mask; a
// pistol in olive drab on a white card in a grey frame; the other sizes drawn
// from the same shapes, vardosa-32.png the program icon itself. The picture: 100 x 41
// at 96 dpi, 150 x 62 and 200 x 82 drawn from the same shapes; a bird of prey
// with spread wings above gold lettering, on black, with rounded corners.
// As GIF89a: one frame, a global palette of 256 colours, index 255 (white)
// transparent. As BMP: 32 bits a pixel, alpha premultiplied.
// Standard library only, so it builds wherever the program builds.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Rgb
{
    std::uint8_t r, g, b;
};

// A paletted image: one palette index per pixel.
struct Canvas
{
    int width, height;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h, std::uint8_t fill) : width(w), height(h), pixels(size_t(w * h), fill) {}

    std::uint8_t at(int x, int y) const { return pixels[size_t(y * width + x)]; }
    void set(int x, int y, std::uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y * width + x)] = c;
    }
    void rect(int x0, int y0, int x1, int y1, std::uint8_t c) // inclusive corners
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }
    // Even-odd scanline fill through pixel centres.
    void polygon(const std::vector<std::pair<double, double>> &points, std::uint8_t c)
    {
        for (int y = 0; y < height; ++y) {
            const double sy = y + 0.5;
            for (int x = 0; x < width; ++x) {
                const double sx = x + 0.5;
                bool inside = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto [xi, yi] = points[i];
                    const auto [xj, yj] = points[j];
                    if ((yi > sy) != (yj > sy) && sx < (xj - xi) * (sy - yi) / (yj - yi) + xi)
                        inside = !inside;
                }
                if (inside)
                    set(x, y, c);
            }
        }
    }
    void ellipse(double cx, double cy, double rx, double ry, std::uint8_t c)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0)
                    set(x, y, c);
            }
    }
};

// Draws in an image's own units, the pixels of its first size (the 32 x 32
// icon, the 96-dpi picture), at `scale` pixels a unit. Every shape takes the
// pixels whose centres it covers, so at scale 1 each lands on the very pixels
// the image has always had, and at other sizes the shapes are drawn anew, not
// magnified.
struct Painter
{
    Canvas &canvas;
    double scale;

    // The first pixel whose centre lies at or past `u` units.
    int edge(double u) const { return int(std::ceil(u * scale - 0.5)); }
    // The box from (x0, y0) up to, not including, (x1, y1).
    void fill(double x0, double y0, double x1, double y1, std::uint8_t c) const
    {
        canvas.rect(edge(x0), edge(y0), edge(x1) - 1, edge(y1) - 1, c);
    }
    void polygon(std::vector<std::pair<double, double>> points, std::uint8_t c) const
    {
        for (auto &[x, y] : points) {
            x *= scale;
            y *= scale;
        }
        canvas.polygon(points, c);
    }
    void ellipse(double cx, double cy, double rx, double ry, std::uint8_t c) const
    {
        canvas.ellipse(cx * scale, cy * scale, rx * scale, ry * scale, c);
    }
};

// ---- the icon -------------------------------------------------------------

enum IconColour : std::uint8_t {
    Black,
    White,
    LightGrey,
    Grey,
    DarkGrey,
    OliveDrab,
    DarkOlive,
    LightOlive,
    GripBrown,
};
constexpr std::array<Rgb, 16> kIconPalette = {{
    {0, 0, 0},
    {255, 255, 255},
    {192, 192, 192},
    {128, 128, 128},
    {64, 64, 64},
    {107, 142, 35},
    {75, 83, 32},
    {154, 180, 80},
    {101, 67, 33},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 0},
}};
constexpr std::uint8_t kClear = 0xff; // marks mask pixels while drawing
constexpr int kIconUnits = 32;        // the icon's units: the pixels of the program icon
constexpr std::array<int, 7> kDesktopIconSizes = {16, 24, 32, 48, 64, 128, 256};

// One of the icon's shapes, in its units: a box from (x0, y0) up to, not
// including, (x1, y1), or a polygon.
struct IconShape
{
    std::uint8_t colour;
    std::vector<std::pair<double, double>> points; // two corners for a box
    bool polygon = false;
};

// A pistol in olive drab on a white card in a grey frame, in the order drawn:
// each shape covers those before it.
const std::vector<IconShape> &iconShapes()
{
    auto box = [](double x0, double y0, double x1, double y1, std::uint8_t c) {
        return IconShape{c, {{x0, y0}, {x1, y1}}};
    };
    static const std::vector<IconShape> shapes = {
        // The card in its frame: dark outer ring, light inner ring, white inside.
        box(1, 3, 31, 29, DarkGrey),
        box(2, 4, 30, 28, Grey),
        box(3, 5, 29, 27, LightGrey),
        box(4, 6, 28, 26, White),
        // The pistol, muzzle to the left: slide, frame, grip, trigger guard.
        box(6, 10, 27, 15, OliveDrab),
        box(6, 10, 27, 11, LightOlive), // light along the top of the slide
        box(6, 14, 27, 15, DarkOlive),  // shadow under it
        box(5, 11, 6, 14, DarkGrey),    // muzzle
        box(8, 9, 9, 10, DarkOlive),    // front sight
        box(24, 9, 26, 10, DarkOlive),  // rear sight
        box(13, 15, 27, 17, DarkOlive), // frame below the slide
        {OliveDrab, {{18, 16}, {26, 16}, {27.5, 25}, {19.5, 25}}, true}, // grip
        {GripBrown, {{20, 18}, {24.5, 18}, {25.5, 24}, {21, 24}}, true},
        box(13, 17, 14, 19, DarkOlive), // trigger guard
        box(14, 19, 18, 20, DarkOlive),
        box(18, 18, 19, 19, DarkOlive),
        box(16, 17, 17, 19, Black), // trigger
    };
    return shapes;
}

bool isPistol(std::uint8_t c)
{
    return c == OliveDrab || c == LightOlive || c == DarkOlive || c == GripBrown;
}

// The icon's shapes at `scale` pixels a unit, each pixel taken by the shape
// over its centre, with a dark outline wherever the pistol meets the white
// card: the card's pixels within `scale` (at least one) steps across or down
// of the pistol's. At scale 1 this is the program icon.
Canvas drawIconShapes(int side, double scale)
{
    Canvas icon(side, side, kClear);
    const Painter painter{icon, scale};
    for (const IconShape &shape : iconShapes()) {
        if (shape.polygon)
            painter.polygon(shape.points, shape.colour);
        else
            painter.fill(shape.points[0].first, shape.points[0].second, shape.points[1].first,
                         shape.points[1].second, shape.colour);
    }
    // Each pixel's distance from the pistol in steps across and down, in two
    // sweeps: from the top left, then from the bottom right.
    const int far = 4 * side;
    std::vector<int> steps(icon.pixels.size(), far);
    auto at = [&](int x, int y) -> int & { return steps[size_t(y * side + x)]; };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (isPistol(icon.at(x, y)))
                at(x, y) = 0;
            if (x > 0)
                at(x, y) = std::min(at(x, y), at(x - 1, y) + 1);
            if (y > 0)
                at(x, y) = std::min(at(x, y), at(x, y - 1) + 1);
        }
    for (int y = side - 1; y >= 0; --y)
        for (int x = side - 1; x >= 0; --x) {
            if (x < side - 1)
                at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
            if (y < side - 1)
                at(x, y) = std::min(at(x, y), at(x, y + 1) + 1);
        }
    const int reach = std::max(1, int(std::lround(scale)));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (icon.at(x, y) == White && at(x, y) <= reach)
                icon.set(x, y, DarkGrey);
    return icon;
}

// An image of straight (not premultiplied) RGBA pixels.
struct RgbaImage
{
    int width, height;
    std::vector<std::uint8_t> rgba;
};

// The program icon: 32 x 32 in its 16 colours, as the window and the exe carry it.
Canvas drawIcon() { return drawIconShapes(kIconUnits, 1.0); }

RgbaImage rgbaOf(const Canvas &icon)
{
    RgbaImage image{icon.width, icon.height, {}};
    for (std::uint8_t i : icon.pixels) {
        const Rgb c = i == kClear ? Rgb{0, 0, 0} : kIconPalette[i];
        image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, std::uint8_t(i == kClear ? 0 : 255)});
    }
    return image;
}

// The desktop icon at `size` pixels. 32 is the program icon itself; every
// other size is the same shapes drawn at 4 x 4 samples a pixel, each pixel the
// mean of its samples, so that an edge that falls inside a pixel shades it.
RgbaImage drawIconAt(int size)
{
    if (size == kIconUnits)
        return rgbaOf(drawIcon());
    constexpr int samples = 4;
    const Canvas fine = drawIconShapes(size * samples, double(size * samples) / kIconUnits);
    RgbaImage image{size, size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned sum[3] = {0, 0, 0}, opaque = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const std::uint8_t i = fine.at(x * samples + sx, y * samples + sy);
                    if (i == kClear)
                        continue;
                    ++opaque;
                    sum[0] += kIconPalette[i].r;
                    sum[1] += kIconPalette[i].g;
                    sum[2] += kIconPalette[i].b;
                }
            auto mean = [&](unsigned total) {
                return std::uint8_t(opaque ? (total + opaque / 2) / opaque : 0);
            };
            image.rgba.insert(image.rgba.end(), {mean(sum[0]), mean(sum[1]), mean(sum[2]),
                                                 std::uint8_t((opaque * 255 + samples * samples / 2)
                                                              / (samples * samples))});
        }
    return image;
}

// The same shapes as a scalable image, in the icon's units. The outline is
// each pistol shape traced one unit wide under the shapes (bevelled, as the
// steps across and down round a corner), kept to the white card.
std::string encodeIconSvg()
{
    auto colour = [](std::uint8_t i) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", kIconPalette[i].r, kIconPalette[i].g,
                      kIconPalette[i].b);
        return std::string(text);
    };
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    auto outlineOf = [&](const IconShape &shape) {
        std::string points;
        const auto &p = shape.points;
        const auto corners =
            shape.polygon ? p
                          : std::vector<std::pair<double, double>>{
                              p[0], {p[1].first, p[0].second}, p[1], {p[0].first, p[1].second}};
        for (const auto &[x, y] : corners)
            points += (points.empty() ? "" : " ") + number(x) + "," + number(y);
        return points;
    };
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                      "viewBox=\"0 0 32 32\">\n";
    const IconShape &card = iconShapes()[3];
    svg += "  <clipPath id=\"card\"><rect x=\"" + number(card.points[0].first) + "\" y=\""
           + number(card.points[0].second) + "\" width=\""
           + number(card.points[1].first - card.points[0].first) + "\" height=\""
           + number(card.points[1].second - card.points[0].second) + "\"/></clipPath>\n";
    bool outlined = false;
    for (const IconShape &shape : iconShapes()) {
        if (isPistol(shape.colour) && !outlined) {
            // Before the first of the pistol's shapes, the outline of them all.
            svg += "  <g clip-path=\"url(#card)\" fill=\"" + colour(DarkGrey) + "\" stroke=\""
                   + colour(DarkGrey) + "\" stroke-width=\"2\" stroke-linejoin=\"bevel\">\n";
            for (const IconShape &part : iconShapes())
                if (isPistol(part.colour))
                    svg += "    <polygon points=\"" + outlineOf(part) + "\"/>\n";
            svg += "  </g>\n";
            outlined = true;
        }
        svg += "  <polygon points=\"" + outlineOf(shape) + "\" fill=\"" + colour(shape.colour)
               + "\"/>\n";
    }
    return svg + "</svg>\n";
}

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

// The icon's one image as .ico files and Windows icon resources hold it:
// BITMAPINFOHEADER (twice the height: colours, then mask), palette, the
// 4-bit colour rows and the 1-bit mask rows, both bottom-up.
std::string encodeIconImage(const Canvas &icon)
{
    const unsigned xorBytes = 32 * 16, andBytes = 32 * 4;
    std::string out;
    put32(out, 40);
    put32(out, 32);
    put32(out, 64); // BITMAPINFOHEADER, XOR + AND height
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, xorBytes + andBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    for (const Rgb &c : kIconPalette) {
        out += char(c.b);
        out += char(c.g);
        out += char(c.r);
        out += char(0);
    }
    for (int y = 31; y >= 0; --y) // bottom-up rows
        for (int x = 0; x < 32; x += 2) {
            auto index = [&](int px) { return icon.at(px, y) == kClear ? 0 : icon.at(px, y); };
            out += char(index(x) << 4 | index(x + 1));
        }
    for (int y = 31; y >= 0; --y)
        for (int x = 0; x < 32; x += 8) {
            unsigned bits = 0;
            for (int b = 0; b < 8; ++b)
                bits |= unsigned(icon.at(x + b, y) == kClear) << (7 - b);
            out += char(bits);
        }
    return out;
}

// The fields an .ico directory entry and an icon group entry share: size,
// colour count, planes, bits per pixel and the image's length.
std::string iconEntry(unsigned imageBytes)
{
    std::string out;
    out += char(32);
    out += char(32);
    out += char(16);
    out += char(0);
    put16(out, 1);
    put16(out, 4);
    put32(out, imageBytes);
    return out;
}

std::string encodeIco(const std::string &image)
{
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1); // reserved, type icon, one image
    out += iconEntry(unsigned(image.size()));
    put32(out, 22); // offset of the image
    return out + image;
}

constexpr unsigned kIconResourceId = 30001;

std::string encodeIconGroup(const std::string &image)
{
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out += iconEntry(unsigned(image.size()));
    put16(out, kIconResourceId);
    return out;
}

// PNG's checksum.
std::uint32_t crc32(const std::string &bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBe32(std::string &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift & 0xff);
}

// Bits packed least significant first, as deflate and GIF's LZW both take
// them. Deflate's Huffman codes go most significant bit first, so `code`
// reverses them on the way in.
struct BitWriter
{
    std::string out;
    unsigned long buffer = 0;
    int bits = 0;

    void put(unsigned value, int count)
    {
        buffer |= (unsigned long)value << bits;
        bits += count;
        for (; bits >= 8; bits -= 8, buffer >>= 8)
            out += char(buffer & 0xff);
    }
    void code(unsigned value, int count)
    {
        unsigned reversed = 0;
        for (int i = 0; i < count; ++i)
            reversed |= (value >> i & 1u) << (count - 1 - i);
        put(reversed, count);
    }
    std::string finish() { return bits > 0 ? out + char(buffer & 0xff) : out; }
};

// One literal or end of block in deflate's fixed Huffman code.
void fixedLiteral(BitWriter &w, unsigned v)
{
    if (v < 144)
        w.code(0x30 + v, 8);
    else if (v < 256)
        w.code(0x190 + v - 144, 9);
    else if (v < 280)
        w.code(v - 256, 7);
    else
        w.code(0xc0 + v - 280, 8);
}

// A zlib stream: one deflate block in the fixed code, with greedy matches
// found through a hash of the next three bytes, and its Adler-32. The icon's
// large flat areas shrink to a few per cent; no zlib needed.
std::string zlibDeflate(const std::string &raw)
{
    static constexpr std::array<unsigned, 29> lengthBase = {
        3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr std::array<unsigned, 30> distanceBase = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    constexpr size_t window = 32768, maxLength = 258, chainDepth = 64;
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.data());
    const size_t n = raw.size();
    std::vector<long> head(1 << 15, -1), previous(n, -1);
    auto hash = [&](size_t i) {
        return (bytes[i] << 10 ^ bytes[i + 1] << 5 ^ bytes[i + 2]) & 0x7fff;
    };
    auto insert = [&](size_t i) {
        if (i + 2 < n) {
            const unsigned h = unsigned(hash(i));
            previous[i] = head[h];
            head[h] = long(i);
        }
    };

    BitWriter w;
    w.put(1, 1); // the last block
    w.put(1, 2); // in the fixed code
    for (size_t i = 0; i < n;) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + 2 < n) {
            long candidate = head[unsigned(hash(i))];
            for (size_t depth = 0;
                 candidate >= 0 && i - size_t(candidate) <= window && depth < chainDepth;
                 ++depth, candidate = previous[size_t(candidate)]) {
                size_t length = 0;
                while (length < maxLength && i + length < n
                       && bytes[size_t(candidate) + length] == bytes[i + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - size_t(candidate);
                }
            }
        }
        if (bestLength < 3) {
            fixedLiteral(w, bytes[i]);
            insert(i++);
            continue;
        }
        size_t code = 0;
        while (code + 1 < lengthBase.size() && lengthBase[code + 1] <= bestLength)
            ++code;
        fixedLiteral(w, unsigned(257 + code));
        w.put(unsigned(bestLength - lengthBase[code]), lengthExtra[code]);
        size_t d = 0;
        while (d + 1 < distanceBase.size() && distanceBase[d + 1] <= bestDistance)
            ++d;
        w.code(unsigned(d), 5);
        w.put(unsigned(bestDistance - distanceBase[d]), d < 4 ? 0 : int(d / 2 - 1));
        for (size_t k = 0; k < bestLength; ++k)
            insert(i + k);
        i += bestLength;
    }
    fixedLiteral(w, 256);

    std::string z = "\x78\x01" + w.finish();
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, b << 16 | a);
    return z;
}

std::string encodePng(const RgbaImage &image)
{
    std::string raw; // each row: filter byte 0, then RGBA
    const size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        raw += char(0);
        raw.append(reinterpret_cast<const char *>(image.rgba.data()) + size_t(y) * row, row);
    }
    std::string out = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char *type, const std::string &data) {
        putBe32(out, std::uint32_t(data.size()));
        const std::string typed = std::string(type) + data;
        out += typed;
        putBe32(out, crc32(typed));
    };
    std::string header;
    putBe32(header, std::uint32_t(image.width));
    putBe32(header, std::uint32_t(image.height));
    header += "\x08\x06"; // 8 bits, RGBA
    header += std::string(3, '\0');
    chunk("IHDR", header);
    chunk("IDAT", zlibDeflate(raw));
    chunk("IEND", "");
    return out;
}

// ---- the picture ----------------------------------------------------------

enum PictureColour : std::uint8_t {
    Night = 0,
    Feather = 1,
    FeatherLight = 2,
    FeatherDark = 3,
    HeadWhite = 4,
    Beak = 5,
    Gold = 6,
    GoldShadow = 7,
    GoldLight = 8,
    Transparent = 255,
};

std::array<Rgb, 256> picturePalette()
{
    std::array<Rgb, 256> p{};
    p[Night] = {0, 0, 0};
    p[Feather] = {110, 72, 36};
    p[FeatherLight] = {160, 112, 60};
    p[FeatherDark] = {62, 38, 18};
    p[HeadWhite] = {240, 240, 232};
    p[Beak] = {240, 190, 40};
    p[Gold] = {212, 175, 55};
    p[GoldShadow] = {128, 96, 24};
    p[GoldLight] = {255, 224, 120};
    for (int i = 9; i < 255; ++i) // the unused entries: a grey ramp
        p[size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    p[Transparent] = {255, 255, 255};
    return p;
}

// 5 x 7 capitals for the lettering.
const char *glyph(char c)
{
    switch (c) {
    case 'V':
        return "#...##...##...##...##...#.#.#...#..";
    case 'A':
        return ".###.#...##...#######...##...##...#";
    case 'R':
        return "####.#...##...#####.#.#..#..#.#...#";
    case 'D':
        return "####.#...##...##...##...##...#####.";
    case 'O':
        return ".###.#...##...##...##...##...#.###.";
    case 'S':
        return ".#####....#.....###.....#....#####.";
    }
    return "...................................";
}

constexpr double kAxis = 48; // the bird's middle; the box shows 97 columns

// A line from (x0, y0) to (x1, y1), and its mirror image in the bird's axis,
// pixel for pixel: squares stamped along it, each taking the pixel centres
// in (point - side / 2, point + side / 2]; at scale 1 that is the one pixel
// holding the point. The side is whole pixels, 1 at 150% too: a line of one
// and a half would step between one and two.
void featherLine(const Painter &p, double x0, double y0, double x1, double y1)
{
    const double s = p.scale, side = std::floor(s);
    const int mirror = int(2 * kAxis * s) - 1;
    auto span = [&](double point) {
        return std::pair{int(std::floor(s * point - (side / 2 + 0.5))) + 1,
                         int(std::floor(s * point + (side / 2 - 0.5)))};
    };
    for (double t = 0; t <= 1; t += 0.05 / s) {
        const auto [left, right] = span(x0 + (x1 - x0) * t);
        const auto [top, bottom] = span(y0 + (y1 - y0) * t);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                p.canvas.set(x, y, FeatherDark);
                p.canvas.set(mirror - x, y, FeatherDark);
            }
    }
}

// Wings, spread and raised, with ragged flight feathers on the lower edge.
void drawWings(const Painter &p)
{
    const std::vector<std::pair<double, double>> leftWing = {
        {45, 10}, {36, 4},  {24, 1},  {12, 1},  {5, 4},   {10, 7},  {6, 9},   {12, 10},
        {9, 13},  {16, 13}, {14, 16}, {21, 16}, {20, 19}, {28, 18}, {34, 19}, {45, 17}};
    auto mirrored = [](std::vector<std::pair<double, double>> points) {
        for (auto &[x, y] : points)
            x = 2 * kAxis - x;
        return points;
    };
    p.polygon(leftWing, Feather);
    p.polygon(mirrored(leftWing), Feather);
    // Covert feathers: a lighter band along the top of each wing.
    const std::vector<std::pair<double, double>> leftCoverts = {
        {44, 10}, {36, 5}, {24, 2.5}, {13, 2.5}, {9, 4}, {20, 6}, {32, 8}, {44, 13}};
    p.polygon(leftCoverts, FeatherLight);
    p.polygon(mirrored(leftCoverts), FeatherLight);
    // Dark lines between the flight feathers.
    for (auto [x0, y0, x1, y1] : {std::array{11.0, 5.0, 22.0, 9.0},
                                  {13.0, 9.0, 24.0, 12.0},
                                  {17.0, 12.0, 27.0, 14.0},
                                  {23.0, 15.0, 31.0, 16.0}})
        featherLine(p, x0, y0, x1, y1);
}

// Tail, body, legs, head and hooked beak.
void drawBody(const Painter &p)
{
    p.polygon({{45, 21}, {42, 27}, {54, 27}, {51, 21}}, HeadWhite);
    p.ellipse(kAxis, 15, 4.5, 8, FeatherDark);
    p.ellipse(kAxis, 14, 3, 6, Feather);
    p.fill(45, 23, 47, 24, Beak); // legs
    p.fill(50, 23, 52, 24, Beak);
    p.ellipse(kAxis, 5.5, 3.2, 3.2, HeadWhite);
    p.fill(47, 5, 48, 6, Night); // eye
    // At 96 dpi a bar of three pixels and one under its end; larger, a hook.
    p.polygon({{49, 6}, {51, 6}, {52, 6.6}, {52.2, 7.6}, {51.8, 8.2}, {51, 7.2}, {49, 7}}, Beak);
}

// The top pixel row of each of the lettering's rows. At 150% a row is a pixel
// and a half, so the rows that hold the letters' bars (0, 3 and 6) take two
// pixels and the others one: every bar is as thick as every other.
int letterRowTop(const Painter &p, int top, int row)
{
    int y = p.edge(top);
    for (int r = 0; r < row; ++r)
        y += int(r % 3 == 0 ? std::ceil(p.scale) : std::floor(p.scale));
    return y;
}

// "VARDOSA" in gold, each stroke two units wide, with a shadow below right
// and a rule under it all.
void drawLettering(const Painter &p)
{
    const std::string word = "VARDOSA";
    const int letterWidth = 10, gap = 2, top = 30;
    const int width = int(word.size()) * (letterWidth + gap) - gap;
    const int left = int(kAxis) - width / 2;
    const int shadow = int(std::floor(p.scale)); // in pixels: heavier looks bold
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < word.size(); ++i) {
            const char *g = glyph(word[i]);
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (g[row * 5 + col] != '#')
                        continue;
                    const int x = left + int(i) * (letterWidth + gap) + col * 2;
                    const int x0 = p.edge(x), x1 = p.edge(x + 2) - 1;
                    const int y0 = letterRowTop(p, top, row);
                    const int y1 = letterRowTop(p, top, row + 1) - 1;
                    if (pass == 0)
                        p.canvas.rect(x0 + shadow, y0 + shadow, x1 + shadow, y1 + shadow,
                                      GoldShadow);
                    else
                        p.canvas.rect(x0, y0, x1, y1, row < 2 ? GoldLight : Gold);
                }
        }
    p.fill(left, top + 9, left + width, top + 10, GoldShadow);
}

// Rounded corners, a quarter circle of 4 units' radius: the transparent index
// lets the box's background show. Measured from the bitmap's own corners, so
// that at 150% the half pixel row at the bottom has them too.
void roundCorners(Canvas &pic, double scale)
{
    const double r = 4 * scale;
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < r; ++x) {
            const double dx = r - (x + 0.5), dy = r - (y + 0.5);
            if (dx * dx + dy * dy <= r * r)
                continue;
            for (auto [fx, fy] :
                 {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
                pic.set(fx ? pic.width - 1 - x : x, fy ? pic.height - 1 - y : y, Transparent);
        }
}

// The picture at `scale` times 100 x 41, a pixel more where that ends in a
// half: 150 x 62, so that it fills a box of 61.5 pixels rounded up.
Canvas drawPicture(double scale)
{
    Canvas pic(int(std::ceil(100 * scale)), int(std::ceil(41 * scale)), Night);
    const Painter painter{pic, scale};
    drawWings(painter);
    drawBody(painter);
    drawLettering(painter);
    roundCorners(pic, scale);
    return pic;
}

// GIF's data sub-blocks: 255 bytes at most each, and an empty one to end.
std::string subBlocks(const std::string &data)
{
    std::string out;
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out += char(block.size());
        out += block;
    }
    return out + char(0);
}

// GIF's variable-width LZW, written as data sub-blocks.
std::string lzw(const std::vector<std::uint8_t> &indices)
{
    constexpr int minCodeSize = 8, clear = 1 << minCodeSize, endOfData = clear + 1;
    BitWriter packer;
    int width = minCodeSize + 1, next = endOfData + 1;
    auto emit = [&](int code) { packer.put(unsigned(code), width); };
    std::vector<std::array<int, 256>> table(4096);
    auto reset = [&] {
        for (auto &row : table)
            row.fill(-1);
        width = minCodeSize + 1;
        next = endOfData + 1;
    };
    reset();
    emit(clear);
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const int c = indices[i];
        if (table[size_t(prefix)][size_t(c)] >= 0) {
            prefix = table[size_t(prefix)][size_t(c)];
            continue;
        }
        emit(prefix);
        if (next < 4096) {
            table[size_t(prefix)][size_t(c)] = next++;
            if (next > (1 << width) && width < 12)
                ++width;
        } else {
            emit(clear);
            reset();
        }
        prefix = c;
    }
    emit(prefix);
    emit(endOfData);
    return char(minCodeSize) + subBlocks(packer.finish());
}

std::string encodeGif(const Canvas &pic)
{
    std::string out = "GIF89a";
    put16(out, unsigned(pic.width));
    put16(out, unsigned(pic.height));
    out += char(0xf7); // global palette, 8 bits, 256 entries
    out += char(Night);
    out += char(0); // background index, no aspect ratio
    for (const Rgb &c : picturePalette()) {
        out += char(c.r);
        out += char(c.g);
        out += char(c.b);
    }
    out += "\x21\xf9\x04"; // graphic control: transparent index, no delay
    out += char(0x01);
    put16(out, 0);
    out += char(Transparent);
    out += char(0);
    out += char(0x2c); // the one image, whole screen, not interlaced
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(pic.width));
    put16(out, unsigned(pic.height));
    out += char(0);
    out += lzw(pic.pixels);
    out += char(0x3b);
    return out;
}

// The picture as a Windows bitmap file, for the resource compiler's BITMAP
// statement: BITMAPFILEHEADER, BITMAPINFOHEADER, 32-bit pixels. The rows go
// bottom-up, the layout every loader takes (LoadImage refuses top-down rows
// on current Windows); the alpha is premultiplied, as AlphaBlend takes it, so
// the transparent index is all zeros and every other pixel is opaque.
std::string encodeBmp(const Canvas &pic)
{
    const unsigned headers = 14 + 40, pixelBytes = unsigned(pic.width * pic.height * 4);
    std::string out = "BM";
    put32(out, headers + pixelBytes);
    put32(out, 0);
    put32(out, headers);
    put32(out, 40);
    put32(out, unsigned(pic.width));
    put32(out, unsigned(pic.height));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, pixelBytes); // BI_RGB
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    const auto palette = picturePalette();
    for (int y = pic.height - 1; y >= 0; --y)
        for (int x = 0; x < pic.width; ++x) {
            const std::uint8_t i = pic.at(x, y);
            const Rgb c = palette[i];
            if (i == Transparent)
                out += std::string(4, '\0');
            else {
                out += char(c.b);
                out += char(c.g);
                out += char(c.r);
                out += char(0xff);
            }
        }
    return out;
}

bool write(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file);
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
    const Canvas icon = drawIcon();
    const std::string image = encodeIconImage(icon);
    bool written = write(dir / "vardosa.ico", encodeIco(image))
                   && write(dir / "icon-image.bin", image)
                   && write(dir / "icon-group.bin", encodeIconGroup(image))
                   && write(dir / "vardosa.svg", encodeIconSvg());
    // The desktop icon at the sizes of the desktop themes' folders.
    for (int size : kDesktopIconSizes)
        written = written
                  && write(dir / ("vardosa-" + std::to_string(size) + ".png"),
                           encodePng(drawIconAt(size)));
    // The picture for 96, 144 and 192 dpi, named as Qt names device-pixel ratios.
    for (auto [scale, suffix] : {std::pair{1.0, ""}, {1.5, "@1.5x"}, {2.0, "@2x"}}) {
        const Canvas picture = drawPicture(scale);
        const std::string name = std::string("picture") + suffix;
        written = written && write(dir / (name + ".gif"), encodeGif(picture))
                  && write(dir / (name + ".bmp"), encodeBmp(picture));
    }
    if (!written) {
        std::fprintf(stderr, "drawart: cannot write the images\n");
        return 1;
    }
    return 0;
}
