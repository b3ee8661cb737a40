// The thin layer over Win32 that Form1 is built from: owners for GDI and COM
// handles, DPI queries that work on old and new Windows alike, the table's
// twips scaled to pixels, fonts and the decoded picture.
#pragma once

#include "FormDescription.h"

#include <windows.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace ui {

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

struct ComReleaser
{
    void operator()(IUnknown *object) const noexcept { object->Release(); }
};
template <typename Interface>
using ComPtr = std::unique_ptr<Interface, ComReleaser>;

// A DC of the screen for measuring text, released on every path.
class ScreenDc
{
public:
    ScreenDc() : m_dc(GetDC(nullptr)) {}
    ~ScreenDc() { if (m_dc) ReleaseDC(nullptr, m_dc); }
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

// COM for this thread, as long as the owner lives; on the last
// CoUninitialize COM unloads the DLLs it loaded for the thread. Balanced even
// when COM was already initialised.
class ComApartment
{
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() { if (SUCCEEDED(m_result)) CoUninitialize(); }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    HRESULT m_result;
};

inline constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI; // 96

// The DPI the window is drawn for: GetDpiForWindow (Windows 10 1607 and
// later), else the screen's LOGPIXELSX.
UINT windowDpi(HWND window);
// AdjustWindowRectExForDpi where it exists, else AdjustWindowRectEx (which
// measures the frame at the system DPI, the only DPI such a system has).
bool adjustWindowRect(RECT &rect, DWORD style, DWORD exStyle, UINT dpi);
// GetSystemMetricsForDpi where it exists, else GetSystemMetrics.
int systemMetric(int index, UINT dpi);

// The one scaling of the table: twips to pixels at `dpi`. Edges are scaled,
// not sizes, so that neighbouring controls never gain a gap or an overlap.
inline int twipsToPixels(int twips, UINT dpi) { return MulDiv(twips, int(dpi), 1440); }
RECT scaledRect(int left, int top, int width, int height, UINT dpi);
inline RECT scaledRect(const ControlRow &c, UINT dpi)
{
    return scaledRect(c.left, c.top, c.width, c.height, dpi);
}
// Pixels given at 96 dpi, at `dpi`.
inline int scaledPixels(int pixels, UINT dpi) { return MulDiv(pixels, int(dpi), int(kBaseDpi)); }

// The message font of the desktop's non-client metrics at `dpi` (what
// Windows' own dialogs show), or MS Shell Dlg 8 pt when it cannot be read.
Font dialogFont(UINT dpi);
// The first installed family of a comma-separated list; the first of the
// list when none is, so that the font mapper picks its nearest.
std::wstring installedFamily(const char *families);
// `family` at `points` (fractions allowed) for `dpi`, regular weight.
Font makeFont(const std::wstring &family, double points, UINT dpi);
// The width in pixels of `text` on one line in `font`.
int textWidth(HFONT font, std::wstring_view text);
// The height in pixels of `text` wrapped at spaces within `width`, as a
// STATIC with SS_LEFT | SS_NOPREFIX lays it out.
int wrappedHeight(HFONT font, std::wstring_view text, int width);

// A picture, decoded once into a bitmap of the program's own: 32 bits with
// premultiplied alpha, its pixels pixels at 96 dpi.
struct Picture
{
    Bitmap bitmap;
    SIZE size = {0, 0};

    explicit operator bool() const { return bool(bitmap); }
    // At (x, y), scaled from 96 dpi to `dpi`, blended over what is there.
    void draw(HDC dc, int x, int y, UINT dpi) const;
};

// An RCDATA resource of `module` decoded by the Windows Imaging Component
// (GIF, PNG, JPEG, BMP, ICO); empty when missing or undecodable.
Picture loadPictureResource(HMODULE module, const wchar_t *name);

inline const wchar_t *wide(const std::u16string &text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' WCHAR is UTF-16");
    return reinterpret_cast<const wchar_t *>(text.c_str());
}
std::wstring widen(const char *utf8);

} // namespace ui
