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
// Sets a window's whole text: ERROR_SUCCESS, or the system's error code
// (ERROR_INVALID_WINDOW_HANDLE when it gives none).
inline DWORD setWindowText(HWND window, std::u16string_view text)
{
    const std::wstring terminated(wide(text));
    SetLastError(0);
    if (SetWindowTextW(window, terminated.c_str()))
        return ERROR_SUCCESS;
    return GetLastError() ? GetLastError() : DWORD(ERROR_INVALID_WINDOW_HANDLE);
}

} // namespace ui::win32
