// VARDOSA's one window in Win32: a window of a private dialog class, so that
// the dialog manager gives it Tab, the default button, Enter and Escape and
// the focus kept across activations. Its children are made from the table
// and laid out again at every DPI; what they do is decided in ui/Form1.h.
#pragma once

#include "Annotations.h"
#include "FailureText.h"
#include "Form1.h"
#include "Gdi.h"
#include "PictureBox.h"
#include "ResultDisplay.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui::win32 {

// Shows one of the window's messages in a box owned by `owner`, returning
// once the user has read it.
using MessageShower =
    std::function<void(HWND owner, std::u16string_view title, std::u16string_view text)>;
// The program's: a message box with the icon of the failures' severity.
void showWarning(HWND owner, std::u16string_view title, std::u16string_view text);
// MessageBoxW's icon for a severity.
UINT messageIcon(Severity severity);

class Form1Dialog final : public ui::FormView
{
public:
    // Creates the window, hidden, with the focus on the table's first
    // control; `show` shows the window's messages (tests record them
    // instead). Resources come from `module`. The accessibility annotations
    // are set through `annotations`' services (empty: the system's).
    explicit Form1Dialog(MessageShower show = showWarning, HINSTANCE module = nullptr,
                         Annotations::Services annotations = {});
    ~Form1Dialog();
    Form1Dialog(const Form1Dialog &) = delete;
    Form1Dialog &operator=(const Form1Dialog &) = delete;

    HWND hwnd() const { return m_window; }
    HWND control(ControlId id) const { return m_controls[std::size_t(id)]; }
    UINT dpi() const { return m_dpi; }

    // For the message loop: the dialog manager's keyboard (Tab, Enter on the
    // focused button, Escape). True when it took `message`.
    bool translateDialogMessage(MSG &message);

    std::u16string readText(ControlId field) override;
    void setText(ControlId label, std::u16string_view text) override;
    void showMessage(std::u16string_view title, std::u16string_view text) override;
    void focusAndSelect(ControlId field) override;
    void tellResult(std::u16string_view spoken) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleLayout(UINT message, WPARAM wParam, LPARAM lParam); // true: answered
    static LRESULT CALLBACK pictureProcedure(HWND picture, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR self);

    void build();
    void createControls();
    HWND createControl(const ControlRow &row);
    // The dialog font, the layout's DPI and the picture, from the DPI and
    // the desktop's text size.
    void prepareLayout();
    void relayOut();                              // prepareLayout, then layOut
    RECT placedRect(const ControlRow &row) const; // at the layout's DPI, in the dialog font
    void layOut();
    SIZE windowSize() const; // with its frame, for the table's client area
    void fitClientArea();
    void setIcons();
    void annotate();

    LRESULT onNcDestroy(WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    void onContextMenu(HWND target, LPARAM lParam);
    std::optional<ControlId> focusedControl() const;
    void onPaint();
    LRESULT onDrawItem(const DRAWITEMSTRUCT &item);
    void onDpiChanged(UINT dpi, const RECT &suggested);
    void onSettingChange(WPARAM setting);
    void onGetMinMaxInfo(MINMAXINFO &info) const;
    void onWindowPosChanging(WINDOWPOS &position) const;

    MessageShower m_show;
    HINSTANCE m_module = nullptr;
    HWND m_window = nullptr;
    // The screen's DPI, which the frame, the icons and the desktop's fonts
    // are for, and the one the table is laid out at: larger when the
    // desktop's text is larger than the table was drawn for (see
    // ui::layoutDpi).
    UINT m_dpi = kBaseDpi, m_layoutDpi = kBaseDpi;
    std::array<HWND, kControlCount> m_controls = {};
    Font m_dialogFont;
    ResultDisplay m_result;
    PictureBox m_picture;
    Icon m_bigIcon, m_smallIcon;
    Annotations m_annotations;
    bool m_annotated = false;
};

} // namespace ui::win32
