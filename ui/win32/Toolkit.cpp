// The Win32 operations Form1 needs, each looked up or worked around once so
// that the same executable runs on every Windows from 7 on.
#include "Toolkit.h"

#include <wincodec.h>

#include <cmath>
#include <cstring>

namespace ui {

namespace {

// The per-monitor DPI functions of Windows 10 1607, looked up once: a direct
// import would keep the program from loading on older systems.
struct DpiFunctions
{
    UINT(WINAPI *getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI *adjustWindowRectExForDpi)(RECT *, DWORD, BOOL, DWORD, UINT) = nullptr;
    BOOL(WINAPI *systemParametersInfoForDpi)(UINT, UINT, void *, UINT, UINT) = nullptr;
    int(WINAPI *getSystemMetricsForDpi)(int, UINT) = nullptr;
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

RECT scaledRect(int left, int top, int width, int height, UINT dpi)
{
    return RECT{twipsToPixels(left, dpi), twipsToPixels(top, dpi),
                twipsToPixels(left + width, dpi), twipsToPixels(top + height, dpi)};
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

std::wstring installedFamily(const char *families)
{
    const std::wstring list = widen(families);
    ScreenDc screen;
    std::wstring first;
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(L',', at);
        if (end == list.npos)
            end = list.size();
        std::wstring family = trimmed(std::wstring_view(list).substr(at, end - at));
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

Picture loadPictureResource(HMODULE module, const wchar_t *name)
{
    HRSRC found = FindResourceW(module, name, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    auto *bytes = static_cast<BYTE *>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!bytes || size == 0)
        return {};

    // COM only for as long as the decoding takes: CoUninitialize unloads the
    // DLLs the thread loaded (the decoder's is about a megabyte), and the
    // program keeps the pixels alone. The objects go before the apartment
    // does. (Wine 8 keeps windowscodecs loaded, against the documentation.)
    const ComApartment com;
    IWICImagingFactory *rawFactory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void **>(&rawFactory))))
        return {};
    const ComPtr<IWICImagingFactory> factory(rawFactory);
    IWICStream *rawStream = nullptr;
    if (FAILED(factory->CreateStream(&rawStream)))
        return {};
    const ComPtr<IWICStream> stream(rawStream);
    IWICBitmapDecoder *rawDecoder = nullptr;
    IWICBitmapFrameDecode *rawFrame = nullptr;
    if (FAILED(stream->InitializeFromMemory(bytes, size))
        || FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                   WICDecodeMetadataCacheOnDemand, &rawDecoder)))
        return {};
    const ComPtr<IWICBitmapDecoder> decoder(rawDecoder);
    if (FAILED(decoder->GetFrame(0, &rawFrame)))
        return {};
    const ComPtr<IWICBitmapFrameDecode> frame(rawFrame);
    // Premultiplied, as AlphaBlend takes it; the GIF's transparent index
    // becomes alpha 0.
    IWICFormatConverter *rawConverter = nullptr;
    if (FAILED(factory->CreateFormatConverter(&rawConverter)))
        return {};
    const ComPtr<IWICFormatConverter> converter(rawConverter);
    UINT width = 0, height = 0;
    if (FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))
        || FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0)
        return {};

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(width);
    info.bmiHeader.biHeight = -LONG(height); // top-down, as WIC's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    Picture picture;
    picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    if (!picture.bitmap
        || FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                        static_cast<BYTE *>(pixels))))
        return {};
    picture.size = SIZE{LONG(width), LONG(height)};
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
    GdiAlphaBlend(dc, x, y, scaledPixels(size.cx, dpi), scaledPixels(size.cy, dpi), source.get(), 0,
                  0, size.cx, size.cy, blend);
}

std::wstring widen(const char *utf8)
{
    const std::u16string text = tableText(utf8);
    return std::wstring(text.begin(), text.end());
}

} // namespace ui
