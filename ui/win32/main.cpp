// VARDOSA.exe's entry point: the window, shown, and the message loop with the
// dialog manager's keyboard.
#include "FailureText.h"
#include "Form1Dialog.h"

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    try {
        ui::win32::Form1Dialog form(ui::win32::showWarning, instance);
        ShowWindow(form.hwnd(), show);
        UpdateWindow(form.hwnd());
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!form.translateDialogMessage(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        return int(message.wParam);
    } catch (const std::exception &) {
        // Only the window's creation throws out to here: nothing else to show it in.
        const std::wstring text(ui::win32::wide(ui::windowFailureMessage()));
        const std::wstring title(ui::win32::wide(ui::form1Description().caption));
        MessageBoxW(nullptr, text.c_str(), title.c_str(),
                    MB_OK | ui::win32::messageIcon(ui::kWindowFailureSeverity));
        return 1;
    }
}
