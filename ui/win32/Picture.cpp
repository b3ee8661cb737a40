#include "Picture.h"

#include "Form1.h"
#include "resource.h"

namespace ui::win32 {

namespace {

// The bitmap resource of each drawn scale.
struct Drawing
{
    int percent, id;
};
constexpr Drawing kDrawings[] = {
    {100, IDB_PICTURE_100},
    {150, IDB_PICTURE_150},
    {200, IDB_PICTURE_200},
};

int resourceFor(int percent)
{
    for (const Drawing &d : kDrawings)
        if (d.percent == percent)
            return d.id;
    return IDB_PICTURE_100;
}

} // namespace

Picture loadPicture(HMODULE module, UINT dpi)
{
    Picture picture;
    picture.percent = pictureScale(double(dpi) / kBaseDpi);
    // A DIB section keeps the 32-bit pixels and their alpha as they are.
    picture.bitmap.reset(
        static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(resourceFor(picture.percent)),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info = {};
    if (!picture.bitmap || !GetObjectW(picture.bitmap.get(), sizeof info, &info))
        return {};
    picture.size = SIZE{info.bmWidth, info.bmHeight};
    return picture;
}

void Picture::draw(HDC dc, int x, int y, UINT dpi) const
{
    if (!bitmap)
        return;
    const MemoryDc source(CreateCompatibleDC(dc));
    if (!source)
        return;
    const Selection selected(source.get(), bitmap.get());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // 1:1 at the DPI it was drawn for.
    const int scale = int(kBaseDpi) * percent;
    GdiAlphaBlend(dc, x, y, MulDiv(size.cx, int(dpi) * 100, scale),
                  MulDiv(size.cy, int(dpi) * 100, scale), source.get(), 0, 0, size.cx, size.cy,
                  blend);
}

} // namespace ui::win32
