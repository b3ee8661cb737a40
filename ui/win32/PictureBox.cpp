#include "PictureBox.h"

#include "Form1.h"
#include "resource.h"

#include <utility>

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

void PictureBox::load(HMODULE module, UINT dpi)
{
    const int percent = pictureScale(double(dpi) / kBaseDpi);
    // A DIB section keeps the 32-bit pixels and their alpha as they are.
    Bitmap bitmap(static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(resourceFor(percent)),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP info = {};
    if (bitmap && !GetObjectW(bitmap.get(), sizeof info, &info))
        bitmap.reset();
    m_bitmap = std::move(bitmap);
    m_size = m_bitmap ? SIZE{info.bmWidth, info.bmHeight} : SIZE{0, 0};
    m_percent = m_bitmap ? percent : 100;
    m_dpi = dpi;
}

void PictureBox::draw(const DRAWITEMSTRUCT &item) const
{
    // The box shows the window's background where the picture is transparent
    // or does not reach; the picture, at its natural size from the top-left
    // corner, is clipped to the box.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const int saved = SaveDC(item.hDC);
    IntersectClipRect(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right,
                      item.rcItem.bottom);
    blendInto(item.hDC, item.rcItem.left, item.rcItem.top);
    RestoreDC(item.hDC, saved);
}

void PictureBox::blendInto(HDC dc, int x, int y) const
{
    if (!m_bitmap)
        return;
    const MemoryDc source(CreateCompatibleDC(dc));
    if (!source)
        return;
    const Selection selected(source.get(), m_bitmap.get());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // 1:1 at the DPI it was drawn for.
    const int scale = int(kBaseDpi) * m_percent;
    GdiAlphaBlend(dc, x, y, MulDiv(m_size.cx, int(m_dpi) * 100, scale),
                  MulDiv(m_size.cy, int(m_dpi) * 100, scale), source.get(), 0, 0, m_size.cx,
                  m_size.cy, blend);
}

} // namespace ui::win32
