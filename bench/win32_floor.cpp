// The Win32 floor for start-up under Wine: the smallest window with
// VARDOSA's own controls (two fields, six labels, one of them the picture's
// place, and a push button) at their places and its size, with the same
// manifest (visual style, DPI awareness), the dialog font of Windows itself
// and nothing else: no table, no layout, no drawing of its own.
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

struct Control
{
    const wchar_t *cls, *text;
    DWORD style, exStyle;
    int x, y, w, h;
};

// At 96 dpi, in VARDOSA's pixels.
constexpr Control kControls[] = {
    {L"STATIC", L"", SS_LEFT, 0, 8, 8, 97, 41},
    {L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 8, 64, 121, 25},
    {L"STATIC", L"VELOCITA' DEL PROIETTILE IN MT./SEC.", SS_LEFT, 0, 144, 64, 161, 25},
    {L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 8, 104, 121, 25},
    {L"STATIC", L"PESO DEL PROIETTILE IN GRAMMI", SS_LEFT, 0, 144, 104, 169, 25},
    {L"STATIC", L"VARDOSA ESPRESSA IN Kilogrametri", SS_LEFT, 0, 8, 144, 313, 17},
    {L"STATIC", L"", SS_LEFT, 0, 8, 168, 129, 25},
    {L"STATIC", L"Kgm.", SS_LEFT, 0, 144, 176, 57, 17},
    {L"BUTTON", L"CALCOLA", BS_PUSHBUTTON | WS_TABSTOP, 0, 240, 168, 73, 41},
};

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
    HWND window =
        CreateWindowExW(0, L"floor", L"floor", style, CW_USEDEFAULT, CW_USEDEFAULT,
                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    for (const Control &c : kControls) {
        HWND child = CreateWindowExW(c.exStyle, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x,
                                     c.y, c.w, c.h, window, nullptr, instance, nullptr);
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
