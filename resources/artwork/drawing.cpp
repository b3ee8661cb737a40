// The shapes and the palettes of the icon and the picture, and the pixels
// they make at each size (drawing.h).
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace art {
namespace {

// A paletted image to draw on. Every shape takes the pixels whose centres it
// covers.
struct Canvas : IndexedImage
{
    Canvas(int w, int h, std::uint8_t fill)
        : IndexedImage{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h), fill)}
    {}

    void set(int x, int y, std::uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[offset(x, y)] = c;
    }
    void rect(int x0, int y0, int x1, int y1, std::uint8_t c) // inclusive corners
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }
    // Even-odd scanline fill through pixel centres.
    void polygon(const std::vector<Point> &points, std::uint8_t c)
    {
        for (int y = 0; y < height; ++y) {
            const double sy = y + 0.5;
            for (int x = 0; x < width; ++x) {
                const double sx = x + 0.5;
                bool inside = false;
                for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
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
// icon, the 96-dpi picture), at `scale` pixels a unit. At scale 1 each shape
// lands on the very pixels the image has always had, and at other sizes the
// shapes are drawn anew, not magnified.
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
    void polygon(const std::vector<Point> &points, std::uint8_t c) const
    {
        std::vector<Point> scaled;
        scaled.reserve(points.size());
        for (const auto &[x, y] : points)
            scaled.emplace_back(x * scale, y * scale);
        canvas.polygon(scaled, c);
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

// One of the icon's shapes, in its units: a box from (x0, y0) up to, not
// including, (x1, y1), or a polygon.
struct IconShape
{
    std::uint8_t colour;
    std::vector<Point> points; // two corners for a box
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
constexpr std::size_t kCard = 3; // the white card, among iconShapes()

bool isPistol(std::uint8_t c)
{
    return c == OliveDrab || c == LightOlive || c == DarkOlive || c == GripBrown;
}

// Each pixel's distance from the pistol in steps across and down.
struct Steps
{
    int side;
    std::vector<int> values;

    int &at(int x, int y) { return values[std::size_t(y) * std::size_t(side) + std::size_t(x)]; }
};

// The first of two sweeps: 0 on the pistol, and from above and the left.
void stepsFromTopLeft(Steps &steps, const IndexedImage &icon)
{
    for (int y = 0; y < steps.side; ++y)
        for (int x = 0; x < steps.side; ++x) {
            if (isPistol(icon.at(x, y)))
                steps.at(x, y) = 0;
            if (x > 0)
                steps.at(x, y) = std::min(steps.at(x, y), steps.at(x - 1, y) + 1);
            if (y > 0)
                steps.at(x, y) = std::min(steps.at(x, y), steps.at(x, y - 1) + 1);
        }
}

// The second: from below and the right.
void stepsFromBottomRight(Steps &steps)
{
    const int side = steps.side;
    for (int y = side - 1; y >= 0; --y)
        for (int x = side - 1; x >= 0; --x) {
            if (x < side - 1)
                steps.at(x, y) = std::min(steps.at(x, y), steps.at(x + 1, y) + 1);
            if (y < side - 1)
                steps.at(x, y) = std::min(steps.at(x, y), steps.at(x, y + 1) + 1);
        }
}

// The icon's shapes at `scale` pixels a unit, each pixel taken by the shape
// over its centre, with a dark outline wherever the pistol meets the white
// card: the card's pixels within `scale` (at least one) steps across or down
// of the pistol's. At scale 1 this is the program icon.
IndexedImage drawIconShapes(int side, double scale)
{
    Canvas icon(side, side, kIconClear);
    const Painter painter{icon, scale};
    for (const IconShape &shape : iconShapes()) {
        if (shape.polygon)
            painter.polygon(shape.points, shape.colour);
        else
            painter.fill(shape.points[0].first, shape.points[0].second, shape.points[1].first,
                         shape.points[1].second, shape.colour);
    }
    Steps steps{side, std::vector<int>(icon.pixels.size(), 4 * side)};
    stepsFromTopLeft(steps, icon);
    stepsFromBottomRight(steps);
    const int reach = std::max(1, int(std::lround(scale)));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (icon.at(x, y) == White && steps.at(x, y) <= reach)
                icon.set(x, y, DarkGrey);
    return icon;
}

RgbaImage rgbaOf(const IndexedImage &icon)
{
    RgbaImage image{icon.width, icon.height, {}};
    for (std::uint8_t i : icon.pixels) {
        const Rgb c = i == kIconClear ? Rgb{0, 0, 0} : iconPalette()[i];
        image.rgba.insert(image.rgba.end(),
                          {c.r, c.g, c.b, std::uint8_t(i == kIconClear ? 0 : 255)});
    }
    return image;
}

constexpr int kSamples = 4; // across and down, in each pixel of a desktop icon

// The pixel (x, y) of an image kSamples times finer, as RGBA: the mean of its
// samples' colours, and as its alpha how many of them are opaque.
void appendMeanOfSamples(std::vector<std::uint8_t> &rgba, const IndexedImage &fine, int x, int y)
{
    unsigned sum[3] = {0, 0, 0}, opaque = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const std::uint8_t i = fine.at(x * kSamples + sx, y * kSamples + sy);
            if (i == kIconClear)
                continue;
            ++opaque;
            sum[0] += iconPalette()[i].r;
            sum[1] += iconPalette()[i].g;
            sum[2] += iconPalette()[i].b;
        }
    auto mean = [&](unsigned total) {
        return std::uint8_t(opaque ? (total + opaque / 2) / opaque : 0);
    };
    rgba.insert(rgba.end(),
                {mean(sum[0]), mean(sum[1]), mean(sum[2]),
                 std::uint8_t((opaque * 255 + kSamples * kSamples / 2) / (kSamples * kSamples))});
}

// A shape's corners: a box's four, clockwise from the first, or the polygon's.
std::vector<Point> cornersOf(const IconShape &shape)
{
    if (shape.polygon)
        return shape.points;
    const auto &p = shape.points;
    return {p[0], {p[1].first, p[0].second}, p[1], {p[0].first, p[1].second}};
}

// ---- the picture ----------------------------------------------------------

enum PictureColour : std::uint8_t {
    Night = kPictureBackground,
    Feather = 1,
    FeatherLight = 2,
    FeatherDark = 3,
    HeadWhite = 4,
    Beak = 5,
    Gold = 6,
    GoldShadow = 7,
    GoldLight = 8,
    Transparent = kPictureTransparent,
};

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
    const std::vector<Point> leftWing = {{45, 10}, {36, 4},  {24, 1},  {12, 1},  {5, 4},   {10, 7},
                                         {6, 9},   {12, 10}, {9, 13},  {16, 13}, {14, 16}, {21, 16},
                                         {20, 19}, {28, 18}, {34, 19}, {45, 17}};
    auto mirrored = [](std::vector<Point> points) {
        for (auto &[x, y] : points)
            x = 2 * kAxis - x;
        return points;
    };
    p.polygon(leftWing, Feather);
    p.polygon(mirrored(leftWing), Feather);
    // Covert feathers: a lighter band along the top of each wing.
    const std::vector<Point> leftCoverts = {{44, 10}, {36, 5}, {24, 2.5}, {13, 2.5},
                                            {9, 4},   {20, 6}, {32, 8},   {44, 13}};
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

// One square of a letter's 5 x 7, in pixels (inclusive corners), and whether
// it is in the top two rows, which are lit.
struct LetterCell
{
    int x0, y0, x1, y1;
    bool lit;
};

constexpr int kLetterWidth = 10, kLetterGap = 2; // in units: each stroke two wide

// The squares of `word`, letter by letter, from (left, top) in units.
std::vector<LetterCell> letterCells(const Painter &p, const std::string &word, int left, int top)
{
    std::vector<LetterCell> cells;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char *g = glyph(word[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (g[row * 5 + col] != '#')
                    continue;
                const int x = left + int(i) * (kLetterWidth + kLetterGap) + col * 2;
                cells.push_back({p.edge(x), letterRowTop(p, top, row), p.edge(x + 2) - 1,
                                 letterRowTop(p, top, row + 1) - 1, row < 2});
            }
    }
    return cells;
}

// "VARDOSA" in gold, with a shadow below right and a rule under it all.
void drawLettering(const Painter &p)
{
    const std::string word = "VARDOSA";
    const int top = 30;
    const int width = int(word.size()) * (kLetterWidth + kLetterGap) - kLetterGap;
    const int left = int(kAxis) - width / 2;
    const int shadow = int(std::floor(p.scale)); // in pixels: heavier looks bold
    const std::vector<LetterCell> cells = letterCells(p, word, left, top);
    for (const LetterCell &c : cells)
        p.canvas.rect(c.x0 + shadow, c.y0 + shadow, c.x1 + shadow, c.y1 + shadow, GoldShadow);
    for (const LetterCell &c : cells)
        p.canvas.rect(c.x0, c.y0, c.x1, c.y1, c.lit ? GoldLight : Gold);
    p.fill(left, top + 9, left + width, top + 10, GoldShadow);
}

// The pixel `x` across and `y` down from each of the four corners.
void clearFromCorners(Canvas &pic, int x, int y)
{
    for (auto [fx, fy] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}})
        pic.set(fx ? pic.width - 1 - x : x, fy ? pic.height - 1 - y : y, Transparent);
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
            if (dx * dx + dy * dy > r * r)
                clearFromCorners(pic, x, y);
        }
}

} // namespace

const IconPalette &iconPalette()
{
    static constexpr IconPalette palette = {{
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
    return palette;
}

IndexedImage drawIcon() { return drawIconShapes(kIconSide, 1.0); }

RgbaImage drawIconAt(int size)
{
    if (size == kIconSide)
        return rgbaOf(drawIcon());
    const IndexedImage fine = drawIconShapes(size * kSamples, double(size * kSamples) / kIconSide);
    RgbaImage image{size, size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            appendMeanOfSamples(image.rgba, fine, x, y);
    return image;
}

// The outline is each pistol shape traced one unit wide under the shapes
// (bevelled, as the steps across and down round a corner), kept to the card.
SvgImage drawIconSvg()
{
    const std::vector<IconShape> &shapes = iconShapes();
    const IconShape &card = shapes[kCard];
    SvgImage svg{
        kIconSide,
        {},
        shapes.size(),
        SvgOutline{"card", card.points[0], card.points[1], iconPalette()[DarkGrey], 2, {}}};
    for (const IconShape &shape : shapes) {
        if (isPistol(shape.colour)) {
            svg.outlineBefore = std::min(svg.outlineBefore, svg.polygons.size());
            svg.outline.polygons.push_back(cornersOf(shape));
        }
        svg.polygons.push_back({cornersOf(shape), iconPalette()[shape.colour]});
    }
    return svg;
}

PicturePalette picturePalette()
{
    PicturePalette p{};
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
        p[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)};
    p[Transparent] = {255, 255, 255};
    return p;
}

IndexedImage drawPicture(double scale)
{
    Canvas pic(int(std::ceil(100 * scale)), int(std::ceil(41 * scale)), Night);
    const Painter painter{pic, scale};
    drawWings(painter);
    drawBody(painter);
    drawLettering(painter);
    roundCorners(pic, scale);
    return pic;
}

} // namespace art
