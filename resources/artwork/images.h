// The images drawart draws and writes, as the drawing (drawing.h) hands them
// to the file formats (formats.h): paletted pixels, RGBA pixels, and shapes
// for a scalable image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace art {

struct Rgb
{
    std::uint8_t r, g, b;
};

// A point in an image's own units, across and down.
using Point = std::pair<double, double>;

// One palette index per pixel, row by row from the top.
struct IndexedImage
{
    int width, height;
    std::vector<std::uint8_t> pixels;

    std::size_t offset(int x, int y) const
    {
        return std::size_t(y) * std::size_t(width) + std::size_t(x);
    }
    std::uint8_t at(int x, int y) const { return pixels[offset(x, y)]; }
};

// Straight (not premultiplied) RGBA pixels, row by row from the top.
struct RgbaImage
{
    int width, height;
    std::vector<std::uint8_t> rgba;
};

// A scalable image of filled polygons, in a square of `side` units. Before
// the polygon `outlineBefore`, the polygons of `outline` are traced with a
// stroke of `outline.width` units and filled, all in `outline.colour` and
// clipped to a box: an outline that the polygons after it cover but for the
// rim.
struct SvgPolygon
{
    std::vector<Point> points;
    Rgb fill;
};
struct SvgOutline
{
    std::string clipName;
    Point clipFrom, clipTo; // the box's corners
    Rgb colour;
    double width;
    std::vector<std::vector<Point>> polygons;
};
struct SvgImage
{
    int side;
    std::vector<SvgPolygon> polygons;
    std::size_t outlineBefore;
    SvgOutline outline;
};

} // namespace art
