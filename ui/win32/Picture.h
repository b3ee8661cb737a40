// Picture1's image: one of the bitmaps the build draws for 100%, 150% and
// 200%, loaded from the executable's resources with GDI alone.
#pragma once

#include "Gdi.h"

namespace ui::win32 {

// 32 bits with premultiplied alpha, drawn for `percent`.
struct Picture
{
    Bitmap bitmap;
    SIZE size = {0, 0};
    int percent = 100;

    explicit operator bool() const { return bool(bitmap); }
    // At (x, y), scaled from its own scale to `dpi`'s, blended over what is there.
    void draw(HDC dc, int x, int y, UINT dpi) const;
};

// The drawing of `module`'s picture made for `dpi`'s scale (the core's
// pictureScale); empty when it is missing.
Picture loadPicture(HMODULE module, UINT dpi);

} // namespace ui::win32
