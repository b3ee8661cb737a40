// Picture1's image: decoded once from the executable's resources by the
// Windows Imaging Component, then drawn from a bitmap of the program's own.
#pragma once

#include "Toolkit.h"

namespace ui {
namespace win32 {

// 32 bits with premultiplied alpha, its pixels pixels at 96 dpi.
struct Picture
{
    Bitmap bitmap;
    SIZE size = {0, 0};

    explicit operator bool() const { return bool(bitmap); }
    // At (x, y), scaled from 96 dpi to `dpi`, blended over what is there.
    void draw(HDC dc, int x, int y, UINT dpi) const;
};

// The RCDATA resource `id` of `module` (GIF, PNG, JPEG, BMP or ICO); empty
// when missing or undecodable.
Picture loadPictureResource(HMODULE module, int id);

} // namespace win32
} // namespace ui
