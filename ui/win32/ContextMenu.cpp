// The context menus are built at each opening from the control's state, as
// EDIT builds its own, and tracked with TPM_RETURNCMD so that the command
// runs here rather than in the owner's WM_COMMAND.
#include "ContextMenu.h"

#include "Form1.h"
#include "Gdi.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace ui::win32 {

namespace {

struct MenuDestroyer
{
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using Menu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer>;

// Nonzero: TrackPopupMenuEx returns 0 for a menu dismissed without a choice.
enum Command : UINT { Undo = 1, Cut, Copy, Paste, Delete, SelectAll };

constexpr UINT_PTR kEditMenuSubclass = 1;
constexpr int kClipboardTries = 10;
constexpr DWORD kClipboardRetryMs = 20;

void append(HMENU menu, UINT command, const wchar_t *text, bool enabled)
{
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, text);
}

// A menu opened from the keyboard starts on the item the core names, so
// that a screen reader says where the user is and Enter chooses it.
// TrackPopupMenuEx highlights nothing itself, but its loop takes the keys
// queued before it first: each Down moves the highlight from none to the
// next item, passing over separators (not over greyed items). `enabled`:
// the items' states in the menu's order, separators left out.
void startOnFirstEnabled(HWND owner, const std::vector<bool> &enabled)
{
    const std::optional<std::size_t> item = keyboardMenuHighlight(enabled);
    for (std::size_t i = 0; item && i <= *item; ++i)
        PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 1);
}

UINT track(HMENU menu, HWND owner, POINT at)
{
    return UINT(TrackPopupMenuEx(menu,
                                 TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                 at.x, at.y, owner, nullptr));
}

// What EDIT's own menu decides its items' states from.
struct EditState
{
    bool readOnly, password, selection, canUndo, canPaste, allSelected;
};

EditState editState(HWND field)
{
    const LONG style = GetWindowLongW(field, GWL_STYLE);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const DWORD length = DWORD(GetWindowTextLengthW(field));
    return {bool(style & ES_READONLY),
            bool(style & ES_PASSWORD),
            start != end,
            SendMessageW(field, EM_CANUNDO, 0, 0) != 0,
            IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE,
            start == 0 && end == length};
}

// Each item, in the menu's order (0: a separator), with the message that
// carries it out and whether EDIT would enable it.
struct EditItem
{
    Command command;
    const wchar_t *text;
    UINT message;
    bool (*enabled)(const EditState &);
};
constexpr EditItem kEditItems[] = {
    {Undo, L"&Annulla", WM_UNDO, [](const EditState &s) { return !s.readOnly && s.canUndo; }},
    {Command(0), nullptr, 0, nullptr},
    {Cut, L"&Taglia", WM_CUT,
     [](const EditState &s) { return s.selection && !s.readOnly && !s.password; }},
    {Copy, L"&Copia", WM_COPY, [](const EditState &s) { return s.selection && !s.password; }},
    {Paste, L"&Incolla", WM_PASTE, [](const EditState &s) { return !s.readOnly && s.canPaste; }},
    {Delete, L"&Elimina", WM_CLEAR, [](const EditState &s) { return s.selection && !s.readOnly; }},
    {Command(0), nullptr, 0, nullptr},
    {SelectAll, L"&Seleziona tutto", EM_SETSEL, [](const EditState &s) { return !s.allSelected; }},
};

void showEditMenu(HWND field, POINT at, bool keyboard)
{
    // As EDIT does, the field a menu is opened on takes the focus first: the
    // commands act on its selection.
    if (GetFocus() != field)
        SetFocus(field);
    const EditState state = editState(field);
    Menu menu(CreatePopupMenu());
    if (!menu)
        return;
    std::vector<bool> enabled;
    for (const EditItem &item : kEditItems) {
        if (item.text) {
            enabled.push_back(item.enabled(state));
            append(menu.get(), item.command, item.text, enabled.back());
        } else {
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        }
    }
    if (keyboard)
        startOnFirstEnabled(field, enabled);
    const UINT chosen = track(menu.get(), field, at);
    for (const EditItem &item : kEditItems)
        if (item.text && item.command == chosen)
            // EM_SETSEL's 0, -1 is the whole text; the other messages take no parameters.
            SendMessageW(field, item.message, 0, item.message == EM_SETSEL ? -1 : 0);
}

LRESULT CALLBACK editMenuProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR)
{
    switch (message) {
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != field)
            break;
        // A window procedure: nothing may unwind into the system's frames.
        try {
            showEditMenu(field, contextMenuPoint(field, lParam), fromKeyboard(lParam));
        } catch (...) {
            MessageBeep(MB_ICONERROR);
        }
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(field, editMenuProcedure, id);
        break;
    }
    return DefSubclassProc(field, message, wParam, lParam);
}

} // namespace

bool giveItalianEditMenu(HWND field)
{
    return SetWindowSubclass(field, editMenuProcedure, kEditMenuSubclass, 0);
}

void showCopyMenu(HWND owner, POINT screen, const std::wstring &item, std::wstring_view text,
                  bool enabled, bool fromKeyboard)
{
    Menu menu(CreatePopupMenu());
    if (!menu)
        return;
    append(menu.get(), Copy, item.c_str(), enabled);
    if (fromKeyboard)
        startOnFirstEnabled(owner, {enabled});
    if (track(menu.get(), owner, screen) == Copy && !copyToClipboard(owner, text))
        MessageBeep(MB_ICONWARNING);
}

bool fromKeyboard(LPARAM lParam)
{
    return GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1;
}

POINT contextMenuPoint(HWND control, LPARAM lParam)
{
    POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (fromKeyboard(lParam)) {
        RECT client = {};
        GetClientRect(control, &client);
        at = {client.right / 2, client.bottom / 2};
        ClientToScreen(control, &at);
    }
    return at;
}

bool copyToClipboard(HWND owner, std::wstring_view text)
{
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory)
        return false;
    auto *target = static_cast<wchar_t *>(GlobalLock(memory.get()));
    if (!target)
        return false;
    std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
    target[text.size()] = L'\0';
    GlobalUnlock(memory.get());

    // Owned by the window: with no owner, EmptyClipboard leaves the clipboard
    // ownerless and SetClipboardData may fail. Another program (a clipboard
    // viewer, a remote session) may hold it for a moment: a few tries.
    bool open = OpenClipboard(owner);
    for (int tries = 1; !open && tries < kClipboardTries; ++tries) {
        Sleep(kClipboardRetryMs);
        open = OpenClipboard(owner);
    }
    if (!open)
        return false;
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
    if (placed)
        static_cast<void>(memory.release()); // the system's now
    CloseClipboard();
    return placed;
}

} // namespace ui::win32
