// Drives VARDOSA.exe from outside, as a user would: real key and mouse input
// (SendInput), the clipboard, the message boxes, the context menus and the
// accessibility tree, against tests/form1_expected.h.
//   e2e_driver VARDOSA.exe it|C [GoogleTest flags]
//   e2e_driver --smoke VARDOSA.exe
// The second argument names the locale the run is in: a test checks that it
// really is, and the tables' rows in its notation run. The program is
// started once for the tests; each test begins from empty fields and result,
// the focus on CALCOLA and an empty clipboard. The whole run is one CTest
// test, so no test here may skip: one that did would count as passed (the
// CTest test fails on a skip instead); what Wine cannot show from outside is
// checked in-process. --smoke only starts the program, waits for its window
// and closes it, for a copy that an installer put somewhere.
#include "win32_test_util.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace win32test;

std::wstring programPath;
std::wstring runLocale = L"C";

// Waits about `ms` while answering the messages sent to the driver's own
// windows: as the clipboard's owner it is sent WM_DESTROYCLIPBOARD by the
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
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        idle(20);
    }
}

HWND focusOf(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void sendKeys(std::initializer_list<std::pair<WORD, DWORD>> keys)
{
    std::vector<INPUT> inputs;
    for (const auto &[vk, flags] : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = flags;
        inputs.push_back(in);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

void key(WORD vk, bool shift = false)
{
    if (shift)
        sendKeys({{VK_SHIFT, 0}, {vk, 0}, {vk, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}});
    else
        sendKeys({{vk, 0}, {vk, KEYEVENTF_KEYUP}});
}

void ctrlKey(WORD vk)
{
    sendKeys({{VK_CONTROL, 0}, {vk, 0}, {vk, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}});
}

// Types a text as characters, the way an input method delivers them.
void typeText(std::wstring_view text)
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
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN),
              height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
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
            if (owner == s.process && IsWindowVisible(window)
                && (!s.className || classOf(window) == s.className))
                s.found.push_back(window);
            return TRUE;
        },
        LPARAM(&search));
    return search.found;
}

// The child that is `c`: of its class, and where it should be or, failing
// that, of its text near there, so that a control a pixel off is reported as
// such and the checks of its behaviour still run. Matching by place and
// class rather than by control ID keeps the driver free of the program's
// internals.
HWND findControl(const std::vector<HWND> &children, HWND parent, const expected::Control &c)
{
    HWND nearby = nullptr;
    for (HWND child : children) {
        if (GetParent(child) != parent || _wcsicmp(classOf(child).c_str(), className(c.kind)) != 0)
            continue;
        const RECT r = rectInParent(child);
        if (inPlace(c, r))
            return child;
        const bool close = std::abs(r.left - c.x) <= 4 && std::abs(r.top - c.y) <= 4;
        if (close && (textOf(child) == windowTextOf(c) || c.text.empty()))
            nearby = child;
    }
    return nearby;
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

// The clipboard's owner on the driver's side: a message-only window.
HWND clipboardOwner()
{
    static HWND owner =
        CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return owner;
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

bool makeForeground(HWND window)
{
    if (GetForegroundWindow() == window)
        return true;
    SetForegroundWindow(window);
    return waitFor([&] { return GetForegroundWindow() == window; }, 3000);
}

// VARDOSA.exe, running, with its window and the controls found in it.
struct Program
{
    PROCESS_INFORMATION info{};
    HWND main = nullptr;
    std::vector<std::pair<const char *, HWND>> controls;
    HWND firstFocus = nullptr; // as the window opened

    HWND control(const char *name) const
    {
        for (const auto &[n, window] : controls)
            if (std::string(n) == name)
                return window;
        return nullptr;
    }
    DWORD thread() const { return info.dwThreadId; }
    HWND focus() const { return focusOf(info.dwThreadId); }

    // Starts the program and waits for its window with every control found:
    // the window can exist, even be visible, before its controls do.
    bool start(const std::wstring &exe)
    {
        std::wstring commandLine = L"\"" + exe + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info))
            return false;
        WaitForInputIdle(info.hProcess, 20000);
        return waitFor([&] { return findWindow(); }, 20000);
    }

    bool findWindow()
    {
        for (HWND w : topLevelWindows(info.dwProcessId)) {
            if (textOf(w) != wide(expected::kCaption) || classOf(w) == L"#32770")
                continue;
            main = w;
            const std::vector<HWND> children = childrenOf(w);
            controls.clear();
            for (const expected::Control &c : expected::kControls)
                if (HWND found = findControl(children, w, c))
                    controls.emplace_back(c.name, found);
            firstFocus = focus();
            return controls.size() == expected::kControls.size();
        }
        return false;
    }

    // Closed as the title bar's button would close it; the exit code, or
    // none when the program did not end.
    std::optional<DWORD> close()
    {
        PostMessageW(main, WM_CLOSE, 0, 0);
        const bool ended = WaitForSingleObject(info.hProcess, 10000) == WAIT_OBJECT_0;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info.hProcess, &code);
        if (!ended)
            TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        info = {};
        return ended ? std::optional<DWORD>(code) : std::nullopt;
    }

    std::vector<HWND> boxes() const { return topLevelWindows(info.dwProcessId, L"#32770"); }
    std::vector<HWND> menus() const { return topLevelWindows(info.dwProcessId, L"#32768"); }

    // The program's one message box, owned by the window, or null.
    HWND waitForMessageBox() const
    {
        HWND box = nullptr;
        waitFor([&] {
            for (HWND w : boxes())
                if (GetWindow(w, GW_OWNER) == main)
                    box = w;
            return box != nullptr;
        });
        return box;
    }
    HWND waitForPopupMenu() const
    {
        HWND menu = nullptr;
        waitFor(
            [&] {
                const auto open = menus();
                menu = open.empty() ? nullptr : open.front();
                return menu != nullptr;
            },
            3000);
        return menu;
    }
    bool waitForNoPopupMenu() const
    {
        return waitFor([&] { return menus().empty(); }, 3000);
    }
};

// One VARDOSA.exe for every test of the suite; SetUp puts it back into the
// state a test starts from.
class Vardosa : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        program = new Program;
        started = program->start(windowsPath(programPath));
    }
    static void TearDownTestSuite()
    {
        if (started)
            program->close();
        delete program;
        program = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(started)
            << "VARDOSA.exe did not start or its window never showed all its controls";
        Program &p = *program;
        // Whatever an earlier test left open: a menu, the keyboard's menu
        // mode (F10 alone enters it), a message box.
        PostMessageW(p.main, WM_CANCELMODE, 0, 0);
        for (HWND menu : p.menus())
            PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        ASSERT_TRUE(p.waitForNoPopupMenu()) << "a menu stays open";
        for (HWND box : p.boxes())
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(waitFor([&] { return p.boxes().empty(); }, 3000)) << "a message box stays open";
        ASSERT_TRUE(makeForeground(p.main)) << "the window does not come to the foreground";
        for (const char *name : {"gradi1", "centimetri2", "centimetri1"})
            setText(p.control(name), L"");
        ASSERT_TRUE(putOnClipboard(clipboardOwner(), nullptr));
        // The focus to CALCOLA as a user moves it, by Tab.
        // Each Tab is waited for: a loaded machine (or a field still taking
        // an earlier test's long paste) may take its time over one.
        for (int i = 0; i < 4 && p.focus() != button(); ++i) {
            const HWND before = p.focus();
            key(VK_TAB);
            waitFor([&] { return p.focus() != nullptr && p.focus() != before; }, 3000);
        }
        ASSERT_EQ(p.focus(), button()) << "Tab does not reach CALCOLA";
    }

    HWND control(const char *name) const { return program->control(name); }
    HWND button() const { return program->control("cmdcalcola"); }
    HWND focus() const { return program->focus(); }
    std::wstring text(const char *name) const { return textOf(control(name)); }
    // Tab, and waits until the focus is on `to`.
    bool tab(HWND to, bool shift = false)
    {
        key(VK_TAB, shift);
        return waitFor([&] { return focus() == to; }, 3000);
    }
    // Tab until `name` has the focus, each Tab waited for until it has
    // moved the focus.
    void tabTo(const char *name)
    {
        HWND to = control(name);
        for (int i = 0; i < 4 && focus() != to; ++i) {
            const HWND before = focus();
            key(VK_TAB);
            waitFor([&] { return focus() != nullptr && focus() != before; }, 3000);
        }
        ASSERT_EQ(focus(), to) << "Tab does not reach " << name;
    }
    // Types `text` into `field`, reached by Tab.
    void typeInto(const char *name, std::u16string_view text)
    {
        HWND field = control(name);
        ASSERT_NO_FATAL_FAILURE(tabTo(name));
        typeText(wide(text));
        ASSERT_TRUE(waitFor([&] { return textOf(field) == wide(text); }, 3000))
            << name << " reads " << shown(textOf(field));
    }
    // Whether a message box opened and, if so, its text; closed at once.
    std::optional<std::wstring> strayBox()
    {
        idle(200);
        const auto boxes = program->boxes();
        if (boxes.empty())
            return std::nullopt;
        const std::wstring said = messageBoxText(boxes.front());
        PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
        waitFor([&] { return program->boxes().empty(); }, 3000);
        return said;
    }

    static Program *program;
    static bool started;
};

Program *Vardosa::program = nullptr;
bool Vardosa::started = false;

TEST_F(Vardosa, RunsInTheLocaleItWasGiven)
{
    ASSERT_TRUE(runNotation().has_value());
    EXPECT_EQ(*runNotation(),
              runLocale == L"it" ? expected::Notation::Italian : expected::Notation::C);
}

TEST_F(Vardosa, IsTheVardosaWindowWithTheTableClientArea)
{
    RECT client;
    GetClientRect(program->main, &client);
    EXPECT_EQ(client.right, expected::kClientWidth);
    EXPECT_EQ(client.bottom, expected::kClientHeight);
    EXPECT_EQ(textOf(program->main), wide(expected::kCaption));
}

// The window keeps its size whoever asks for another: another program, by
// SetWindowPos or ShowWindow, or the user, by the system menu's Size and
// the arrow keys. Minimised and restored, it comes back at its size.
TEST_F(Vardosa, KeepsItsSizeWhateverAsksForAnother)
{
    HWND window = program->main;
    auto clientSize = [&] {
        RECT r{};
        GetClientRect(window, &r);
        return std::make_pair(r.right, r.bottom);
    };
    const auto table = std::make_pair(LONG(expected::kClientWidth), LONG(expected::kClientHeight));
    RECT at{};
    GetWindowRect(window, &at);
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"SetWindowPos, larger",
         [&] { SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER); }},
        {"SetWindowPos, smaller",
         [&] { SetWindowPos(window, nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER); }},
        {"MoveWindow", [&] { MoveWindow(window, at.left + 10, at.top + 10, 500, 400, TRUE); }},
        {"ShowWindow(SW_MAXIMIZE)", [&] { ShowWindow(window, SW_MAXIMIZE); }},
        {"the system menu's Size",
         [&] {
             PostMessageW(window, WM_SYSCOMMAND, SC_SIZE, 0);
             // The first arrow picks the edge, each one after moves it by a
             // few pixels; Enter keeps the size. Each key in its turn: the
             // sizing loop takes the next one once it has dealt with the last.
             waitFor([&] {
                 GUITHREADINFO info{};
                 info.cbSize = sizeof info;
                 return GetGUIThreadInfo(program->thread(), &info) && (info.flags & GUI_INMOVESIZE);
             });
             for (WORD pressed : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}) {
                 key(pressed);
                 idle(100);
             }
         }},
        {"minimised and restored",
         [&] {
             ShowWindow(window, SW_MINIMIZE);
             EXPECT_TRUE(waitFor([&] { return IsIconic(window) != FALSE; }, 3000));
             ShowWindow(window, SW_RESTORE);
         }},
    };
    for (const auto &[how, ask] : cases) {
        SCOPED_TRACE(how);
        ask();
        // What the program does with it, in its own time: a moment to show.
        idle(300);
        const auto size = clientSize();
        EXPECT_EQ(size, table) << "the client area is " << size.first << "x" << size.second;
        // Each case from the window as it was.
        if (IsZoomed(window) || IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        SetWindowPos(window, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                     SWP_NOZORDER);
        ASSERT_TRUE(makeForeground(window));
    }
}

TEST_F(Vardosa, HasNoChildWindowBesidesTheControls)
{
    for (HWND child : childrenOf(program->main)) {
        bool known = false;
        for (const auto &[name, window] : program->controls)
            known = known || window == child;
        EXPECT_TRUE(known) << utf8(classOf(child)) << " at " << describe(rectInParent(child)) << " "
                           << shown(textOf(child));
    }
}

class VardosaControl : public Vardosa, public ::testing::WithParamInterface<expected::Control>
{};

TEST_P(VardosaControl, IsAStandardControlAtItsPlaceWithItsText)
{
    const expected::Control &c = GetParam();
    HWND window = control(c.name);
    ASSERT_TRUE(window) << "no " << utf8(className(c.kind)) << " at or near its place";
    EXPECT_TRUE(inPlace(c, rectInParent(window)));
    EXPECT_EQ(textOf(window), windowTextOf(c));
}

INSTANTIATE_TEST_SUITE_P(Table, VardosaControl, ::testing::ValuesIn(expected::kControls),
                         [](const auto &info) { return testName(info.param.name); });

TEST_F(Vardosa, OpensWithTheFocusOnTheFirstControl)
{
    EXPECT_EQ(program->firstFocus, control(expected::kFirstFocus))
        << "it was on " << shown(textOf(program->firstFocus));
}

TEST_F(Vardosa, TabAndShiftTabGoRoundTheTabOrder)
{
    const auto &order = expected::kTabOrder;
    for (size_t i = 1; i <= order.size(); ++i)
        EXPECT_TRUE(tab(control(order[i % order.size()]))) << "Tab to " << order[i % order.size()];
    for (size_t i = order.size(); i-- > 0;)
        EXPECT_TRUE(tab(control(order[i]), true)) << "Shift+Tab to " << order[i];
}

TEST_F(Vardosa, EnterAndEscapeInAFieldRunNothing)
{
    typeInto("gradi1", u"200");
    typeInto("centimetri2", u"1");
    for (const char *name : {"centimetri2", "gradi1"})
        for (WORD pressed : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
            SCOPED_TRACE(std::string(name) + (pressed == VK_RETURN ? " Enter" : " Escape"));
            HWND field = control(name);
            if (focus() != field)
                tab(field, true);
            ASSERT_EQ(focus(), field);
            // The program takes its input in order: once End (sent after
            // the key) has moved the caret, the key has been dealt with.
            const int length = int(textOf(field).size());
            key(VK_HOME);
            key(pressed);
            key(VK_END);
            EXPECT_TRUE(waitFor(
                [&] { return selectionOf(field) == std::make_pair(length, length); }, 3000));
            EXPECT_EQ(strayBox(), std::nullopt);
            EXPECT_EQ(text("centimetri1"), L"");
            EXPECT_EQ(text("gradi1"), L"200");
            EXPECT_EQ(text("centimetri2"), L"1");
            EXPECT_EQ(focus(), field);
        }
}

class VardosaCalculation : public Vardosa,
                           public ::testing::WithParamInterface<expected::Calculation>
{};

// Typed, then Enter on CALCOLA reached by Tab; then a click on it, again.
TEST_P(VardosaCalculation, EnterOnCalcolaAndAClickShowTheEnergy)
{
    const expected::Calculation &c = GetParam();
    typeInto("gradi1", c.velocity);
    typeInto("centimetri2", c.weight);
    ASSERT_TRUE(tab(button()));
    key(VK_RETURN);
    EXPECT_TRUE(waitFor([&] { return text("centimetri1") == wide(c.result); }))
        << "Enter on CALCOLA shows " << shown(text("centimetri1"));
    setText(control("centimetri1"), L"");
    click(button());
    EXPECT_TRUE(waitFor([&] { return text("centimetri1") == wide(c.result); }))
        << "a click on CALCOLA shows " << shown(text("centimetri1"));
    EXPECT_EQ(strayBox(), std::nullopt);
    EXPECT_EQ(focus(), button());
}

INSTANTIATE_TEST_SUITE_P(RunNotation, VardosaCalculation,
                         ::testing::ValuesIn(inRunNotation(expected::kCalculations)),
                         [](const auto &info) { return testName(info.param.tag); });

// The mouse moves the focus past the dialog manager: a click that gives
// CALCOLA the focus makes it the default, one that puts the focus in a field
// takes that off again.
TEST_F(Vardosa, AfterAClickInAFieldEnterThereRunsNothing)
{
    typeInto("gradi1", u"200");
    typeInto("centimetri2", u"1");
    ASSERT_TRUE(tab(button()));
    click(control("gradi1"));
    ASSERT_TRUE(waitFor([&] { return focus() == control("gradi1"); }, 3000));
    // The focus moves before the field tells the window of it, which then
    // takes the default off CALCOLA: seen from outside, a moment later.
    EXPECT_TRUE(waitFor(
        [&] { return (GetWindowLongW(button(), GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON; },
        3000))
        << "CALCOLA still looks the default";
    key(VK_RETURN);
    EXPECT_EQ(strayBox(), std::nullopt);
    EXPECT_EQ(text("centimetri1"), L"");
}

TEST_F(Vardosa, AfterAClickOnCalcolaEnterPressesIt)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    typeInto("gradi1", c.velocity);
    typeInto("centimetri2", c.weight);
    click(button());
    ASSERT_TRUE(waitFor([&] { return text("centimetri1") == wide(c.result); }));
    setText(control("centimetri1"), L"");
    EXPECT_EQ(GetWindowLongW(button(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
        << "the focused CALCOLA does not look the default";
    key(VK_RETURN);
    EXPECT_TRUE(waitFor([&] { return text("centimetri1") == wide(c.result); }))
        << "Enter on CALCOLA shows " << shown(text("centimetri1"));
}

class VardosaFailure : public Vardosa, public ::testing::WithParamInterface<expected::Failure>
{};

// A message box owned by the window, which it disables; once Enter has
// closed the box, the field at fault has the focus with all its text
// selected (or CALCOLA keeps it), and Enter there runs nothing; the window
// keeps what it held.
TEST_P(VardosaFailure, IsShownInABoxAndFocusesTheFieldAtFault)
{
    const expected::Failure &f = GetParam();
    setText(control("gradi1"), wide(f.velocity));
    setText(control("centimetri2"), wide(f.weight));
    setText(control("centimetri1"), L"7");
    click(button());
    HWND box = program->waitForMessageBox();
    ASSERT_TRUE(box) << "no message box owned by the window";
    EXPECT_EQ(textOf(box), wide(expected::kCaption));
    EXPECT_EQ(messageBoxText(box), wide(f.headline) + L"\n\n" + wide(f.description));
    EXPECT_FALSE(IsWindowEnabled(program->main)) << "the window is enabled while the box is open";

    makeForeground(box);
    key(VK_RETURN);
    ASSERT_TRUE(waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 3000))
        << "Enter does not close the box";
    EXPECT_TRUE(waitFor([&] { return IsWindowEnabled(program->main) != FALSE; }, 3000));
    if (f.field) {
        HWND field = control(f.field);
        const int length = int(textOf(field).size());
        EXPECT_TRUE(waitFor(
            [&] { return focus() == field && selectionOf(field) == std::make_pair(0, length); },
            3000))
            << "the focus is on " << shown(textOf(focus())) << ", " << f.field << " has "
            << selectionOf(field).first << ".." << selectionOf(field).second << " selected";
        EXPECT_EQ(GetWindowLongW(button(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON)
            << "CALCOLA is still the default";
        key(VK_RETURN);
        EXPECT_EQ(strayBox(), std::nullopt) << "Enter in the field pressed CALCOLA";
    } else {
        // The focus comes back with the activation, in the window's own time;
        // then a moment for a wrong focus to show.
        waitFor([&] { return focus() == button(); }, 3000);
        idle(200);
        EXPECT_EQ(focus(), button())
            << "it is on " << shown(textOf(focus())) << " (" << utf8(classOf(focus())) << ")";
    }
    EXPECT_EQ(text("centimetri1"), L"7");
    EXPECT_EQ(text("gradi1"), wide(f.velocity));
    EXPECT_EQ(text("centimetri2"), wide(f.weight));
}

INSTANTIATE_TEST_SUITE_P(RunNotation, VardosaFailure,
                         ::testing::ValuesIn(inRunNotation(expected::kFailures)),
                         [](const auto &info) { return testName(info.param.tag); });

// The result's menu, opened on its display by a right click. Its one item
// copies the whole result, and is greyed while there is none: its access key
// then copies nothing. The focus never goes to the display.
//
// Wine keeps a menu's items in the process that made it, so what the menus
// read is checked in-process (form1_win32_test: TheResultsMenuCopiesItWhole-
// AndTakesNoFocus, EachFieldsMenuIsItalianWithTheStatesOfTheStandardOne,
// TheMenuKeysOpenTheMenuOfWhereTheFocusIs); here, what choosing does.
struct ResultMenuCase
{
    const char *tag;
    bool empty;
};
constexpr ResultMenuCase kResultMenus[] = {
    {"right_click_on_the_result", false},
    {"right_click_on_the_empty_result", true},
};

class VardosaResultMenu : public Vardosa, public ::testing::WithParamInterface<ResultMenuCase>
{};

TEST_P(VardosaResultMenu, CopiesTheWholeResultAndLeavesTheFocus)
{
    const ResultMenuCase &c = GetParam();
    setText(control("centimetri1"), c.empty ? L"" : L"1.0193679");
    ASSERT_TRUE(putOnClipboard(clipboardOwner(), L"prima"));
    click(control("centimetri1"), true);
    ASSERT_TRUE(program->waitForPopupMenu()) << "no menu opens";
    EXPECT_EQ(focus(), button()) << "CALCOLA loses the focus while the menu is open";
    key(WORD(accessKey(expected::kCopyItem)));
    if (c.empty) {
        // A greyed item's key may leave the menu open.
        idle(200);
        if (!program->menus().empty())
            key(VK_ESCAPE);
    }
    EXPECT_TRUE(program->waitForNoPopupMenu());
    const std::wstring want = c.empty ? L"prima" : L"1.0193679";
    EXPECT_TRUE(waitFor([&] { return clipboardText() == want; }, 3000))
        << "the clipboard holds " << shown(clipboardText());
    EXPECT_EQ(focus(), button());
}

INSTANTIATE_TEST_SUITE_P(Opened, VardosaResultMenu, ::testing::ValuesIn(kResultMenus),
                         [](const auto &info) { return std::string(info.param.tag); });

// The keyboard's menu keys after a calculation, on each control of the
// table: the menu of the control the table names opens, and Copia, by its
// access key, copies what that menu is of: the whole result, or the field's
// selection (all its text, as Tab leaves it). The three texts differ, so the
// clipboard tells whose menu it was.

class VardosaKeyboardMenu
    : public Vardosa,
      public ::testing::WithParamInterface<std::tuple<expected::KeyboardMenu, MenuKey>>
{};

TEST_P(VardosaKeyboardMenu, OpensTheMenuOfWhereTheFocusIsAndCopiaCopies)
{
    const auto &[row, menuKey] = GetParam();
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    typeInto("gradi1", c.velocity);
    typeInto("centimetri2", c.weight);
    ASSERT_TRUE(tab(button()));
    key(VK_RETURN);
    ASSERT_TRUE(waitFor([&] { return text("centimetri1") == wide(c.result); }))
        << "Enter on CALCOLA shows " << shown(text("centimetri1"));

    HWND at = control(row.focus);
    ASSERT_NO_FATAL_FAILURE(tabTo(row.focus));
    ASSERT_TRUE(putOnClipboard(clipboardOwner(), L"prima"));
    key(menuKey.key, menuKey.shift);
    ASSERT_TRUE(program->waitForPopupMenu()) << "no menu opens";
    EXPECT_EQ(focus(), at) << "the focus moved while the menu is open";
    key(WORD(accessKey(expected::kCopyItem)));
    EXPECT_TRUE(program->waitForNoPopupMenu()) << "Copia's key does not close the menu";
    const std::wstring want = text(row.menuOf);
    EXPECT_TRUE(waitFor([&] { return clipboardText() == want; }, 3000))
        << "the clipboard holds " << shown(clipboardText()) << ", not " << row.menuOf << "'s "
        << shown(want);
    EXPECT_EQ(focus(), at);
}

INSTANTIATE_TEST_SUITE_P(Table, VardosaKeyboardMenu,
                         ::testing::Combine(::testing::ValuesIn(expected::kKeyboardMenus),
                                            ::testing::ValuesIn(kMenuKeys)),
                         [](const auto &info) {
                             return std::string(std::get<1>(info.param).name) + "_on_"
                                    + std::get<0>(info.param).focus;
                         });

// The result's menu opened from the keyboard starts on Copia, so Enter
// copies; opened by a right click it starts on nothing, and Enter only
// closes it.
struct EnterInResultMenuCase
{
    const char *tag;
    WORD key; // 0: a right click on the display
    bool shift;
    bool copies;
};
constexpr EnterInResultMenuCase kEnterInResultMenus[] = {
    {"menu_key", VK_APPS, false, true},
    {"Shift_F10", VK_F10, true, true},
    {"right_click", 0, false, false},
};

class VardosaEnterInResultMenu : public Vardosa,
                                 public ::testing::WithParamInterface<EnterInResultMenuCase>
{};

TEST_P(VardosaEnterInResultMenu, CopiesWhenTheKeyboardOpenedTheMenu)
{
    const EnterInResultMenuCase &c = GetParam();
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    typeInto("gradi1", rows.front().velocity);
    typeInto("centimetri2", rows.front().weight);
    ASSERT_TRUE(tab(button()));
    key(VK_RETURN);
    const std::wstring result = wide(rows.front().result);
    ASSERT_TRUE(waitFor([&] { return text("centimetri1") == result; }));
    ASSERT_TRUE(putOnClipboard(clipboardOwner(), L"prima"));
    if (c.key)
        key(c.key, c.shift);
    else
        click(control("centimetri1"), true);
    ASSERT_TRUE(program->waitForPopupMenu()) << "no menu opens";
    key(VK_RETURN);
    EXPECT_TRUE(program->waitForNoPopupMenu()) << "Enter does not close the menu";
    const std::wstring want = c.copies ? result : L"prima";
    EXPECT_TRUE(waitFor([&] { return clipboardText() == want; }, 3000))
        << "the clipboard holds " << shown(clipboardText());
    EXPECT_EQ(focus(), button());
}

INSTANTIATE_TEST_SUITE_P(Opened, VardosaEnterInResultMenu, ::testing::ValuesIn(kEnterInResultMenus),
                         [](const auto &info) { return std::string(info.param.tag); });

// A field's menu, on "200" with a selection, chosen by an item's mnemonic.
struct FieldMenuCase
{
    const char *tag;
    const char *field;
    bool keyboard;            // Shift+F10 in the field, else a right click on it
    int start, end;           // the selection before
    const wchar_t *clipboard; // before; null: empty
    const wchar_t *typed;     // typed at the end before, for Annulla to undo
    WORD key;                 // the item's mnemonic
    const wchar_t *text;      // after
    const wchar_t *clipboardAfter;
    int startAfter, endAfter; // -1: not checked
};
constexpr FieldMenuCase kFieldMenus[] = {
    {"gradi1_Copia", "gradi1", false, 0, 3, nullptr, nullptr, 'C', L"200", L"200", 0, 3},
    {"centimetri2_Copia", "centimetri2", false, 1, 2, nullptr, nullptr, 'C', L"200", L"0", 1, 2},
    {"gradi1_Taglia", "gradi1", false, 1, 3, L"x", nullptr, 'T', L"2", L"00", 1, 1},
    {"centimetri2_Incolla", "centimetri2", false, 3, 3, L"5", nullptr, 'I', L"2005", L"5", 4, 4},
    {"gradi1_Elimina", "gradi1", false, 0, 1, L"x", nullptr, 'E', L"00", L"x", 0, 0},
    {"gradi1_Seleziona_tutto_Shift_F10", "gradi1", true, 1, 1, nullptr, nullptr, 'S', L"200",
     L"<none>", 0, 3},
    {"centimetri2_Annulla", "centimetri2", false, 3, 3, L"x", L"9", 'A', L"200", L"x", -1, -1},
};

class VardosaFieldMenu : public Vardosa, public ::testing::WithParamInterface<FieldMenuCase>
{
protected:
    HWND open(const FieldMenuCase &c)
    {
        HWND field = control(c.field);
        setText(field, L"200");
        if (c.keyboard || c.typed) {
            click(field);
            waitFor([&] { return focus() == field; }, 3000);
        }
        if (c.typed) {
            select(field, 3, 3);
            typeText(c.typed);
            waitFor([&] { return textOf(field) == L"200" + std::wstring(c.typed); }, 3000);
        }
        select(field, c.start, c.end);
        EXPECT_TRUE(putOnClipboard(clipboardOwner(), c.clipboard));
        if (c.keyboard)
            key(VK_F10, true);
        else
            click(field, true);
        return program->waitForPopupMenu();
    }
};

// Each field's menu is the program's own, in Italian, each item doing what
// EDIT's does.
TEST_P(VardosaFieldMenu, DoesWhatTheStandardMenuDoes)
{
    const FieldMenuCase &c = GetParam();
    HWND field = control(c.field);
    ASSERT_TRUE(open(c)) << "no menu opens";
    EXPECT_EQ(focus(), field) << "the field has not the focus";
    key(c.key);
    EXPECT_TRUE(program->waitForNoPopupMenu()) << "the key does not close the menu";
    const auto after = std::make_pair(c.startAfter, c.endAfter);
    EXPECT_TRUE(waitFor(
        [&] {
            return textOf(field) == c.text && clipboardText() == c.clipboardAfter
                   && (c.startAfter < 0 || selectionOf(field) == after);
        },
        3000))
        << "the field reads " << shown(textOf(field)) << " (selected " << selectionOf(field).first
        << ".." << selectionOf(field).second << "), the clipboard " << shown(clipboardText());
}

INSTANTIATE_TEST_SUITE_P(Chosen, VardosaFieldMenu, ::testing::ValuesIn(kFieldMenus),
                         [](const auto &info) { return std::string(info.param.tag); });

// Far more text than an edit control takes by default (30,000 characters).
TEST_F(Vardosa, CtrlVPastesAHundredThousandCharactersWhole)
{
    std::wstring pasted;
    while (pasted.size() < 100000)
        pasted += L"1234567890";
    ASSERT_TRUE(putOnClipboard(clipboardOwner(), pasted.c_str()));
    HWND speed = control("gradi1");
    ASSERT_TRUE(tab(speed));
    ctrlKey('V');
    // Wine's edit control takes time quadratic in the length: some 15 s
    // for this text on an idle machine, against a blink on Windows.
    const bool whole = waitFor([&] { return textOf(speed) == pasted; }, 120000);
    const std::wstring got = textOf(speed);
    EXPECT_TRUE(whole) << "it holds " << shown(got)
                       << (pasted.compare(0, got.size(), got) == 0 ? ", the start of the text"
                                                                   : "");
}

TEST_F(Vardosa, EachFieldIsNamedByItsCaptionForAccessibility)
{
    for (const expected::Captioned &c : expected::kCaptions) {
        if (classOf(control(c.control)) != L"Edit")
            continue;
        SCOPED_TRACE(c.control);
        HRESULT hr;
        const std::wstring name = accessibleName(control(c.control), hr);
        EXPECT_EQ(name, wide(c.caption)) << "HRESULT " << std::hex << hr;
    }
}

// The picture has a name; its role, an image, is an annotation that Wine's
// oleacc does not keep (its accessible object of a STATIC is a plain
// client), and is checked in-process (form1_win32_test: TheAnnotations-
// WaitForTheirFirstUseAndGoWithTheWindow).
TEST_F(Vardosa, ThePictureIsNamedForAScreenReader)
{
    HRESULT hr;
    EXPECT_EQ(accessibleName(control("Picture1"), hr), wide(expected::kPictureName))
        << "HRESULT " << std::hex << hr;
}

// The live-region events of the program's display, as a screen reader
// hooks them from its own process.
class LiveRegionEvents
{
public:
    LiveRegionEvents(DWORD process, HWND display)
        : m_hook(SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED,
                                 nullptr, received, process, 0, WINEVENT_OUTOFCONTEXT))
    {
        s_display = display;
        s_count = 0;
    }
    ~LiveRegionEvents() { UnhookWinEvent(m_hook); }
    LiveRegionEvents(const LiveRegionEvents &) = delete;
    LiveRegionEvents &operator=(const LiveRegionEvents &) = delete;
    explicit operator bool() const { return m_hook != nullptr; }
    // So far, once they have had a moment to come (idle pumps them in).
    int count() const
    {
        idle(300);
        return s_count;
    }

private:
    static void CALLBACK received(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                  DWORD)
    {
        s_count += window == s_display && object == OBJID_CLIENT && child == CHILDID_SELF;
    }
    static inline HWND s_display = nullptr;
    static inline int s_count = 0;
    HWINEVENTHOOK m_hook;
};

// Each successful calculation raises the display's live-region event once,
// the same result again too; a failure raises none.
TEST_F(Vardosa, EachResultRaisesTheDisplaysLiveRegionEventOnce)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    const LiveRegionEvents events(program->info.dwProcessId, control("centimetri1"));
    ASSERT_TRUE(events) << "no WinEvent hook";
    typeInto("gradi1", c.velocity);
    typeInto("centimetri2", c.weight);
    ASSERT_TRUE(tab(button()));
    key(VK_RETURN);
    ASSERT_TRUE(waitFor([&] { return text("centimetri1") == wide(c.result); }));
    EXPECT_EQ(events.count(), 1);
    click(button());
    EXPECT_EQ(events.count(), 2) << "the same result again";
    setText(control("centimetri2"), L"");
    click(button());
    HWND box = program->waitForMessageBox();
    ASSERT_TRUE(box) << "no message box for the empty weight";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitFor([&] { return program->boxes().empty(); }, 3000));
    EXPECT_EQ(events.count(), 2) << "a failure";
}

// The program on its own, started for this test alone.
TEST(VardosaExit, WmCloseEndsTheProgramWithExitCodeZero)
{
    Program p;
    ASSERT_TRUE(p.start(windowsPath(programPath)));
    const std::optional<DWORD> code = p.close();
    ASSERT_TRUE(code.has_value()) << "WM_CLOSE did not end the program";
    EXPECT_EQ(*code, 0u);
}

// --smoke: one line per check, as the installer test reads them.
int smoke(const std::wstring &exe)
{
    Program p;
    const bool shown = p.start(windowsPath(exe));
    std::printf("%s the window VARDOSA appears with all its controls\n", shown ? "ok" : "FAIL");
    const std::optional<DWORD> code = p.main ? p.close() : std::nullopt;
    const bool zero = code && *code == 0;
    std::printf("%s WM_CLOSE ends the program with exit code 0\n", zero ? "ok" : "FAIL");
    return shown && zero ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // A pipe is fully buffered by the C runtime; a hung run should still show
    // how far it got.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc > 2 && std::wstring(argv[1]) == L"--smoke")
        return smoke(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e_driver VARDOSA.exe [it|C] [GoogleTest flags]\n"
                             "       e2e_driver --smoke VARDOSA.exe\n");
        return 2;
    }
    programPath = argv[1];
    if (argc > 2)
        runLocale = argv[2];
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
