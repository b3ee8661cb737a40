// The window's context menus, in Italian whatever the language of the
// desktop: the fields' editing menu in place of EDIT's own (which speaks the
// display language of Windows), and the result's one item, "Copia".
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

// Gives the EDIT `field` the Italian editing menu: Annulla, Taglia, Copia,
// Incolla, Elimina, Seleziona tutto, each enabled when EDIT's own would be.
// Opened from the keyboard, it starts on its first enabled item.
bool giveItalianEditMenu(HWND field);

// The result's menu at `screen`, owned by `owner`: one item, `item`, which
// puts `text` onto the clipboard when chosen; greyed unless `enabled`.
// Opened `fromKeyboard`, it starts on the item when that is enabled.
void showCopyMenu(HWND owner, POINT screen, const std::wstring &item, std::wstring_view text,
                  bool enabled, bool fromKeyboard);

// Whether WM_CONTEXTMENU's `lParam` tells of the keyboard (Shift+F10, the
// menu key), a point of (-1, -1), rather than of a click.
bool fromKeyboard(LPARAM lParam);

// Where a context menu of `control` opens: the point of the click, or the
// middle of the control when the keyboard (Shift+F10, the menu key) asked,
// which WM_CONTEXTMENU tells by a point of (-1, -1).
POINT contextMenuPoint(HWND control, LPARAM lParam);

// `text` onto the clipboard as CF_UNICODETEXT; false when the clipboard is
// held by another program or memory runs out.
bool copyToClipboard(HWND owner, std::wstring_view text);

} // namespace ui::win32
