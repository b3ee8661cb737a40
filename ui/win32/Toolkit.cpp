// The Win32 operations Form1 needs, each looked up or worked around once so
// that the same executable runs on every Windows from 7 on.
#include "Toolkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui::win32 {

namespace {

// The per-monitor DPI functions of Windows 10 1607, looked up once: a direct
// import would keep the program from loading on older systems.
struct DpiFunctions
{
    UINT(WINAPI *getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI *adjustWindowRectExForDpi)(RECT *, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI *systemParametersInfoForDpi)(UINT, UINT, void *, UINT, UINT) = nullptr;
    int(WINAPI *getSystemMetricsForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI *enableNonClientDpiScaling)(HWND) = nullptr;
    DPI_AWARENESS_CONTEXT(WINAPI *getThreadDpiAwarenessContext)() = nullptr;
    BOOL(WINAPI *areDpiAwarenessContextsEqual)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT) = nullptr;
};

template <typename Function>
void lookUp(HMODULE module, const char *name, Function &function)
{
    // GetProcAddress returns a generic FARPROC; the cast goes through void*
    // to say that the signature is the documented one.
    function = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

const DpiFunctions &dpiFunctions()
{
    static const DpiFunctions functions = [] {
        DpiFunctions f;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            lookUp(user32, "GetDpiForWindow", f.getDpiForWindow);
            lookUp(user32, "AdjustWindowRectExForDpi", f.adjustWindowRectExForDpi);
            lookUp(user32, "SystemParametersInfoForDpi", f.systemParametersInfoForDpi);
            lookUp(user32, "GetSystemMetricsForDpi", f.getSystemMetricsForDpi);
            lookUp(user32, "EnableNonClientDpiScaling", f.enableNonClientDpiScaling);
            lookUp(user32, "GetThreadDpiAwarenessContext", f.getThreadDpiAwarenessContext);
            lookUp(user32, "AreDpiAwarenessContextsEqual", f.areDpiAwarenessContextsEqual);
        }
        return f;
    }();
    return functions;
}

UINT screenDpi()
{
    ScreenDc screen;
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? UINT(dpi) : kBaseDpi;
}

int CALLBACK noteFamily(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0; // one face of the family is enough
}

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

UINT windowDpi(HWND window)
{
    if (auto getDpiForWindow = dpiFunctions().getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    return screenDpi();
}

bool adjustWindowRect(RECT &rect, DWORD style, DWORD exStyle, UINT dpi)
{
    if (auto adjust = dpiFunctions().adjustWindowRectExForDpi)
        return adjust(&rect, style, FALSE, exStyle, dpi);
    return AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int systemMetric(int index, UINT dpi)
{
    if (auto metric = dpiFunctions().getSystemMetricsForDpi)
        return metric(index, dpi);
    return GetSystemMetrics(index);
}

void enableNonClientDpiScaling(HWND window)
{
    const DpiFunctions &f = dpiFunctions();
    if (!f.enableNonClientDpiScaling || !f.getThreadDpiAwarenessContext
        || !f.areDpiAwarenessContextsEqual)
        return;
    if (f.areDpiAwarenessContextsEqual(f.getThreadDpiAwarenessContext(),
                                       DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
        f.enableNonClientDpiScaling(window);
}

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
    bool known = false;
    if (auto forDpi = dpiFunctions().systemParametersInfoForDpi) {
        known = forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // The classic call answers at the system DPI.
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, int(dpi), int(screenDpi()));
        known = true;
    }
    if (known)
        if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont))
            return Font(font);
    return makeFont(L"MS Shell Dlg", 8, dpi);
}

std::wstring installedFamily(std::u16string_view families)
{
    const std::wstring_view list = wide(families);
    ScreenDc screen;
    std::wstring first;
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
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

} // namespace ui::win32
