// Draws VARDOSA's two images and writes them in their file formats:
//   drawart OUTDIR
// makes OUTDIR if it is not there, and writes OUTDIR/vardosa.ico,
// OUTDIR/vardosa.png (the icon for desktop themes), the icon's image and group
// as Windows resource payloads (OUTDIR/icon-image.bin, OUTDIR/icon-group.bin),
// and the picture for 96, 144 and 192 dpi: picture.gif, picture@1.5x.gif and
// picture@2x.gif for Qt, picture.bmp, picture@1.5x.bmp and picture@2x.bmp for
// the Windows resource compiler.
// The icon: 32 x 32, 16 colours at 4 bits per pixel with a 1-bit mask; a
// pistol in olive drab on a white card in a grey frame. The picture: 100 x 41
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

// ---- the icon -------------------------------------------------------------

enum IconColour : std::uint8_t {
    Black, White, LightGrey, Grey, DarkGrey, OliveDrab, DarkOlive, LightOlive, GripBrown,
};
constexpr std::array<Rgb, 16> kIconPalette = {{
    {0, 0, 0}, {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64},
    {107, 142, 35}, {75, 83, 32}, {154, 180, 80}, {101, 67, 33},
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
}};
constexpr std::uint8_t kClear = 0xff; // marks mask pixels while drawing

Canvas drawIcon()
{
    Canvas icon(32, 32, kClear);
    // The card in its frame: dark outer ring, light inner ring, white inside.
    icon.rect(1, 3, 30, 28, DarkGrey);
    icon.rect(2, 4, 29, 27, Grey);
    icon.rect(3, 5, 28, 26, LightGrey);
    icon.rect(4, 6, 27, 25, White);

    // The pistol, muzzle to the left: slide, frame, grip, trigger guard.
    icon.rect(6, 10, 26, 14, OliveDrab);
    icon.rect(6, 10, 26, 10, LightOlive);   // light along the top of the slide
    icon.rect(6, 14, 26, 14, DarkOlive);    // shadow under it
    icon.rect(5, 11, 5, 13, DarkGrey);      // muzzle
    icon.set(8, 9, DarkOlive);              // front sight
    icon.rect(24, 9, 25, 9, DarkOlive);     // rear sight
    icon.rect(13, 15, 26, 16, DarkOlive);   // frame below the slide
    icon.polygon({{18, 16}, {26, 16}, {27.5, 25}, {19.5, 25}}, OliveDrab); // grip
    icon.polygon({{20, 18}, {24.5, 18}, {25.5, 24}, {21, 24}}, GripBrown);
    for (auto [x, y] : {std::pair{13, 17}, {13, 18}, {14, 19}, {15, 19}, {16, 19}, {17, 19},
                        {18, 18}})
        icon.set(x, y, DarkOlive);          // trigger guard
    icon.rect(16, 17, 16, 18, Black);       // trigger

    // A dark outline wherever the pistol meets the white card.
    Canvas outlined = icon;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (icon.at(x, y) != White)
                continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const std::uint8_t n = icon.at(x + dx, y + dy);
                if (n == OliveDrab || n == LightOlive || n == DarkOlive || n == GripBrown)
                    outlined.set(x, y, DarkGrey);
            }
        }
    return outlined;
}

void put16(std::string &out, unsigned v) { out += char(v & 0xff); out += char(v >> 8 & 0xff); }
void put32(std::string &out, unsigned v) { put16(out, v & 0xffff); put16(out, v >> 16); }

// The icon's one image as .ico files and Windows icon resources hold it:
// BITMAPINFOHEADER (twice the height: colours, then mask), palette, the
// 4-bit colour rows and the 1-bit mask rows, both bottom-up.
std::string encodeIconImage(const Canvas &icon)
{
    const unsigned xorBytes = 32 * 16, andBytes = 32 * 4;
    std::string out;
    put32(out, 40); put32(out, 32); put32(out, 64);        // BITMAPINFOHEADER, XOR + AND height
    put16(out, 1); put16(out, 4); put32(out, 0); put32(out, xorBytes + andBytes);
    put32(out, 0); put32(out, 0); put32(out, 16); put32(out, 0);
    for (const Rgb &c : kIconPalette) {
        out += char(c.b); out += char(c.g); out += char(c.r); out += char(0);
    }
    for (int y = 31; y >= 0; --y)                          // bottom-up rows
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
    out += char(32); out += char(32); out += char(16); out += char(0);
    put16(out, 1); put16(out, 4); put32(out, imageBytes);
    return out;
}

std::string encodeIco(const std::string &image)
{
    std::string out;
    put16(out, 0); put16(out, 1); put16(out, 1); // reserved, type icon, one image
    out += iconEntry(unsigned(image.size()));
    put32(out, 22);                               // offset of the image
    return out + image;
}

constexpr unsigned kIconResourceId = 30001;

std::string encodeIconGroup(const std::string &image)
{
    std::string out;
    put16(out, 0); put16(out, 1); put16(out, 1);
    out += iconEntry(unsigned(image.size()));
    put16(out, kIconResourceId);
    return out;
}

// PNG with stored (uncompressed) deflate blocks: 4 KiB, and no zlib needed.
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

// A zlib stream of stored blocks, with its Adler-32.
std::string zlibStored(const std::string &raw)
{
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const std::string block = raw.substr(at, 65535);
        z += char(at + block.size() == raw.size() ? 1 : 0);
        put16(z, unsigned(block.size()));
        put16(z, unsigned(~block.size() & 0xffff));
        z += block;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, b << 16 | a);
    return z;
}

std::string encodePng(const Canvas &icon)
{
    std::string raw; // filter byte 0, then RGBA
    for (int y = 0; y < icon.height; ++y) {
        raw += char(0);
        for (int x = 0; x < icon.width; ++x) {
            const std::uint8_t i = icon.at(x, y);
            const Rgb c = i == kClear ? Rgb{0, 0, 0} : kIconPalette[i];
            raw += char(c.r); raw += char(c.g); raw += char(c.b);
            raw += char(i == kClear ? 0 : 255);
        }
    }
    std::string out = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char *type, const std::string &data) {
        putBe32(out, std::uint32_t(data.size()));
        const std::string typed = std::string(type) + data;
        out += typed;
        putBe32(out, crc32(typed));
    };
    std::string header;
    putBe32(header, std::uint32_t(icon.width));
    putBe32(header, std::uint32_t(icon.height));
    header += "\x08\x06"; // 8 bits, RGBA
    header += std::string(3, '\0');
    chunk("IHDR", header);
    chunk("IDAT", zlibStored(raw));
    chunk("IEND", "");
    return out;
}

// ---- the picture ----------------------------------------------------------

enum PictureColour : std::uint8_t {
    Night = 0, Feather = 1, FeatherLight = 2, FeatherDark = 3, HeadWhite = 4, Beak = 5,
    Gold = 6, GoldShadow = 7, GoldLight = 8, Transparent = 255,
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
    case 'V': return "#...##...##...##...##...#.#.#...#..";
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'D': return "####.#...##...##...##...##...#####.";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'S': return ".#####....#.....###.....#....#####.";
    }
    return "...................................";
}

// Draws in the picture's own units, the pixels of the 96-dpi picture, at
// `scale` pixels a unit. Every shape takes the pixels whose centres it
// covers, so at scale 1 each lands on the very pixels the picture has always
// had, and at 150% and 200% the shapes are drawn anew, not magnified.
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
        {45, 10}, {36, 4}, {24, 1}, {12, 1}, {5, 4}, {10, 7}, {6, 9}, {12, 10}, {9, 13},
        {16, 13}, {14, 16}, {21, 16}, {20, 19}, {28, 18}, {34, 19}, {45, 17}};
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
    for (auto [x0, y0, x1, y1] : {std::array{11.0, 5.0, 22.0, 9.0}, {13.0, 9.0, 24.0, 12.0},
                                  {17.0, 12.0, 27.0, 14.0}, {23.0, 15.0, 31.0, 16.0}})
        featherLine(p, x0, y0, x1, y1);
}

// Tail, body, legs, head and hooked beak.
void drawBody(const Painter &p)
{
    p.polygon({{45, 21}, {42, 27}, {54, 27}, {51, 21}}, HeadWhite);
    p.ellipse(kAxis, 15, 4.5, 8, FeatherDark);
    p.ellipse(kAxis, 14, 3, 6, Feather);
    p.fill(45, 23, 47, 24, Beak);                // legs
    p.fill(50, 23, 52, 24, Beak);
    p.ellipse(kAxis, 5.5, 3.2, 3.2, HeadWhite);
    p.fill(47, 5, 48, 6, Night);                 // eye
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
                        p.canvas.rect(x0 + shadow, y0 + shadow, x1 + shadow, y1 + shadow, GoldShadow);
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
            for (auto [fx, fy] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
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
// Codes of `width` bits packed least significant bit first, as GIF takes them.
struct CodePacker
{
    std::string packed;
    unsigned long buffer = 0;
    int bits = 0;

    void emit(int code, int width)
    {
        buffer |= (unsigned long)code << bits;
        bits += width;
        while (bits >= 8) {
            packed += char(buffer & 0xff);
            buffer >>= 8;
            bits -= 8;
        }
    }
    std::string finish() { return bits > 0 ? packed + char(buffer & 0xff) : packed; }
};

std::string lzw(const std::vector<std::uint8_t> &indices)
{
    constexpr int minCodeSize = 8, clear = 1 << minCodeSize, endOfData = clear + 1;
    CodePacker packer;
    int width = minCodeSize + 1, next = endOfData + 1;
    auto emit = [&](int code) { packer.emit(code, width); };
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
    put16(out, unsigned(pic.width)); put16(out, unsigned(pic.height));
    out += char(0xf7);                    // global palette, 8 bits, 256 entries
    out += char(Night); out += char(0);   // background index, no aspect ratio
    for (const Rgb &c : picturePalette()) {
        out += char(c.r); out += char(c.g); out += char(c.b);
    }
    out += "\x21\xf9\x04";                // graphic control: transparent index, no delay
    out += char(0x01); put16(out, 0); out += char(Transparent); out += char(0);
    out += char(0x2c);                    // the one image, whole screen, not interlaced
    put16(out, 0); put16(out, 0); put16(out, unsigned(pic.width)); put16(out, unsigned(pic.height));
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
    put32(out, headers + pixelBytes); put32(out, 0); put32(out, headers);
    put32(out, 40); put32(out, unsigned(pic.width)); put32(out, unsigned(pic.height));
    put16(out, 1); put16(out, 32); put32(out, 0); put32(out, pixelBytes); // BI_RGB
    put32(out, 0); put32(out, 0); put32(out, 0); put32(out, 0);
    const auto palette = picturePalette();
    for (int y = pic.height - 1; y >= 0; --y)
        for (int x = 0; x < pic.width; ++x) {
            const std::uint8_t i = pic.at(x, y);
            const Rgb c = palette[i];
            if (i == Transparent)
                out += std::string(4, '\0');
            else {
                out += char(c.b); out += char(c.g); out += char(c.r); out += char(0xff);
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
    bool written = write(dir / "vardosa.ico", encodeIco(image)) && write(dir / "vardosa.png", encodePng(icon))
                   && write(dir / "icon-image.bin", image)
                   && write(dir / "icon-group.bin", encodeIconGroup(image));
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
