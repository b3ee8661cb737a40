// Draws VARDOSA's two images and writes them in their file formats:
//   drawart OUTDIR
// makes OUTDIR if it is not there, and writes OUTDIR/vardosa.ico,
// OUTDIR/vardosa.png (the icon for desktop themes), OUTDIR/picture.gif, and the
// icon's image and group as Windows resource payloads (OUTDIR/icon-image.bin,
// OUTDIR/icon-group.bin).
// The icon: 32 x 32, 16 colours at 4 bits per pixel with a 1-bit mask; a
// pistol in olive drab on a white card in a grey frame. The picture: GIF89a,
// 100 x 41, one frame, a global palette of 256 colours, index 255 (white)
// transparent; a bird of prey with spread wings above gold lettering, on black.
// Standard library only, so it builds wherever the program builds.
#include <array>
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
    chunk("IDAT", z);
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

Canvas drawPicture()
{
    Canvas pic(100, 41, Night);
    constexpr double axis = 48; // the bird's middle; the box shows 97 columns

    // Wings, spread and raised, with ragged flight feathers on the lower edge.
    const std::vector<std::pair<double, double>> leftWing = {
        {45, 10}, {36, 4}, {24, 1}, {12, 1}, {5, 4}, {10, 7}, {6, 9}, {12, 10}, {9, 13},
        {16, 13}, {14, 16}, {21, 16}, {20, 19}, {28, 18}, {34, 19}, {45, 17}};
    auto mirrored = [&](std::vector<std::pair<double, double>> points) {
        for (auto &[x, y] : points)
            x = 2 * axis - x;
        return points;
    };
    pic.polygon(leftWing, Feather);
    pic.polygon(mirrored(leftWing), Feather);
    // Covert feathers: a lighter band along the top of each wing.
    const std::vector<std::pair<double, double>> leftCoverts = {
        {44, 10}, {36, 5}, {24, 2.5}, {13, 2.5}, {9, 4}, {20, 6}, {32, 8}, {44, 13}};
    pic.polygon(leftCoverts, FeatherLight);
    pic.polygon(mirrored(leftCoverts), FeatherLight);
    // Dark lines between the flight feathers.
    for (auto [x0, y0, x1, y1] : {std::array{11.0, 5.0, 22.0, 9.0}, {13.0, 9.0, 24.0, 12.0},
                                  {17.0, 12.0, 27.0, 14.0}, {23.0, 15.0, 31.0, 16.0}})
        for (double t = 0; t <= 1; t += 0.05) {
            const int x = int(x0 + (x1 - x0) * t), y = int(y0 + (y1 - y0) * t);
            pic.set(x, y, FeatherDark);
            pic.set(int(2 * axis) - 1 - x, y, FeatherDark);
        }

    // Tail, body, legs, head and hooked beak.
    pic.polygon({{45, 21}, {42, 27}, {54, 27}, {51, 21}}, HeadWhite);
    pic.ellipse(axis, 15, 4.5, 8, FeatherDark);
    pic.ellipse(axis, 14, 3, 6, Feather);
    for (int x : {45, 46, 50, 51})
        pic.set(x, 23, Beak);
    pic.ellipse(axis, 5.5, 3.2, 3.2, HeadWhite);
    pic.set(47, 5, Night);                       // eye
    pic.rect(49, 6, 51, 6, Beak);
    pic.set(51, 7, Beak);

    // "VARDOSA" in gold, each stroke two pixels wide, with a shadow below right.
    const std::string word = "VARDOSA";
    const int letterWidth = 10, gap = 2, top = 30;
    const int left = int(axis) - (int(word.size()) * (letterWidth + gap) - gap) / 2;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < word.size(); ++i) {
            const char *g = glyph(word[i]);
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col) {
                    if (g[row * 5 + col] != '#')
                        continue;
                    const int x = left + int(i) * (letterWidth + gap) + col * 2;
                    if (pass == 0) {
                        pic.rect(x + 1, top + row + 1, x + 2, top + row + 1, GoldShadow);
                    } else {
                        const std::uint8_t c = row < 2 ? GoldLight : Gold;
                        pic.rect(x, top + row, x + 1, top + row, c);
                    }
                }
        }
    pic.rect(left, top + 9, left + int(word.size()) * (letterWidth + gap) - gap - 1, top + 9, GoldShadow);

    // Rounded corners: the transparent index lets the box's background show.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}})
        for (auto [fx, fy] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
            pic.set(fx ? 99 - x : x, fy ? 40 - y : y, Transparent);
    return pic;
}

// GIF's variable-width LZW, written as data sub-blocks.
std::string lzw(const std::vector<std::uint8_t> &indices)
{
    constexpr int minCodeSize = 8, clear = 1 << minCodeSize, endOfData = clear + 1;
    std::string packed;
    unsigned long buffer = 0;
    int bits = 0, width = minCodeSize + 1, next = endOfData + 1;
    auto emit = [&](int code) {
        buffer |= (unsigned long)code << bits;
        bits += width;
        while (bits >= 8) {
            packed += char(buffer & 0xff);
            buffer >>= 8;
            bits -= 8;
        }
    };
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
    if (bits > 0)
        packed += char(buffer & 0xff);

    std::string out;
    out += char(minCodeSize);
    for (size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    return out;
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
    if (!write(dir / "vardosa.ico", encodeIco(image)) || !write(dir / "vardosa.png", encodePng(icon))
        || !write(dir / "icon-image.bin", image) || !write(dir / "icon-group.bin", encodeIconGroup(image))
        || !write(dir / "picture.gif", encodeGif(drawPicture()))) {
        std::fprintf(stderr, "drawart: cannot write the images\n");
        return 1;
    }
    return 0;
}
