// VARDOSA's one window in Win32: two entry fields, the CALCOLA button and the
// result, built from the window's table and laid out again at every DPI.
#pragma once

#include "FormControls.h"
#include "Toolkit.h"
#include "kgm.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ui {

// Shows a failure of the calculate command to the user, in a box owned by
// the window. When it returns, the window puts the focus on the field the
// failure is about, its text selected, whichever reporter showed it.
using FailureReporter = std::function<void(HWND owner, const calc::CalcFailure &)>;
// The program's reporter: a warning message box titled "VARDOSA".
void reportFailure(HWND owner, const calc::CalcFailure &failure);

class Form1 final : public ui::FormControls
{
public:
    // Creates the window, hidden; `report` shows the calculate command's
    // failures (tests record instead). Resources come from `module`.
    explicit Form1(FailureReporter report = reportFailure, HINSTANCE module = nullptr);
    ~Form1();
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    HWND hwnd() const { return m_window; }
    // The child window of the table's control `name`, or null.
    HWND control(const char *name) const;
    UINT dpi() const { return m_dpi; }

    // For the message loop: keyboard navigation (Tab, arrows, Enter on a
    // focused button) of the dialog manager. True when `message` was handled.
    bool translateDialogMessage(MSG &message);

    std::u16string readText(const char *name) override;
    void setText(const char *name, std::u16string_view text) override;

private:
    struct Child
    {
        const ControlRow *row;
        HWND window;
    };

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls(HINSTANCE module);
    HWND createControl(const ControlRow &row, int id, HINSTANCE module);
    void applyDpi(UINT dpi);
    void fitClientArea();
    void layOut();
    void makeFonts();
    void fitResultFont(HWND display);
    void setIcons(HINSTANCE module);

    void onCommand(WPARAM wParam, LPARAM lParam);
    void onClick();
    void focusField(const std::string &name);
    void onContextMenu(HWND target, LPARAM lParam);
    void onPaint();
    LRESULT onDrawItem(const DRAWITEMSTRUCT &item);
    LRESULT onControlColour(HDC dc, HWND control);
    void onDpiChanged(UINT dpi, const RECT &suggested);
    void onActivate(WPARAM wParam);

    void drawPicture(const DRAWITEMSTRUCT &item);
    void drawResult(const DRAWITEMSTRUCT &item);

    const Child *find(const char *name) const;

    FailureReporter m_report;
    HINSTANCE m_module = nullptr;
    HWND m_window = nullptr;
    UINT m_dpi = kBaseDpi;
    std::map<std::string, Child, std::less<>> m_children;
    std::map<int, const ControlRow *> m_byId;
    HWND m_lastFocus = nullptr;
    Font m_dialogFont;
    std::wstring m_resultFamily;
    Font m_resultFont;
    Picture m_picture;
    Icon m_bigIcon, m_smallIcon;
};

} // namespace ui
