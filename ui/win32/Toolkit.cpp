// The Win32 operations Form1 needs that take more than one call.
#include "Toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui::win32 {

namespace {

// Runs only when the enumeration finds a face; `found` carries the address of the caller's bool,
// which otherwise stays false.
int CALLBACK noteFamily(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0; // one face of the family is enough
}

// An empty name is refused because the enumeration would take it as a request for all families,
// and a name that does not fit lfFaceName with its terminator cannot be asked for.
bool familyInstalled(HDC dc, const std::wstring &family)
{
    LOGFONTW query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    if (family.empty() || family.size() >= LF_FACESIZE)
        return false;
    std::memcpy(query.lfFaceName, family.c_str(), (family.size() + 1) * sizeof(wchar_t));
    bool found = false;
    EnumFontFamiliesExW(dc, &query, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::wstring trimmed(std::wstring_view text)
{
    const auto first = text.find_first_not_of(L' ');
    if (first == text.npos)
        return {};
    const auto last = text.find_last_not_of(L' ');
    return std::wstring(text.substr(first, last - first + 1));
}

} // namespace

// Scales the edges rather than the width and height, so controls that meet in twips also meet in
// pixels, however the scaling rounds.
RECT scaledRect(const ControlRow &c, UINT dpi)
{
    const int d = int(dpi);
    return RECT{twipsToPixels(c.left, d), twipsToPixels(c.top, d), twipsToPixels(c.left + c.width, d),
                twipsToPixels(c.top + c.height, d)};
}

Font dialogFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    // The metrics come already scaled for `dpi`, so the font is created from them unchanged.
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont))
            return Font(font);
    return makeFont(L"MS Shell Dlg", 8, dpi);
}

// Takes a comma-separated list in order of preference and returns the first installed family. When
// none is installed, or there is no DC to ask with, it returns the first name that is not blank,
// or an empty string.
std::wstring installedFamily(std::u16string_view families)
{
    const std::wstring_view list = wide(families);
    ScreenDc screen;
    std::wstring first;
    // With "A, B" (size 4) the pieces start at 0 and 2; then `at` becomes 5 and the loop ends.
    // When `at` equals the size, the piece is just empty.
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(L',', at);
        if (end == list.npos)
            end = list.size();
        std::wstring family = trimmed(list.substr(at, end - at));
        if (first.empty())
            first = family;
        if (screen.get() && familyInstalled(screen.get(), family))
            return family;
        at = end + 1;
    }
    return first;
}

// Fractions of a point count until the rounding: 8.25 pt at 120 DPI is 13.75, so lfHeight is -14.
Font makeFont(const std::wstring &family, double points, UINT dpi)
{
    LOGFONTW font = {};
    // Negative: the em height, as a point size means, not the cell height.
    font.lfHeight = -int(std::lround(points * dpi / 72.0));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const size_t length = std::min<size_t>(family.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, family.c_str(), length * sizeof(wchar_t));
    return Font(CreateFontIndirectW(&font));
}

int lineHeight(HFONT font)
{
    ScreenDc screen;
    if (!screen.get())
        return 0;
    Selection selected(screen.get(), font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen.get(), &metrics);
    return metrics.tmHeight;
}

int textWidth(HFONT font, std::wstring_view text)
{
    ScreenDc screen;
    if (!screen.get())
        return 0;
    Selection selected(screen.get(), font);
    SIZE size = {};
    GetTextExtentPoint32W(screen.get(), text.data(), int(text.size()), &size);
    return size.cx;
}

int wrappedHeight(HFONT font, std::wstring_view text, int width)
{
    ScreenDc screen;
    if (!screen.get() || text.empty())
        return 0;
    Selection selected(screen.get(), font);
    RECT extent = {0, 0, width, 0};
    DrawTextW(screen.get(), text.data(), int(text.size()), &extent,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return extent.bottom;
}

std::wstring windowText(HWND window)
{
    // The extra character is room for the terminator, which GetWindowTextW counts in its buffer
    // size but not in its result; the resize then drops it, and a failed read leaves an empty
    // string.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

} // namespace ui::win32
