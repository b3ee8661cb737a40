// Drives VARDOSA.exe from outside, as a user would: real key and mouse input
// (SendInput), the clipboard, the message boxes, the context menus and the
// accessibility tree.
//   e2e_driver VARDOSA.exe [it|C]
//   e2e_driver --smoke VARDOSA.exe
// The second argument names the locale the run is in (default C); the driver
// checks that it really is, then expects that locale's decimal separator.
// --smoke only starts the program, waits for its window and closes it, for
// a copy that an installer put somewhere.
// One "ok ...", "FAIL ..." or (for what the system at hand cannot show)
// "skip ..." line per check; the exit code is the number of failures (at
// most 100), 0 when all passed.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

int failures = 0;

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Shows a text in a check's line: escaped line breaks, long texts cut.
std::string shown(const std::wstring &text)
{
    std::wstring s;
    for (wchar_t c : text.substr(0, 160)) {
        if (c == L'\n')
            s += L"\\n";
        else if (c == L'\r')
            s += L"\\r";
        else
            s += c;
    }
    if (text.size() > 160)
        s += L"... (" + std::to_wstring(text.size()) + L" characters)";
    return "\"" + utf8(s) + "\"";
}

bool check(bool passed, const std::string &what, const std::string &detail = {});

// For a check whose detail reads the program's state: the detail is read
// after the wait, not (in whatever order arguments are evaluated) before.
bool checkSoon(const std::function<bool()> &condition, DWORD ms, const std::string &what,
               const std::function<std::string()> &detail);

bool check(bool passed, const std::string &what, const std::string &detail)
{
    if (passed) {
        std::printf("ok %s\n", what.c_str());
    } else {
        ++failures;
        std::printf("FAIL %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    }
    return passed;
}

// Waits about `ms` while answering the messages sent to the driver's own
// window: as the clipboard's owner it is sent WM_DESTROYCLIPBOARD by the
// program's EmptyClipboard, which waits for the answer.
void idle(DWORD ms)
{
    const DWORD start = GetTickCount();
    for (DWORD waited = 0; waited < ms; waited = GetTickCount() - start) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - waited, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

// Polls `condition` every 20 ms for up to `ms`: the program answers input in
// its own time, and a fixed sleep is either too short on a loaded machine or
// wastes time on an idle one.
bool waitFor(const std::function<bool()> &condition, DWORD ms = 5000)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        idle(20);
    }
}

// The text of a window of another process. WM_GETTEXT is marshalled across
// processes; GetWindowTextW would return only the caption stored with the
// window, not what a control holds.
std::wstring textOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return L"<no answer>";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, LPARAM(text.data()), SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied);
    return text;
}

void setText(HWND window, const wchar_t *text)
{
    DWORD_PTR result;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, LPARAM(text), SMTO_ABORTIFHUNG, 5000, &result);
}

std::wstring classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

RECT clientRectIn(HWND child, HWND parent)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

std::string describe(const RECT &r)
{
    char text[80];
    std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return text;
}

HWND focusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void key(WORD vk, bool shift = false)
{
    std::vector<INPUT> inputs;
    auto add = [&](WORD k, DWORD flags) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k;
        in.ki.dwFlags = flags;
        inputs.push_back(in);
    };
    if (shift)
        add(VK_SHIFT, 0);
    add(vk, 0);
    add(vk, KEYEVENTF_KEYUP);
    if (shift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ctrlKey(WORD vk)
{
    INPUT in[4] = {};
    for (auto &i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_CONTROL;
    in[1].ki.wVk = vk;
    in[2].ki.wVk = vk;
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_CONTROL;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
}

// Types a text as characters, the way an input method delivers them.
void type(const std::wstring &text)
{
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A click in the middle of `window`, with the left button or the right.
// Clicking, unlike a sent BM_CLICK, does not block the driver while the
// program sits in a modal message box or a menu.
void click(HWND window, bool right = false)
{
    RECT r;
    GetWindowRect(window, &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    INPUT in[3] = {};
    for (auto &i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = LONG(((x - left) * 65535.0 + width / 2) / (width - 1));
        i.mi.dy = LONG(((y - top) * 65535.0 + height / 2) / (height - 1));
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_MOVE;
    }
    in[1].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
}

bool checkSoon(const std::function<bool()> &condition, DWORD ms, const std::string &what,
               const std::function<std::string()> &detail)
{
    bool passed = waitFor(condition, ms);
    return check(passed, what, passed ? std::string() : detail());
}

struct Control
{
    const char *name;
    const wchar_t *className;
    RECT rect; // client coordinates at 96 DPI
    const wchar_t *text; // null: not checked (the picture)
    // A caption may grow downwards to this edge (the next rule or control)
    // when its text wraps to more lines than the table's box holds in the
    // font at hand; 0: the box is exact.
    LONG maxBottom = 0;
    HWND window = nullptr;
};

// The window as laid out at 96 DPI.
std::vector<Control> expectedControls()
{
    return {
        {"Picture1", L"Static", {8, 8, 105, 49}, nullptr},
        {"gradi1", L"Edit", {8, 64, 129, 89}, L""},
        {"Label5", L"Static", {144, 64, 305, 89}, L"VELOCITA' DEL PROIETTILE IN MT./SEC.", 96},
        {"centimetri2", L"Edit", {8, 104, 129, 129}, L""},
        {"Label1", L"Static", {144, 104, 313, 129}, L"PESO DEL PROIETTILE IN GRAMMI", 136},
        {"Label3", L"Static", {8, 144, 321, 161}, L"VARDOSA ESPRESSA IN Kilogrametri", 168},
        {"centimetri1", L"Static", {8, 168, 137, 193}, L""},
        {"Label4", L"Static", {144, 176, 201, 193}, L"Kgm.", 216},
        {"cmdcalcola", L"Button", {240, 168, 313, 209}, L"CALCOLA"},
    };
}

std::vector<HWND> childrenOf(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
            return TRUE;
        },
        LPARAM(&children));
    return children;
}

// The visible top-level windows of a process, optionally of one class.
std::vector<HWND> topLevelWindows(DWORD process, const wchar_t *className = nullptr)
{
    struct Search
    {
        DWORD process;
        const wchar_t *className;
        std::vector<HWND> found;
    } search{process, className, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.process && IsWindowVisible(window) &&
                (!s.className || classOf(window) == s.className))
                s.found.push_back(window);
            return TRUE;
        },
        LPARAM(&search));
    return search.found;
}

// Whether a child's rectangle is the table's box, or for a caption, that box
// grown downwards within its room.
bool inPlace(const Control &expected, const RECT &r)
{
    if (EqualRect(&expected.rect, &r))
        return true;
    return expected.maxBottom && r.left == expected.rect.left && r.top == expected.rect.top &&
           r.right == expected.rect.right && r.bottom > expected.rect.bottom && r.bottom <= expected.maxBottom;
}

// The child that is `expected`: of its class, and where it should be or,
// failing that, with its text near there, so that a control a pixel off is
// reported as such and the checks of its behaviour still run. Matching by
// place and class rather than by control ID keeps the driver free of the
// program's internals.
HWND findControl(const std::vector<HWND> &children, HWND parent, const Control &expected)
{
    HWND nearby = nullptr;
    for (HWND child : children) {
        if (GetParent(child) != parent || _wcsicmp(classOf(child).c_str(), expected.className) != 0)
            continue;
        RECT r = clientRectIn(child, parent);
        if (inPlace(expected, r))
            return child;
        bool close = std::abs(r.left - expected.rect.left) <= 4 && std::abs(r.top - expected.rect.top) <= 4;
        if (close && (!expected.text || !*expected.text || textOf(child) == expected.text))
            nearby = child;
    }
    return nearby;
}

std::wstring windowsPath(std::wstring path)
{
    // Wine maps the Unix root to Z:, so a Linux path given by CTest becomes
    // a Windows one; a path that already is one is left alone.
    if (!path.empty() && path[0] == L'/') {
        for (auto &c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

std::wstring accessibleName(HWND window, HRESULT &hr)
{
    IAccessible *accessible = nullptr;
    // __uuidof, not IID_IAccessible: MinGW-w64's liboleacc.a also exports
    // that name, as an import thunk, and linked before libuuid it wins and
    // the "IID" read is the thunk's code (then E_NOINTERFACE everywhere).
    hr = AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                    reinterpret_cast<void **>(&accessible));
    if (FAILED(hr) || !accessible)
        return L"<no accessible object>";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    hr = accessible->get_accName(self, &name);
    std::wstring result = name ? std::wstring(name, SysStringLen(name)) : L"";
    SysFreeString(name);
    accessible->Release();
    return result;
}

bool putOnClipboard(const std::wstring &text)
{
    // With no owner window EmptyClipboard leaves the clipboard ownerless and
    // SetClipboardData may then fail; a message-only window owns it.
    static HWND owner = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *p = static_cast<wchar_t *>(GlobalLock(memory));
    std::wmemcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return set;
}

// The clipboard's text, or "<none>" when it holds no text.
std::wstring clipboardText()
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

bool emptyClipboard()
{
    if (!OpenClipboard(nullptr))
        return false;
    bool emptied = EmptyClipboard();
    CloseClipboard();
    return emptied;
}

// An edit control's selection, start and end; from another process only the
// return value of EM_GETSEL arrives, which holds both below 65536.
std::pair<int, int> selectionOf(HWND edit)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    return {LOWORD(result), HIWORD(result)};
}

std::string describe(std::pair<int, int> selection)
{
    return std::to_string(selection.first) + ".." + std::to_string(selection.second);
}

void select(HWND edit, int start, int end)
{
    DWORD_PTR result;
    SendMessageTimeoutW(edit, EM_SETSEL, WPARAM(start), LPARAM(end), SMTO_ABORTIFHUNG, 5000, &result);
}

struct MenuItem
{
    std::wstring text; // as given, with its "&"; empty for a separator
    bool enabled;
};

bool underWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The items of the popup menu that a menu window (class #32768) shows; none
// when they cannot be read.
std::optional<std::vector<MenuItem>> menuItems(HWND popup)
{
    DWORD_PTR handle = 0;
    SendMessageTimeoutW(popup, MN_GETHMENU, 0, 0, SMTO_ABORTIFHUNG, 5000, &handle);
    HMENU menu = reinterpret_cast<HMENU>(handle);
    const int count = menu ? GetMenuItemCount(menu) : -1;
    if (count < 0)
        return std::nullopt;
    std::vector<MenuItem> items;
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        items.push_back({text, !(state & (MF_GRAYED | MF_DISABLED))});
    }
    return items;
}

std::string describe(const std::vector<MenuItem> &items)
{
    std::string text;
    for (const auto &item : items)
        text += (text.empty() ? "" : ", ") + (item.text.empty() ? std::string("---") : shown(item.text))
                + (item.enabled ? "" : " (greyed)");
    return items.empty() ? "no items" : text;
}

// Whether a check of a menu's items can be made. Windows lets any process on
// the desktop read a menu (MN_GETHMENU, GetMenuStringW); Wine keeps a menu's
// items in the process that made it and fails GetMenuItemCount elsewhere.
// There the check is left to the window test, which reads the menu from
// inside the program, and said so.
bool menuReadable(const std::optional<std::vector<MenuItem>> &items, const std::string &what)
{
    if (items)
        return true;
    if (underWine())
        std::printf("skip %s: Wine cannot read another process's menu\n", what.c_str());
    else
        check(false, what, "the menu could not be read");
    return false;
}

struct Program
{
    PROCESS_INFORMATION info{};
    HWND main = nullptr;
    std::vector<Control> controls = expectedControls();

    HWND control(const char *name) const
    {
        for (auto &c : controls)
            if (std::string(c.name) == name)
                return c.window;
        return nullptr;
    }
};

// Waits for the program's one message box and returns it, or null.
HWND waitForMessageBox(const Program &p)
{
    HWND box = nullptr;
    waitFor([&] {
        for (HWND w : topLevelWindows(p.info.dwProcessId, L"#32770"))
            if (GetWindow(w, GW_OWNER) == p.main)
                box = w;
        return box != nullptr;
    });
    return box;
}

// Waits for the program's open popup menu (class #32768) and returns its
// window, or null.
HWND waitForPopupMenu(const Program &p)
{
    HWND menu = nullptr;
    waitFor([&] {
        auto menus = topLevelWindows(p.info.dwProcessId, L"#32768");
        menu = menus.empty() ? nullptr : menus.front();
        return menu != nullptr;
    }, 3000);
    return menu;
}

bool waitForNoPopupMenu(const Program &p)
{
    return waitFor([&] { return topLevelWindows(p.info.dwProcessId, L"#32768").empty(); }, 3000);
}

// The message text of a box: the static with the ID that MessageBox gives
// it (0xFFFF, in Windows and in Wine alike), else the longest static text.
std::wstring messageBoxText(HWND box)
{
    if (HWND text = GetDlgItem(box, 0xFFFF))
        return textOf(text);
    std::wstring longest;
    for (HWND child : childrenOf(box))
        if (_wcsicmp(classOf(child).c_str(), L"Static") == 0) {
            std::wstring t = textOf(child);
            if (t.size() > longest.size())
                longest = t;
        }
    return longest;
}

// A box where none was expected is a failure of its own; closed, so that
// it is not taken for the box of the next check.
void closeStrayBox(const Program &p, const std::string &after)
{
    for (HWND box : topLevelWindows(p.info.dwProcessId, L"#32770")) {
        check(false, "no message box after " + after, "one says " + shown(messageBoxText(box)));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return !IsWindow(box); }, 3000);
    }
}

bool makeForeground(HWND window)
{
    if (GetForegroundWindow() == window)
        return true;
    SetForegroundWindow(window);
    return waitFor([&] { return GetForegroundWindow() == window; }, 3000);
}

void checkLayout(Program &p)
{
    RECT client;
    GetClientRect(p.main, &client);
    check(client.right == 347 && client.bottom == 216, "client area is 347x216",
          "it is " + describe(client));
    wchar_t title[64] = {};
    GetWindowTextW(p.main, title, 64);
    check(std::wstring(title) == L"VARDOSA", "window title is VARDOSA", shown(title));

    std::vector<HWND> children = childrenOf(p.main);
    for (auto &c : p.controls) {
        c.window = findControl(children, p.main, c);
        std::string what = std::string(c.name) + " is a " + utf8(c.className) + " at " + describe(c.rect);
        std::string detail = "no such child; the children are:";
        if (!c.window)
            for (HWND child : children)
                detail += " " + utf8(classOf(child)) + "@" + describe(clientRectIn(child, p.main)) + " " +
                          shown(textOf(child));
        RECT r = c.window ? clientRectIn(c.window, p.main) : RECT{};
        if (c.window)
            detail = "it is at " + describe(r);
        if (c.maxBottom)
            what += " (or taller, down to y " + std::to_string(c.maxBottom) + ")";
        check(c.window && inPlace(c, r), what, detail);
        if (!c.window || !c.text)
            continue;
        std::wstring text = textOf(c.window);
        check(text == c.text, std::string(c.name) + " reads " + shown(c.text), "it reads " + shown(text));
    }
    for (HWND child : children) {
        bool known = false;
        for (auto &c : p.controls)
            known = known || c.window == child;
        RECT r = clientRectIn(child, p.main);
        // The two rules may be static children of a pixel or two in height.
        bool rule = r.bottom - r.top <= 2 && (r.top == 96 || r.top == 136);
        if (!known && !rule)
            check(false, "no child window besides the controls",
                  utf8(classOf(child)) + " at " + describe(r) + " " + shown(textOf(child)));
    }
}

void checkKeyboard(Program &p)
{
    DWORD thread = p.info.dwThreadId;
    HWND button = p.control("cmdcalcola"), speed = p.control("gradi1"), weight = p.control("centimetri2");
    HWND focus = focusOf(thread);
    check(focus == button, "the focus starts on CALCOLA", "it is on " + shown(focus ? textOf(focus) : L"nothing"));

    struct Step
    {
        bool shift;
        HWND to;
        const char *what;
    } steps[] = {
        {false, speed, "Tab moves from CALCOLA to gradi1"},
        {false, weight, "Tab moves from gradi1 to centimetri2"},
        {false, button, "Tab moves from centimetri2 to CALCOLA"},
        {true, weight, "Shift+Tab moves from CALCOLA to centimetri2"},
        {true, speed, "Shift+Tab moves from centimetri2 to gradi1"},
    };
    for (const auto &s : steps) {
        key(VK_TAB, s.shift);
        checkSoon([&] { return focusOf(thread) == s.to; }, 3000, s.what, [&] {
            HWND f = focusOf(thread);
            return "the focus is on " + (f ? utf8(classOf(f)) + " " + shown(textOf(f)) : std::string("nothing"));
        });
    }
}

void checkCalculation(Program &p, wchar_t decimal)
{
    DWORD thread = p.info.dwThreadId;
    HWND speed = p.control("gradi1"), weight = p.control("centimetri2"), result = p.control("centimetri1"),
         button = p.control("cmdcalcola");
    std::wstring half = L"0", expected = L"1";
    half += decimal;
    half += L"5";
    expected += decimal;
    expected += L"0193679";

    // The keyboard checks leave the focus in gradi1.
    if (focusOf(thread) != speed)
        click(speed);
    waitFor([&] { return focusOf(thread) == speed; }, 3000);
    type(L"200");
    checkSoon([&] { return textOf(speed) == L"200"; }, 3000, "typing 200 fills gradi1",
              [&] { return "it reads " + shown(textOf(speed)); });
    key(VK_TAB);
    waitFor([&] { return focusOf(thread) == weight; }, 3000);
    type(half);
    checkSoon([&] { return textOf(weight) == half; }, 3000, "typing " + utf8(half) + " fills centimetri2",
              [&] { return "it reads " + shown(textOf(weight)); });

    // Enter and Escape in a field run nothing. The program takes its input
    // in order, so once End (sent after the key) has moved the caret, the
    // key has been dealt with.
    struct Press
    {
        HWND field;
        WORD key;
        const char *what;
    } presses[] = {
        {weight, VK_RETURN, "Enter in centimetri2"},
        {weight, VK_ESCAPE, "Escape in centimetri2"},
        {speed, VK_RETURN, "Enter in gradi1"},
        {speed, VK_ESCAPE, "Escape in gradi1"},
    };
    for (const auto &press : presses) {
        if (focusOf(thread) != press.field)
            key(VK_TAB, true);
        waitFor([&] { return focusOf(thread) == press.field; }, 3000);
        const int length = int(textOf(press.field).size());
        key(VK_HOME);
        key(press.key);
        key(VK_END);
        bool handled = waitFor([&] { return selectionOf(press.field) == std::make_pair(length, length); }, 3000);
        check(handled && textOf(result).empty() && textOf(speed) == L"200" && textOf(weight) == half
                  && focusOf(thread) == press.field,
              std::string(press.what) + " shows nothing and changes nothing",
              "result " + shown(textOf(result)) + ", gradi1 " + shown(textOf(speed)) + ", centimetri2 "
                  + shown(textOf(weight)) + (handled ? "" : ", End never arrived")
                  + (focusOf(thread) == press.field ? "" : ", the focus moved"));
        closeStrayBox(p, press.what);
    }

    key(VK_TAB);
    key(VK_TAB);
    checkSoon([&] { return focusOf(thread) == button; }, 3000, "two Tabs from gradi1 reach CALCOLA",
              [&] { return "the focus is on " + shown(textOf(focusOf(thread))); });
    key(VK_RETURN);
    checkSoon([&] { return textOf(result) == expected; }, 5000,
              "Enter on CALCOLA shows " + utf8(expected) + " for 200 and " + utf8(half),
              [&] { return "it shows " + shown(textOf(result)); });
    closeStrayBox(p, "Enter on CALCOLA for 200 and " + utf8(half));

    setText(result, L"");
    click(button);
    checkSoon([&] { return textOf(result) == expected; }, 5000,
              "a click on CALCOLA shows " + utf8(expected) + " for 200 and " + utf8(half),
              [&] { return "it shows " + shown(textOf(result)); });
    closeStrayBox(p, "CALCOLA for 200 and " + utf8(half));
}

// The result cannot be selected: its menu, from a right click or from the
// keyboard on CALCOLA, copies all of it. The focus never goes to it.
void checkResultMenu(Program &p)
{
    DWORD thread = p.info.dwThreadId;
    HWND result = p.control("centimetri1"), button = p.control("cmdcalcola");
    const std::wstring shownResult = textOf(result);
    struct Case
    {
        const char *how;
        std::function<void()> open;
        bool empty; // the result cleared first: Copia is greyed, and Escape closes the menu
    } cases[] = {
        {"a right click on the result", [&] { click(result, true); }, false},
        {"Shift+F10 on CALCOLA", [&] { key(VK_F10, true); }, false},
        {"the menu key on CALCOLA", [&] { key(VK_APPS); }, false},
        {"a right click on the empty result", [&] { click(result, true); }, true},
    };
    for (const auto &c : cases) {
        const std::string how = c.how;
        makeForeground(p.main);
        if (focusOf(thread) != button)
            click(button); // the same numbers: the same result
        waitFor([&] { return focusOf(thread) == button && textOf(result) == shownResult; }, 3000);
        if (c.empty)
            setText(result, L"");
        putOnClipboard(L"prima");
        c.open();
        HWND menu = waitForPopupMenu(p);
        if (!check(menu != nullptr, how + " opens a menu"))
            continue;
        const auto items = menuItems(menu);
        const std::string itemsWhat = how + ": the menu's one item is Copia" + (c.empty ? ", greyed" : "");
        if (menuReadable(items, itemsWhat))
            check(items->size() == 1 && items->at(0).text == L"&Copia" && items->at(0).enabled == !c.empty,
                  itemsWhat, describe(*items));
        check(focusOf(thread) == button, how + ": CALCOLA keeps the focus while the menu is open");
        key(c.empty ? WORD(VK_ESCAPE) : WORD('C'));
        check(waitForNoPopupMenu(p), how + ": " + (c.empty ? "Escape" : "C") + " closes the menu");
        const std::wstring want = c.empty ? L"prima" : shownResult;
        checkSoon([&] { return clipboardText() == want; }, 3000,
                  how + ": the clipboard then holds " + shown(want),
                  [&] { return "it holds " + shown(clipboardText()); });
        check(focusOf(thread) == button, how + ": CALCOLA still has the focus");
        if (c.empty)
            setText(result, shownResult.c_str());
    }
}

// Each field's menu is the program's own, in Italian: its items enabled as
// EDIT's are, and each doing what EDIT's does.
void checkFieldMenus(Program &p)
{
    DWORD thread = p.info.dwThreadId;
    const std::vector<std::wstring> texts = {L"&Annulla", L"", L"&Taglia", L"&Copia",
                                             L"&Incolla", L"&Elimina", L"", L"&Seleziona tutto"};
    struct Case
    {
        const char *field;
        bool byKeyboard;           // Shift+F10 in the field, else a right click on it
        int start, end;            // the selection in "200" before
        const wchar_t *clipboard;  // before; null: empty
        const wchar_t *typed;      // typed at the end before, for Annulla to undo
        const char *enabled;       // per item: 1 enabled, 0 greyed, - a separator
        WORD key;                  // the item's mnemonic
        const wchar_t *text;       // after
        const wchar_t *clipboardAfter;
        int startAfter, endAfter;  // -1: not checked
    } cases[] = {
        {"gradi1", false, 0, 3, nullptr, nullptr, "0-1101-0", 'C', L"200", L"200", 0, 3},
        {"centimetri2", false, 1, 2, nullptr, nullptr, "0-1101-1", 'C', L"200", L"0", 1, 2},
        {"gradi1", false, 1, 3, L"x", nullptr, "0-1111-1", 'T', L"2", L"00", 1, 1},
        {"centimetri2", false, 3, 3, L"5", nullptr, "0-0010-1", 'I', L"2005", L"5", 4, 4},
        {"gradi1", false, 0, 1, L"x", nullptr, "0-1111-1", 'E', L"00", L"x", 0, 0},
        {"gradi1", true, 1, 1, nullptr, nullptr, "0-0000-1", 'S', L"200", L"<none>", 0, 3},
        {"centimetri2", false, 3, 3, L"x", L"9", "1-0010-1", 'A', L"200", L"x", -1, -1},
    };
    for (const auto &c : cases) {
        HWND field = p.control(c.field);
        const std::string name = std::string(c.field) + "'s " + utf8(std::wstring(1, wchar_t(c.key)))
                                 + " (" + (c.byKeyboard ? "Shift+F10" : "right click") + ")";
        makeForeground(p.main);
        setText(field, L"200");
        if (c.byKeyboard || c.typed) {
            click(field);
            waitFor([&] { return focusOf(thread) == field; }, 3000);
        }
        if (c.typed) {
            select(field, 3, 3);
            type(c.typed);
            waitFor([&] { return textOf(field) == L"200" + std::wstring(c.typed); }, 3000);
        }
        select(field, c.start, c.end);
        if (c.clipboard)
            putOnClipboard(c.clipboard);
        else
            emptyClipboard();

        if (c.byKeyboard)
            key(VK_F10, true);
        else
            click(field, true);
        HWND menu = waitForPopupMenu(p);
        if (!check(menu != nullptr, name + ": the menu opens"))
            continue;
        const auto items = menuItems(menu);
        const std::string textsWhat =
            name + ": the menu reads Annulla, Taglia, Copia, Incolla, Elimina, Seleziona tutto";
        if (menuReadable(items, textsWhat)) {
            bool same = items->size() == texts.size();
            for (size_t i = 0; same && i < items->size(); ++i)
                same = items->at(i).text == texts[i];
            check(same, textsWhat, describe(*items));
            std::string enabled;
            for (const auto &item : *items)
                enabled += item.text.empty() ? '-' : item.enabled ? '1' : '0';
            check(enabled == c.enabled, name + ": the items are enabled as " + c.enabled, "they are " + enabled);
        }
        check(focusOf(thread) == field, name + ": the field has the focus");

        key(c.key);
        check(waitForNoPopupMenu(p), name + ": the key closes the menu");
        const std::wstring clipboardAfter = c.clipboardAfter;
        const auto selectionAfter = std::make_pair(c.startAfter, c.endAfter);
        checkSoon(
            [&] {
                return textOf(field) == c.text && clipboardText() == clipboardAfter
                       && (c.startAfter < 0 || selectionOf(field) == selectionAfter);
            },
            3000, name + ": the field reads " + shown(c.text) + ", the clipboard " + shown(clipboardAfter),
            [&] {
                return "the field reads " + shown(textOf(field)) + " (selected " + describe(selectionOf(field))
                       + "), the clipboard " + shown(clipboardText());
            });
        setText(field, L"");
    }
}

// A text that is no number, an empty field, and numbers beyond a float's
// range, as an input and as the energy: each gets a message box naming the
// field at fault, which then has the focus; the window keeps it all.
void checkFailures(Program &p)
{
    DWORD thread = p.info.dwThreadId;
    HWND speed = p.control("gradi1"), weight = p.control("centimetri2"), result = p.control("centimetri1"),
         button = p.control("cmdcalcola");
    const std::wstring notANumber = L"Valore non valido: serve un numero.",
                       outOfRange = L"Valore fuori intervallo: il numero supera i limiti del calcolo.",
                       speedCaption = L"VELOCITA' DEL PROIETTILE IN MT./SEC.",
                       weightCaption = L"PESO DEL PROIETTILE IN GRAMMI";
    struct Case
    {
        const wchar_t *speed, *weight;
        const std::wstring &headline;
        const wchar_t *mentioned;
        const char *field; // the field at fault, named by its caption and then focused; null: none
    } cases[] = {
        {L"abc", L"1", notANumber, L"abc", "gradi1"},
        {L"", L"", notANumber, nullptr, "gradi1"},
        {L"200", L"", notANumber, nullptr, "centimetri2"},
        {L"200", L"1E39", outOfRange, L"1E39", "centimetri2"},
        {L"1E22", L"1", outOfRange, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        std::string name = shown(c.speed) + " x " + shown(c.weight);
        setText(speed, c.speed);
        setText(weight, c.weight);
        std::wstring before = textOf(result);
        makeForeground(p.main);
        click(button);
        HWND box = waitForMessageBox(p);
        if (!check(box != nullptr, name + ": a message box owned by the window opens"))
            continue;
        wchar_t title[64] = {};
        GetWindowTextW(box, title, 64);
        check(std::wstring(title) == L"VARDOSA", name + ": the box is titled VARDOSA", shown(title));
        std::wstring text = messageBoxText(box);
        std::wstring start = std::wstring(c.headline) + L"\n\n";
        bool described = text.size() > start.size() && text.compare(0, start.size(), start) == 0;
        check(described, name + ": the box says " + shown(c.headline) + ", a blank line and a description",
              "it says " + shown(text));
        if (c.mentioned)
            check(text.find(c.mentioned) != std::wstring::npos, name + ": the description quotes the text",
                  "it says " + shown(text));
        const HWND field = c.field ? p.control(c.field) : nullptr;
        const std::wstring description = described ? text.substr(start.size()) : L"";
        const auto names = [&](const std::wstring &caption) {
            return description.compare(0, caption.size() + 2, caption + L": ") == 0;
        };
        if (field)
            check(names(field == speed ? speedCaption : weightCaption),
                  name + ": the description starts with the caption of " + c.field, "it says " + shown(text));
        else
            check(!names(speedCaption) && !names(weightCaption), name + ": the description names no field",
                  "it says " + shown(text));
        check(!IsWindowEnabled(p.main), name + ": the window is disabled while the box is open");

        // Enter on the box's only button, as a user would close it.
        makeForeground(box);
        key(VK_RETURN);
        if (!waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 3000)) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            check(false, name + ": Enter closes the box");
            waitFor([&] { return !IsWindow(box); }, 3000);
        } else {
            check(true, name + ": Enter closes the box");
        }
        check(waitFor([&] { return IsWindowEnabled(p.main) != FALSE; }, 3000),
              name + ": the window is enabled again");
        if (field) {
            const int length = int(textOf(field).size());
            checkSoon([&] { return focusOf(thread) == field && selectionOf(field) == std::make_pair(0, length); },
                      3000, name + ": " + c.field + " then has the focus, all its text selected", [&] {
                          return "the focus is on " + shown(textOf(focusOf(thread))) + ", " + c.field
                                 + " has " + describe(selectionOf(field)) + " selected";
                      });
        } else {
            // Give a wrong focus the time to show.
            idle(200);
            check(focusOf(thread) == button, name + ": CALCOLA keeps the focus",
                  "it is on " + shown(textOf(focusOf(thread))));
        }
        check(textOf(result) == before && textOf(speed) == c.speed && textOf(weight) == c.weight,
              name + ": the result and both fields are as they were",
              "result " + shown(textOf(result)) + ", gradi1 " + shown(textOf(speed)) + ", centimetri2 " +
                  shown(textOf(weight)));
    }
}

// Far more text than an edit control takes by default (30,000 characters).
void checkLongPaste(Program &p)
{
    HWND speed = p.control("gradi1");
    std::wstring text;
    text.reserve(100000);
    while (text.size() < 100000)
        text += L"1234567890";
    if (!check(putOnClipboard(text), "100000 characters go onto the clipboard"))
        return;
    setText(speed, L"");
    makeForeground(p.main);
    click(speed);
    waitFor([&] { return focusOf(p.info.dwThreadId) == speed; }, 3000);
    ctrlKey('V');
    // Wine's edit control takes time quadratic in the length: some 15 s
    // for this text on an idle machine, against a blink on Windows.
    bool whole = waitFor([&] { return textOf(speed) == text; }, 120000);
    std::wstring got = textOf(speed);
    check(whole, "Ctrl+V pastes all 100000 characters into gradi1",
          "it holds " + shown(got) + (text.compare(0, got.size(), got) == 0 ? ", the start of the text" : ""));
    setText(speed, L"");
}

void checkAccessibleNames(Program &p)
{
    struct Case
    {
        const char *field;
        const wchar_t *name;
    } cases[] = {
        {"gradi1", L"VELOCITA' DEL PROIETTILE IN MT./SEC."},
        {"centimetri2", L"PESO DEL PROIETTILE IN GRAMMI"},
    };
    for (const auto &c : cases) {
        HRESULT hr;
        std::wstring name = accessibleName(p.control(c.field), hr);
        char code[16];
        std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(hr));
        check(name == c.name, std::string(c.field) + " is named " + shown(c.name) + " for accessibility",
              "it is named " + shown(name) + " (HRESULT " + code + ")");
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // A pipe is fully buffered by the C runtime; a hung run should still show
    // how far it got.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    bool smoke = argc > 1 && std::wstring(argv[1]) == L"--smoke";
    if (smoke) {
        --argc;
        ++argv;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_driver [--smoke] VARDOSA.exe [it|C]\n");
        return 2;
    }
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    std::wstring locale = argc > 2 ? argv[2] : L"C";
    wchar_t decimal = locale == L"it" ? L',' : L'.';
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    wchar_t separator[8] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    if (!smoke)
        check(separator[0] == decimal && !separator[1],
              "the run's locale (" + utf8(name) + ") has the decimal separator " + utf8(std::wstring(1, decimal)),
              "it has " + shown(separator));

    Program p;
    std::wstring exe = windowsPath(argv[1]);
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!check(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &p.info),
               "VARDOSA.exe starts", "CreateProcessW failed with " + std::to_string(GetLastError()))) {
        return 100;
    }
    WaitForInputIdle(p.info.hProcess, 20000);

    // The window can exist, even be visible, before its controls do.
    bool ready = waitFor(
        [&] {
            auto windows = topLevelWindows(p.info.dwProcessId);
            for (HWND w : windows) {
                wchar_t title[64] = {};
                GetWindowTextW(w, title, 64);
                if (std::wstring(title) == L"VARDOSA" && classOf(w) != L"#32770") {
                    p.main = w;
                    std::vector<HWND> children = childrenOf(w);
                    int found = 0;
                    for (auto &c : p.controls)
                        found += findControl(children, w, c) != nullptr;
                    return found == int(p.controls.size());
                }
            }
            return false;
        },
        20000);
    if (!check(p.main != nullptr, "the window VARDOSA appears")) {
        TerminateProcess(p.info.hProcess, 1);
        return 100;
    }
    check(ready, "all nine controls are there");
    bool haveAll = !smoke && check(makeForeground(p.main), "the window is in the foreground");

    if (!smoke)
        checkLayout(p);
    for (auto &c : p.controls)
        haveAll = haveAll && c.window;
    if (haveAll) {
        checkKeyboard(p);
        checkCalculation(p, decimal);
        checkResultMenu(p);
        checkFieldMenus(p);
        checkFailures(p);
        checkLongPaste(p);
        checkAccessibleNames(p);
    }

    // Closed as the title bar's button would close it.
    PostMessageW(p.main, WM_CLOSE, 0, 0);
    bool ended = WaitForSingleObject(p.info.hProcess, 10000) == WAIT_OBJECT_0;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(p.info.hProcess, &code);
    if (check(ended, "WM_CLOSE ends the program"))
        check(code == 0, "the program exits with 0", "it exited with " + std::to_string(code));
    else
        TerminateProcess(p.info.hProcess, 1);
    CloseHandle(p.info.hThread);
    CloseHandle(p.info.hProcess);
    CoUninitialize();

    std::printf("%d failed\n", failures);
    return failures > 100 ? 100 : failures;
}
