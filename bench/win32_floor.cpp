// The Win32 floor for start-up under Wine: the smallest window with the same
// kinds of controls as VARDOSA's (a field, a push button and a label showing
// text), at its size, with the same manifest (visual style, DPI awareness).
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"floor";
    RegisterClassExW(&wc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT r = {0, 0, 347, 216};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND window = CreateWindowExW(0, L"floor", L"floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance,
                                  nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    const struct { const wchar_t *cls, *text; DWORD style; int x, y, w, h; } controls[] = {
        {L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 8, 64, 121, 25},
        {L"BUTTON", L"CALCOLA", BS_PUSHBUTTON | WS_TABSTOP, 240, 168, 73, 41},
        {L"STATIC", L"VARDOSA ESPRESSA IN Kilogrametri", SS_LEFT, 8, 144, 313, 17},
    };
    for (const auto &c : controls) {
        HWND child = CreateWindowExW(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y,
                                     c.w, c.h, window, nullptr, instance, nullptr);
        SendMessageW(child, WM_SETFONT, font, FALSE);
    }
    ShowWindow(window, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return int(msg.wParam);
}
