// The picture's decoding, one step of WIC per function: the resource's
// bytes, their first frame, that frame in premultiplied BGRA, and its
// pixels copied into a DIB section.
#include "Picture.h"

#include <wincodec.h>

#include <span>

namespace ui {
namespace win32 {

namespace {

// An interface that a WIC call hands out through its last parameter, or
// null when the call fails.
template <typename Interface, typename Call>
ComPtr<Interface> made(Call call)
{
    Interface *raw = nullptr;
    if (FAILED(call(&raw)))
        return nullptr;
    return ComPtr<Interface>(raw);
}

std::span<BYTE> resourceBytes(HMODULE module, int id)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    auto *bytes = static_cast<BYTE *>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes)
        return {};
    return {bytes, SizeofResource(module, found)};
}

ComPtr<IWICBitmapFrameDecode> firstFrame(IWICImagingFactory &factory, std::span<BYTE> bytes)
{
    const auto stream = made<IWICStream>([&](IWICStream **s) { return factory.CreateStream(s); });
    if (!stream || FAILED(stream->InitializeFromMemory(bytes.data(), DWORD(bytes.size()))))
        return nullptr;
    const auto decoder = made<IWICBitmapDecoder>([&](IWICBitmapDecoder **d) {
        return factory.CreateDecoderFromStream(stream.get(), nullptr,
                                               WICDecodeMetadataCacheOnDemand, d);
    });
    if (!decoder)
        return nullptr;
    return made<IWICBitmapFrameDecode>([&](IWICBitmapFrameDecode **f) {
        return decoder->GetFrame(0, f);
    });
}

// Premultiplied, as AlphaBlend takes it; a GIF's transparent index becomes
// alpha 0.
ComPtr<IWICFormatConverter> premultiplied(IWICImagingFactory &factory, IWICBitmapSource &frame)
{
    auto converter = made<IWICFormatConverter>([&](IWICFormatConverter **c) {
        return factory.CreateFormatConverter(c);
    });
    if (!converter
        || FAILED(converter->Initialize(&frame, GUID_WICPixelFormat32bppPBGRA,
                                        WICBitmapDitherTypeNone, nullptr, 0.0,
                                        WICBitmapPaletteTypeCustom)))
        return nullptr;
    return converter;
}

Picture copied(IWICBitmapSource &source)
{
    UINT width = 0, height = 0;
    if (FAILED(source.GetSize(&width, &height)) || width == 0 || height == 0)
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
        || FAILED(source.CopyPixels(nullptr, width * 4, width * height * 4,
                                    static_cast<BYTE *>(pixels))))
        return {};
    picture.size = SIZE{LONG(width), LONG(height)};
    return picture;
}

} // namespace

Picture loadPictureResource(HMODULE module, int id)
{
    const std::span<BYTE> bytes = resourceBytes(module, id);
    if (bytes.empty())
        return {};
    // COM only for as long as the decoding takes: CoUninitialize unloads the
    // DLLs the thread loaded (the decoder's is about a megabyte), and the
    // program keeps the pixels alone. The objects go before the apartment
    // does. (Wine 8 keeps windowscodecs loaded, against the documentation.)
    const ComApartment com;
    const auto factory = made<IWICImagingFactory>([](IWICImagingFactory **f) {
        return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void **>(f));
    });
    const auto frame = factory ? firstFrame(*factory, bytes) : nullptr;
    const auto pixels = frame ? premultiplied(*factory, *frame) : nullptr;
    return pixels ? copied(*pixels) : Picture{};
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

} // namespace win32
} // namespace ui
