// Text between the table's UTF-16 and Windows' WCHAR, which is the same.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

// The UTF-16 of the table as Windows' WCHAR text, which it is already.
inline std::wstring_view wide(std::u16string_view text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' WCHAR is UTF-16");
    return {reinterpret_cast<const wchar_t *>(text.data()), text.size()};
}
inline std::u16string_view utf16(std::wstring_view text)
{
    return {reinterpret_cast<const char16_t *>(text.data()), text.size()};
}
// A window's whole text.
inline std::wstring windowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

} // namespace ui::win32
