// Texts between the Windows tests and the world outside Wine: a wide text in
// UTF-8 for a test's output, and a path CTest gives (a Linux one) as the
// Windows path Wine knows it by. No GoogleTest here: resources_test has none.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32test {

inline std::string utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// Wine maps the Unix root to Z:, so a Linux path becomes Z:\...; a path that
// already is a Windows one is left alone.
inline std::wstring windowsPath(std::wstring path)
{
    if (path.empty() || path[0] != L'/')
        return path;
    for (auto &c : path)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + path;
}

} // namespace win32test
