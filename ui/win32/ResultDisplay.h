// The result display: a STATIC that draws the energy whole in the result
// font, shrunk when it must be (the core's resultLayout), and offers it to
// copy. It keeps the text it shows, which its fitting, its drawing and its
// menu read; the control's window text, which screen readers read, is the
// same text.
#pragma once

#include "Form1.h"
#include "Gdi.h"

#include <string>
#include <string_view>

namespace ui::win32 {

class ResultDisplay
{
public:
    // The STATIC's own styles: it is drawn by the window (WM_DRAWITEM) for
    // its inset and fitted font, yet keeps its text as the STATIC's window
    // text, which is what screen readers read; SS_NOTIFY lets it see the
    // right click of its menu (a STATIC takes no focus even so).
    static constexpr DWORD kStyle = SS_OWNERDRAW | SS_NOTIFY;

    // No display yet.
    ResultDisplay() = default;
    ResultDisplay(const ResultDisplay &) = delete;
    ResultDisplay &operator=(const ResultDisplay &) = delete;

    // Takes on the STATIC `display`, made with kStyle and the window text
    // `text`, in a window laid out at `dpi`, and fits its font to the text.
    // False when the display cannot follow its window text (see setResult);
    // GetLastError tells why.
    bool attach(HWND display, std::u16string_view text, UINT dpi);

    // Shows `text` in the largest size at which it fits. The text comes in
    // as the control's window text: whoever sets that (WM_SETTEXT) sets what
    // the display shows. When it cannot be set, returns the system's error
    // code, and the display shows what it showed; otherwise ERROR_SUCCESS.
    [[nodiscard]] DWORD setResult(std::u16string_view text);
    // The window is laid out at `dpi` now, and the display has its new size:
    // its font is fitted again.
    void layOut(UINT dpi);
    // Paints the display as WM_DRAWITEM asks.
    void draw(const DRAWITEMSTRUCT &item) const;
    // Opens the display's menu, owned by `owner`, where WM_CONTEXTMENU's
    // `lParam` says: at the click, or at the display's middle when the
    // keyboard asked. Copia copies the text shown.
    void openMenu(HWND owner, LPARAM lParam) const;

private:
    static LRESULT CALLBACK procedure(HWND display, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
    // The text the control has just taken as its window text.
    void show(std::u16string_view text);
    void fit();

    HWND m_window = nullptr;
    UINT m_dpi = kBaseDpi; // the layout's (ui::layoutDpi)
    std::u16string m_text;
    ResultLayout m_layout{}; // of m_text
    Font m_font;             // m_layout's, which the control has
};

} // namespace ui::win32
