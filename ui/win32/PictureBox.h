// Picture1: the picture at its natural size from the top-left corner,
// clipped to the box, in the drawing the build made for the layout's scale
// (100%, 150% or 200%), a bitmap loaded from the executable's resources with
// GDI alone.
#pragma once

#include "Gdi.h"

namespace ui::win32 {

class PictureBox
{
public:
    // The STATIC's own styles: it is drawn by the window (WM_DRAWITEM) and
    // shows no text, so its window text can be its name, which screen
    // readers read.
    static constexpr DWORD kStyle = SS_OWNERDRAW;

    // Takes the drawing of `module`'s picture made for the scale of `dpi`,
    // the DPI the window is laid out at (the core's pictureScale); the box
    // shows none when it is missing.
    void load(HMODULE module, UINT dpi);
    // Paints the box as WM_DRAWITEM asks.
    void draw(const DRAWITEMSTRUCT &item) const;

private:
    // At (x, y), scaled from its drawing's scale to the layout's, blended
    // over what is there.
    void blendInto(HDC dc, int x, int y) const;

    // 32 bits with premultiplied alpha, drawn for m_percent.
    Bitmap m_bitmap;
    SIZE m_size = {0, 0};
    int m_percent = 100;
    UINT m_dpi = kBaseDpi;
};

} // namespace ui::win32
