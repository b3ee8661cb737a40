/*
 * Makes the fonts and takes the text measurements that a layout is computed from. The desktop's
 * message font at a given DPI comes first, with a fixed face as fallback. Each measurement selects
 * its font into a screen DC for that one call, so no state is kept between calls. Failures come
 * back as an empty optional, 0 or an empty font.
 */
#include "Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui::win32 {

Font dialogFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont))
            return Font(font);
    return makeFont(L"MS Shell Dlg", 8, dpi);
}

std::optional<int> messageFontPixels(UINT dpi)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return std::nullopt;
    const LONG height = metrics.lfMessageFont.lfHeight;
    // A negative height is already the em height: -12 gives 12 pixels.
    if (height < 0)
        return int(-height);
    if (height == 0)
        return std::nullopt;
    // A positive height is the cell's, internal leading and all.
    const Font font(CreateFontIndirectW(&metrics.lfMessageFont));
    ScreenDc screen;
    if (!font || !screen.get())
        return std::nullopt;
    // Destroyed before the font and the DC it uses, being declared after them.
    Selection selected(screen.get(), font.get());
    TEXTMETRICW text = {};
    if (!GetTextMetricsW(screen.get(), &text))
        return std::nullopt;
    // Leaves the em height, comparable with the negative case: a cell of 16 with 3 of leading
    // gives 13.
    return int(text.tmHeight - text.tmInternalLeading);
}

Font makeFont(std::wstring_view family, double points, UINT dpi)
{
    // 8 points at 96 DPI is 10.67 pixels, so lfHeight becomes -11.
    LOGFONTW font = {};
    // Negative: the em height, as a point size means, not the cell height.
    font.lfHeight = -int(std::lround(points * dpi / 72.0));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    // A longer name is cut to leave the zeroed terminator in place.
    const size_t length = std::min<size_t>(family.size(), LF_FACESIZE - 1);
    std::memcpy(font.lfFaceName, family.data(), length * sizeof(wchar_t));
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
    // DT_CALCRECT draws nothing; it wraps at the given width and moves bottom down from 0, so
    // bottom is the height.
    DrawTextW(screen.get(), text.data(), int(text.size()), &extent,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    return extent.bottom;
}

} // namespace ui::win32
