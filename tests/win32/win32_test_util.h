// What the Windows build's window test and end-to-end driver both need to
// look at a window: texts, classes and rectangles of controls (also of
// another process), the clipboard, an edit control's selection, the items of
// an open menu, and the run's notation; and where the Win32 layout differs
// from tests/form1_expected.h on purpose.
#pragma once

#include "form1_expected.h"
#include "testname.h"
#include "wintext.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win32test {

inline std::wstring wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

// A text for a failure's message: quoted, line breaks escaped, long texts cut.
inline std::string shown(std::wstring_view text)
{
    std::wstring s;
    for (wchar_t c : text.substr(0, 160)) {
        if (c == L'\n')
            s += L"\\n";
        else
            s.push_back(c);
    }
    if (text.size() > 160)
        s += L"... (" + std::to_wstring(text.size()) + L" characters)";
    std::string quoted(1, '"');
    quoted += utf8(s);
    quoted += '"';
    return quoted;
}

// The text of a window, of this process or another: WM_GETTEXT is
// marshalled across processes, where GetWindowTextW would return only the
// caption stored with the window, not what a control holds.
inline std::wstring textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return L"<no answer>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, LPARAM(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    text.resize(copied);
    return text;
}

inline void setText(HWND window, const std::wstring &text)
{
    DWORD_PTR result;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                        &result);
}

// The class name, without the version Common Controls 6 may put before it
// ("6.0.…!Button").
inline std::wstring classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    const std::wstring text = name;
    const auto bang = text.rfind(L'!');
    return bang == text.npos ? text : text.substr(bang + 1);
}

inline const wchar_t *className(expected::Kind kind)
{
    switch (kind) {
    case expected::Kind::TextField:
        return L"Edit";
    case expected::Kind::PushButton:
        return L"Button";
    default:
        return L"Static";
    }
}

// The kind the table gives the control `name`.
inline expected::Kind kindOf(const char *name)
{
    for (const expected::Control &c : expected::kControls)
        if (std::strcmp(c.name, name) == 0)
            return c.kind;
    ADD_FAILURE() << "no control " << name << " in the table";
    return expected::Kind::Label;
}

// The character that chooses a menu item from the keyboard: the one after
// the "&" of its text, upper case (as a key's virtual-key code is).
inline wchar_t accessKey(std::u16string_view item)
{
    const size_t at = item.find(u'&');
    if (at == item.npos || at + 1 >= item.size()) {
        ADD_FAILURE() << "the menu item has no access key";
        return 0;
    }
    return wchar_t(std::towupper(wchar_t(item[at + 1])));
}

inline RECT rectInParent(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

inline RECT rectOf(const expected::Control &c) { return {c.x, c.y, c.x + c.width, c.y + c.height}; }

// A rectangle at 96 dpi at `dpi`, edge by edge as the layout scales, rounded
// half away from zero as the core's twipsToPixels rounds.
inline RECT scaled(const RECT &r, UINT dpi)
{
    auto px = [dpi](LONG edge) { return LONG(std::lround(edge * double(dpi) / 96.0)); };
    return {px(r.left), px(r.top), px(r.right), px(r.bottom)};
}

inline std::string describe(const RECT &r)
{
    char text[80];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

inline ::testing::AssertionResult sameRect(const RECT &got, const RECT &want)
{
    if (EqualRect(&got, &want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(got) << ", want " << describe(want);
}

// Win32 shows the captions in the desktop's dialog font, for which the
// table's boxes may be too short: a caption grows downwards into the room
// above the next rule or control, down to this edge at 96 dpi, and never
// sideways. Every other control is exactly at its box.
inline std::optional<LONG> captionRoomBottom(const char *name)
{
    for (const expected::Room &room : expected::kLabelRooms)
        if (std::strcmp(room.label, name) == 0)
            return room.bottom;
    return std::nullopt;
}

// A control is where the table puts it, or a caption grown within its room.
inline ::testing::AssertionResult inPlace(const expected::Control &c, const RECT &got,
                                          UINT dpi = 96)
{
    const RECT box = scaled(rectOf(c), dpi);
    if (EqualRect(&got, &box))
        return ::testing::AssertionSuccess();
    const std::optional<LONG> room = captionRoomBottom(c.name);
    if (room && got.left == box.left && got.top == box.top && got.right == box.right
        && got.bottom > box.bottom && got.bottom <= scaled({0, 0, 0, *room}, dpi).bottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << c.name << " is at " << describe(got) << ", not at " << describe(box)
           << (room ? " nor that box grown downwards within its room" : "");
}

// A control's window text: the table's, or the picture's name, which a
// screen reader reads from the owner-drawn STATIC's text (never drawn).
inline std::wstring windowTextOf(const expected::Control &c)
{
    return wide(c.kind == expected::Kind::PictureBox ? expected::kPictureName : c.text);
}

// An edit control's selection; from another process only EM_GETSEL's return
// value arrives, which holds both ends below 65536.
inline std::pair<int, int> selectionOf(HWND edit)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    return {LOWORD(result), HIWORD(result)};
}

inline void select(HWND edit, int start, int end)
{
    DWORD_PTR result;
    SendMessageTimeoutW(edit, EM_SETSEL, WPARAM(start), LPARAM(end), SMTO_ABORTIFHUNG, 5000,
                        &result);
}

// `text` onto the clipboard (null: the clipboard emptied), owned by
// `owner`: with no owner EmptyClipboard leaves the clipboard ownerless and
// SetClipboardData may fail.
inline bool putOnClipboard(HWND owner, const wchar_t *text)
{
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    bool placed = true;
    if (text) {
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(memory), text, bytes);
        GlobalUnlock(memory);
        placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    CloseClipboard();
    return placed;
}

// The clipboard's text, "<none>" when it holds none.
inline std::wstring clipboardText()
{
    std::wstring text = L"<none>";
    if (!OpenClipboard(nullptr))
        return L"<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (auto *p = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// A popup menu as it shows: each item's text with its "&" ("" for a
// separator), per item 1 enabled, 0 greyed, - a separator, and the text of
// the highlighted item, if any.
struct MenuSeen
{
    std::vector<std::wstring> texts;
    std::string enabled;
    std::optional<std::wstring> highlighted;
};

// The items of the menu an open menu window (class #32768) shows; none when
// they cannot be read (Wine keeps a menu's items in the process that made it).
inline std::optional<MenuSeen> menuItems(HWND popup)
{
    DWORD_PTR handle = 0;
    SendMessageTimeoutW(popup, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &handle);
    auto menu = reinterpret_cast<HMENU>(handle);
    const int count = menu ? GetMenuItemCount(menu) : -1;
    if (count < 0)
        return std::nullopt;
    MenuSeen seen;
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        seen.texts.push_back(text);
        seen.enabled += (state & MF_SEPARATOR)                ? '-'
                        : (state & (MF_GRAYED | MF_DISABLED)) ? '0'
                                                              : '1';
        if (state & MF_HILITE)
            seen.highlighted = text;
    }
    return seen;
}

// The notation of the run's locale, by its decimal mark; none for another.
inline std::optional<expected::Notation> runNotation()
{
    wchar_t mark[8] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8);
    if (std::wstring(mark) == L".")
        return expected::Notation::C;
    if (std::wstring(mark) == L",")
        return expected::Notation::Italian;
    return std::nullopt;
}

// The rows of a table in the run's notation.
template <typename Row, size_t N>
std::vector<Row> inRunNotation(const std::array<Row, N> &rows)
{
    std::vector<Row> out;
    for (const Row &r : rows)
        if (r.notation == runNotation())
            out.push_back(r);
    return out;
}

// The keys that open a context menu, named as a test's name may be.
struct MenuKey
{
    const char *name;
    WORD key;
    bool shift;
};
inline constexpr MenuKey kMenuKeys[] = {{"menu_key", VK_APPS, false}, {"Shift_F10", VK_F10, true}};

} // namespace win32test
