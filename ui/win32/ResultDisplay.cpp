/*
 * Keeps a STATIC's text drawn on one line, in a font refitted whenever the text or the DPI
 * changes. New text takes one path: setting the window text reaches the subclass procedure, which
 * hands it to the fitting and asks for a repaint. Drawing only reads the text, layout and font
 * left by the last fit, so attach must come first.
 */
#include "ResultDisplay.h"

#include "ContextMenu.h"

#include <commctrl.h>

#include <utility>

namespace ui::win32 {

namespace {

constexpr UINT_PTR kDisplaySubclass = 1;

// Verdana, the result's font, comes with every Windows.
Font resultFont(double points, UINT dpi)
{
    return makeFont(wide(form1Description().resultFont.family), points, dpi);
}

} // namespace

bool ResultDisplay::attach(HWND display, std::u16string_view text, UINT dpi)
{
    // The fit reads all three members, so they are set before it. The text is stored directly
    // because the subclass is not yet in place to see a WM_SETTEXT.
    m_window = display;
    m_dpi = dpi;
    m_text = text;
    fit();
    // The control holds a bare pointer to this object, which must therefore stay alive at the same
    // address until WM_NCDESTROY.
    return SetWindowSubclass(display, procedure, kDisplaySubclass,
                             reinterpret_cast<DWORD_PTR>(this));
}

// WM_SETTEXT is handled before this returns.
DWORD ResultDisplay::setResult(std::u16string_view text) { return setWindowText(m_window, text); }

LRESULT CALLBACK ResultDisplay::procedure(HWND display, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self)
{
    switch (message) {
    case WM_SETTEXT: {
        // The STATIC takes the text first; if it refuses, m_text and the font stay as they were.
        const LRESULT set = DefSubclassProc(display, message, wParam, lParam);
        const auto *text = reinterpret_cast<const wchar_t *>(lParam);
        // A window procedure: nothing may unwind into the system's frames.
        try {
            if (set)
                reinterpret_cast<ResultDisplay *>(self)->show(text ? utf16(text) : u"");
        } catch (...) {
            MessageBeep(MB_ICONERROR);
        }
        return set;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(display, procedure, id);
        break;
    }
    return DefSubclassProc(display, message, wParam, lParam);
}

void ResultDisplay::show(std::u16string_view text)
{
    m_text = text;
    fit();
    InvalidateRect(m_window, nullptr, TRUE);
}

void ResultDisplay::layOut(UINT dpi)
{
    m_dpi = dpi;
    fit();
}

void ResultDisplay::fit()
{
    // Each measurement makes a temporary font, deleted once the measuring call returns.
    const ResultLayout layout = resultLayout(
        m_text, int(m_dpi),
        [this](std::u16string_view t, double pt) {
            return textWidth(resultFont(pt, m_dpi).get(), wide(t));
        },
        [this](double pt) { return lineHeight(resultFont(pt, m_dpi).get()); });
    Font font = resultFont(layout.points, m_dpi);
    m_layout = layout;
    // The control learns of the new font before the old one is deleted.
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    m_font = std::move(font);
}

void ResultDisplay::draw(const DRAWITEMSTRUCT &item) const
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    // With a box 200 pixels wide and insets of 6, text runs from 6 to 194.
    RECT r = item.rcItem;
    r.left += m_layout.left;
    r.top += m_layout.top;
    r.right -= m_layout.right;
    r.bottom -= m_layout.bottom;
    const std::wstring_view text = wide(m_text);
    // Restoring deselects m_font, so a later fit can delete it.
    const int saved = SaveDC(item.hDC);
    SelectObject(item.hDC, m_font.get());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, text.data(), int(text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(item.hDC, saved);
}

void ResultDisplay::openMenu(HWND owner, LPARAM lParam) const
{
    // The menu's loop goes on dispatching the window's messages, which may
    // show another result: Copia copies the text the menu was opened on.
    const std::wstring text(wide(m_text));
    showCopyMenu(owner, contextMenuPoint(m_window, lParam),
                 std::wstring(wide(form1Description().copyItem)), text, canCopy(m_text),
                 fromKeyboard(lParam));
}

} // namespace ui::win32
