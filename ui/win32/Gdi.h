// GDI for the window: owners of its handles, the table's twips scaled to
// pixels, and fonts and the text measured in them.
#pragma once

#include "FormDescription.h"
#include "WideText.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace ui::win32 {

struct GdiObjectDeleter
{
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

struct IconDeleter
{
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using Icon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct DcDeleter
{
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

struct GlobalDeleter
{
    void operator()(HGLOBAL memory) const noexcept { GlobalFree(memory); }
};
using GlobalMemory = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalDeleter>;

// A DC of the screen for measuring text, released on every path.
class ScreenDc
{
public:
    ScreenDc() : m_dc(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (m_dc)
            ReleaseDC(nullptr, m_dc);
    }
    ScreenDc(const ScreenDc &) = delete;
    ScreenDc &operator=(const ScreenDc &) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// Selects a GDI object into a DC for one scope and puts the old one back.
class Selection
{
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(m_dc, m_old); }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A control's rectangle at `dpi` (see pixelBox).
inline RECT scaledRect(const ControlRow &c, UINT dpi)
{
    const PixelBox b = pixelBox(c, int(dpi));
    return RECT{b.left, b.top, b.right, b.bottom};
}

// The message font of the desktop's non-client metrics at `dpi` (what
// Windows' own dialogs show), or MS Shell Dlg 8 pt when it cannot be read.
Font dialogFont(UINT dpi);
// The em height in pixels of the desktop's message font at `dpi`; none when
// it cannot be read or leaves its size to the font mapper.
std::optional<int> messageFontPixels(UINT dpi);
// `family` at `points` (fractions allowed) for `dpi`, regular weight.
Font makeFont(std::wstring_view family, double points, UINT dpi);
// The width in pixels of `text` on one line in `font`.
int textWidth(HFONT font, std::wstring_view text);
// The height in pixels of a line in `font`.
int lineHeight(HFONT font);
// The height in pixels of `text` wrapped at spaces within `width`, as a
// STATIC with SS_LEFT | SS_NOPREFIX lays it out.
int wrappedHeight(HFONT font, std::wstring_view text, int width);

} // namespace ui::win32
