// The Win32 window as a user meets it, in-process: the controls at the
// places tests/form1_expected.h gives in their standard classes, captions
// shown whole, focus and Tab, what the dialog manager does with Enter and
// Escape, the result of a click and of a failure, the fitted result, the
// picture, the context menus, and the layout after a change of DPI. Drawing
// is checked on pixels the controls paint through WM_PRINTCLIENT, as they
// paint the screen; a menu is read from inside its own loop, by a timer.
#include "Form1Dialog.h"

#include "inkcentre.h"
#include "kgm.h"
#include "resource.h"
#include "win32_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui::ControlId;
using ui::win32::Form1Dialog;
using namespace win32test;

LOGFONTW fontOf(HWND window)
{
    LOGFONTW font = {};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(handle ? static_cast<HGDIOBJ>(handle) : GetStockObject(SYSTEM_FONT), sizeof font,
               &font);
    return font;
}

// The control's client area as it paints itself, one COLORREF per pixel.
struct Painted
{
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The most frequent colour: what the control fills its background with.
    COLORREF background() const
    {
        std::map<COLORREF, int> counts;
        for (COLORREF c : pixels)
            ++counts[c];
        COLORREF best = 0;
        int bestCount = -1;
        for (auto [c, n] : counts)
            if (n > bestCount)
                best = c, bestCount = n;
        return best;
    }
    bool rowHasInk(int y, COLORREF bg) const
    {
        for (int x = 0; x < width; ++x)
            if (at(x, y) != bg)
                return true;
        return false;
    }
    bool columnHasInk(int x, COLORREF bg) const
    {
        for (int y = 0; y < height; ++y)
            if (at(x, y) != bg)
                return true;
        return false;
    }
    // Runs of rows with ink: the lines of text a label shows.
    int inkBands() const
    {
        const COLORREF bg = background();
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < height; ++y) {
            const bool ink = rowHasInk(y, bg);
            bands += ink && !inBand;
            inBand = ink;
        }
        return bands;
    }
};

// 32-bit BGRA pixels, rows from the top.
BITMAPINFO topDownBgra(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A 32-bit bitmap resource with premultiplied alpha, as the window's
// background would show it through its transparent pixels.
Painted bitmapResource(int id, COLORREF background)
{
    Painted out;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmBitsPixel != 32)
        return out;
    out.width = info.bmWidth;
    out.height = info.bmHeight;
    BITMAPINFO request = topDownBgra(out.width, out.height);
    std::vector<unsigned char> bgra(size_t(out.width) * size_t(out.height) * 4);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(out.height), bgra.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    for (size_t i = 0; i < bgra.size(); i += 4)
        out.pixels.push_back(bgra[i + 3] == 0 ? background
                                              : RGB(bgra[i + 2], bgra[i + 1], bgra[i]));
    return out;
}

Painted paint(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    Painted picture;
    picture.width = client.right;
    picture.height = client.bottom;
    BITMAPINFO info = topDownBgra(picture.width, picture.height);
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Magenta where the control leaves pixels unpainted.
    HBRUSH sentinel = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &client, sentinel);
    DeleteObject(sentinel);
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    const auto *bgra = static_cast<const unsigned char *>(bits);
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.push_back(RGB(bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return picture;
}

// The caption's extent when wrapped at spaces within `width`, in its font.
RECT wrappedExtent(HWND label, int width)
{
    const std::wstring text = textOf(label);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT r = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return r;
}

int lineHeight(HWND label)
{
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return metrics.tmHeight;
}

// A menu read while it was open, and where the focus was meanwhile.
struct MenuVisit
{
    bool opened = false;
    MenuSeen seen;
    HWND focus = nullptr;
    WPARAM choice;  // a character, as typed; 0: Escape; kEnter: Enter
    int waited = 0; // timer ticks with no menu open
};
constexpr WPARAM kEnter = VK_RETURN;
MenuVisit *menuVisit = nullptr;
// A key the window did not take for a menu key may instead have put it in
// the keyboard's menu-bar mode, a loop of its own: after this long with no
// menu, Escape ends that.
constexpr int kMenuTicks = 40;

HWND openMenuWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32768" && IsWindowVisible(window))
                *reinterpret_cast<HWND *>(result) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Fires inside the menu's loop: reads the menu, then chooses as a user would.
void CALLBACK visitMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!menuVisit)
        return;
    HWND popup = openMenuWindow();
    if (!popup) {
        if (++menuVisit->waited == kMenuTicks) {
            KillTimer(nullptr, timer);
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
        }
        return;
    }
    KillTimer(nullptr, timer);
    menuVisit->opened = true;
    menuVisit->focus = GetFocus();
    menuVisit->seen = menuItems(popup).value_or(MenuSeen{});
    if (menuVisit->choice == kEnter)
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 1);
    else if (menuVisit->choice)
        PostMessageW(popup, WM_CHAR, menuVisit->choice, 1);
    else
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 1);
}

// Sends WM_CONTEXTMENU to `target` as the system does for a right click at
// the middle of `at` (null: from the keyboard), and tells what menu showed.
MenuVisit contextMenu(HWND target, HWND at, WPARAM choice)
{
    LPARAM where = MAKELPARAM(-1, -1);
    if (at) {
        RECT r;
        GetWindowRect(at, &r);
        where = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    MenuVisit visit;
    visit.choice = choice;
    menuVisit = &visit;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, visitMenu);
    SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), where);
    KillTimer(nullptr, timer);
    menuVisit = nullptr;
    return visit;
}

// A field's menu, as it reads.
const std::vector<std::wstring> kEditMenuTexts = {
    L"&Annulla", L"", L"&Taglia", L"&Copia", L"&Incolla", L"&Elimina", L"", L"&Seleziona tutto"};

struct Message
{
    HWND owner;
    std::wstring title, text;
};

// Property services that record what a window made to use them sets, as a
// screen reader would then read it.
class RecordedServices final : public IAccPropServices
{
public:
    struct Property
    {
        HWND window;
        GUID property;
        std::optional<LONG> value; // else a text
        std::wstring text;
    };
    std::vector<Property> set;
    std::vector<std::pair<HWND, GUID>> cleared;
    int made = 0; // times the window asked for the services
    LONG references = 0;

    ui::win32::Annotations::Services maker()
    {
        return [this] {
            ++made;
            AddRef();
            return this;
        };
    }
    // The texts set as `window`'s name, in order.
    std::vector<std::wstring> namesOf(HWND window) const
    {
        std::vector<std::wstring> names;
        for (const Property &p : set)
            if (p.window == window && p.property == PROPID_ACC_NAME && !p.value)
                names.push_back(p.text);
        return names;
    }
    bool has(HWND window, const GUID &property, LONG value) const
    {
        return std::any_of(set.begin(), set.end(), [&](const Property &p) {
            return p.window == window && p.property == property && p.value == value;
        });
    }

    HRESULT WINAPI QueryInterface(REFIID iid, void **out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IAccPropServices ? this : nullptr;
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ULONG(++references); }
    ULONG WINAPI Release() override { return ULONG(--references); }
    HRESULT WINAPI SetHwndProp(HWND window, DWORD object, DWORD child, MSAAPROPID property,
                               VARIANT value) override
    {
        if (object != DWORD(OBJID_CLIENT) || child != CHILDID_SELF || value.vt != VT_I4)
            return E_INVALIDARG;
        set.push_back({window, property, value.lVal, {}});
        return S_OK;
    }
    HRESULT WINAPI SetHwndPropStr(HWND window, DWORD object, DWORD child, MSAAPROPID property,
                                  LPCWSTR text) override
    {
        if (object != DWORD(OBJID_CLIENT) || child != CHILDID_SELF || !text)
            return E_INVALIDARG;
        set.push_back({window, property, std::nullopt, text});
        return S_OK;
    }
    HRESULT WINAPI ClearHwndProps(HWND window, DWORD, DWORD, const MSAAPROPID *properties,
                                  int count) override
    {
        // Taken off a window that is gone, a property would stay with a
        // handle that another window may come to have.
        for (int i = 0; i < count && IsWindow(window); ++i)
            cleared.emplace_back(window, properties[i]);
        return S_OK;
    }
    // What the window has no use for.
    HRESULT WINAPI SetPropValue(const BYTE *, DWORD, MSAAPROPID, VARIANT) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetPropServer(const BYTE *, DWORD, const MSAAPROPID *, int, IAccPropServer *,
                                 AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearProps(const BYTE *, DWORD, const MSAAPROPID *, int) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID *, int, IAccPropServer *,
                                     AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE **, DWORD *) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI DecomposeHwndIdentityString(const BYTE *, DWORD, HWND *, DWORD *,
                                               DWORD *) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID *, int, IAccPropServer *,
                                      AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID *, int) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE **, DWORD *) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE *, DWORD, HMENU *, DWORD *) override
    {
        return E_NOTIMPL;
    }
};

// The live-region events of this process, as an out-of-context WinEvent hook
// (a screen reader's kind) receives them while the thread pumps messages.
class LiveRegionEvents
{
public:
    LiveRegionEvents()
        : m_hook(SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED,
                                 nullptr, received, GetCurrentProcessId(), 0,
                                 WINEVENT_OUTOFCONTEXT))
    {
        sources().clear();
    }
    ~LiveRegionEvents() { UnhookWinEvent(m_hook); }
    LiveRegionEvents(const LiveRegionEvents &) = delete;
    LiveRegionEvents &operator=(const LiveRegionEvents &) = delete;

    explicit operator bool() const { return m_hook != nullptr; }
    // Those of `window`'s client object so far, once the queue has been
    // pumped for a while: an event comes in its own time.
    int of(HWND window, const std::function<void()> &pump) const
    {
        for (int i = 0; i < 10; ++i) {
            pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return int(std::count(sources().begin(), sources().end(), window));
    }

private:
    static std::vector<HWND> &sources()
    {
        static std::vector<HWND> seen;
        return seen;
    }
    static void CALLBACK received(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                  DWORD)
    {
        if (object == OBJID_CLIENT && child == CHILDID_SELF)
            sources().push_back(window);
    }
    HWINEVENTHOOK m_hook;
};

class Form1Win32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout is checked at 96 dpi whatever the test machine's screen.
        if (form.dpi() != 96)
            changeDpi(96);
        ShowWindow(form.hwnd(), SW_SHOWNORMAL);
        UpdateWindow(form.hwnd());
        SetForegroundWindow(form.hwnd());
        pump();
    }

    // The program's own loop, for as long as messages wait.
    void pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitCode = int(message.wParam);
                continue;
            }
            if (form.translateDialogMessage(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void changeDpi(UINT dpi)
    {
        RECT window;
        GetWindowRect(form.hwnd(), &window);
        RECT suggested = {
            window.left, window.top,
            window.left + MulDiv(window.right - window.left, int(dpi), int(form.dpi())),
            window.top + MulDiv(window.bottom - window.top, int(dpi), int(form.dpi()))};
        SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }

    // The control whose name the table gives as `name`.
    HWND control(const char *name)
    {
        for (size_t i = 0; i < ui::kControlCount; ++i)
            if (std::string(ui::row(ControlId(i)).name) == name)
                return form.control(ControlId(i));
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    void type(const char *name, std::u16string_view text)
    {
        SetWindowTextW(control(name), wide(text).c_str());
    }
    // A key as the system delivers it to the focused control.
    void press(WPARAM key, bool shift = false)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
        PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
        pump();
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    // A menu key pressed as a user presses it, as input to the foreground
    // window (the system, not the window, turns it into WM_CONTEXTMENU for
    // the focused control); what menu it opened, with `choice` typed in it.
    MenuVisit pressMenuKey(const MenuKey &k, WPARAM choice)
    {
        std::vector<INPUT> inputs;
        auto add = [&](WORD vk, DWORD flags) {
            INPUT in = {};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = vk;
            in.ki.dwFlags = flags;
            inputs.push_back(in);
        };
        if (k.shift)
            add(VK_SHIFT, 0);
        add(k.key, 0);
        add(k.key, KEYEVENTF_KEYUP);
        if (k.shift)
            add(VK_SHIFT, KEYEVENTF_KEYUP);

        MenuVisit visit;
        visit.choice = choice;
        menuVisit = &visit;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, visitMenu);
        SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
        // Until the menu has come and gone, or the visit has given up.
        while (!visit.opened && visit.waited < kMenuTicks) {
            pump();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        pump();
        KillTimer(nullptr, timer);
        menuVisit = nullptr;
        return visit;
    }
    // The focus moved as the dialog manager moves it, by Tab.
    void tabTo(const char *name)
    {
        for (int i = 0; i < 4 && GetFocus() != control(name); ++i)
            press(VK_TAB);
        ASSERT_EQ(GetFocus(), control(name)) << "Tab never reached " << name;
    }
    void click()
    {
        SendMessageW(control("cmdcalcola"), BM_CLICK, 0, 0);
        pump();
    }
    std::wstring text(const char *name) { return textOf(control(name)); }
    LONG buttonType() { return GetWindowLongW(control("cmdcalcola"), GWL_STYLE) & BS_TYPEMASK; }

    std::vector<Message> messages;
    std::optional<int> quitCode;
    Form1Dialog form{[this](HWND owner, std::u16string_view title, std::u16string_view text) {
        messages.push_back({owner, wide(title), wide(text)});
    }};
};

TEST_F(Form1Win32, IsAFixedSizeWindowWithTheTableClientAreaAndIcons)
{
    EXPECT_EQ(textOf(form.hwnd()), wide(expected::kCaption));
    const LONG style = GetWindowLongW(form.hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    RECT client;
    GetClientRect(form.hwnd(), &client);
    EXPECT_EQ(client.right, expected::kClientWidth);
    EXPECT_EQ(client.bottom, expected::kClientHeight);
    EXPECT_TRUE(SendMessageW(form.hwnd(), WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(SendMessageW(form.hwnd(), WM_GETICON, ICON_SMALL, 0));
}

class Form1Win32Control : public Form1Win32, public ::testing::WithParamInterface<expected::Control>
{};

TEST_P(Form1Win32Control, IsAStandardControlAtItsPlaceWithItsText)
{
    const expected::Control &c = GetParam();
    HWND window = control(c.name);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), form.hwnd());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(_wcsicmp(classOf(window).c_str(), className(c.kind)), 0) << utf8(classOf(window));
    EXPECT_TRUE(inPlace(c, rectInParent(window)));
    EXPECT_EQ(textOf(window), windowTextOf(c));
}

INSTANTIATE_TEST_SUITE_P(Table, Form1Win32Control, ::testing::ValuesIn(expected::kControls),
                         ByControlName());

TEST_F(Form1Win32, ControlsHaveTheStylesTheirUseNeeds)
{
    for (const char *name : {expected::kVelocityField, expected::kWeightField}) {
        SCOPED_TRACE(name);
        HWND field = control(name);
        const LONG style = GetWindowLongW(field, GWL_STYLE);
        EXPECT_TRUE(style & WS_TABSTOP);
        EXPECT_TRUE(style & ES_AUTOHSCROLL);
        EXPECT_FALSE(style & ES_MULTILINE);
        EXPECT_TRUE((style & WS_BORDER) || (GetWindowLongW(field, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
        // No limit of its own: the control's largest (0x7FFFFFFE documented).
        EXPECT_GE(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
        // A paste of a long text arrives whole.
        const std::wstring longText(40000, L'7');
        SetWindowTextW(field, longText.c_str());
        EXPECT_EQ(textOf(field).size(), longText.size());
    }
    EXPECT_TRUE(GetWindowLongW(control("cmdcalcola"), GWL_STYLE) & WS_TABSTOP);
    for (const char *name : {"Label5", "Label1", "Label3", "Label4"}) {
        SCOPED_TRACE(name);
        const LONG style = GetWindowLongW(control(name), GWL_STYLE);
        EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
        EXPECT_TRUE(style & SS_NOPREFIX);
        EXPECT_FALSE(style & WS_TABSTOP);
    }
}

TEST_F(Form1Win32, CaptionsAreWholeAndNothingOverlapsAtEveryDpi)
{
    for (UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        changeDpi(dpi);
        for (const char *name : {"Label5", "Label1", "Label3", "Label4", "cmdcalcola"}) {
            SCOPED_TRACE(name);
            HWND window = control(name);
            EXPECT_TRUE(SendMessageW(window, WM_GETFONT, 0, 0)) << "left in the system font";
            RECT client;
            GetClientRect(window, &client);
            const RECT need = wrappedExtent(window, client.right);
            EXPECT_LE(need.right, client.right);
            EXPECT_LE(need.bottom, client.bottom);
        }
        // Neither two controls nor a control and a rule.
        for (size_t i = 0; i < expected::kControls.size(); ++i) {
            const RECT a = rectInParent(control(expected::kControls[i].name));
            for (size_t j = i + 1; j < expected::kControls.size(); ++j) {
                const RECT b = rectInParent(control(expected::kControls[j].name));
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &a, &b))
                    << expected::kControls[i].name << " and " << expected::kControls[j].name;
            }
            for (const expected::Line &line : expected::kLines) {
                const RECT rule = scaled({line.x1, line.y1, line.x2 + 1, line.y2 + 1}, dpi);
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &a, &rule))
                    << expected::kControls[i].name << " and " << line.name;
            }
        }
    }
}

TEST_F(Form1Win32, LabelsWrapAtSpacesAndShowEveryLine)
{
    struct Case
    {
        const char *label;
        int width; // pixels; 0: the table's
        int minLines;
    };
    const Case cases[] = {
        {"Label5", 0, 2}, // "VELOCITA' DEL PROIETTILE IN MT./SEC." needs two lines
        {"Label1", 0, 2},  {"Label3", 0, 1},
        {"Label5", 70, 4}, // narrower than two words side by side
        {"Label3", 90, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.width));
        HWND label = control(c.label);
        if (c.width) {
            const RECT need = wrappedExtent(label, c.width);
            SetWindowPos(label, nullptr, 0, 0, c.width, need.bottom + 2, SWP_NOMOVE | SWP_NOZORDER);
        }
        RECT client;
        GetClientRect(label, &client);
        const int lines = wrappedExtent(label, client.right).bottom / lineHeight(label);
        EXPECT_GE(lines, c.minLines);
        EXPECT_EQ(paint(label).inkBands(), lines);
    }
}

TEST_F(Form1Win32, FocusStartsOnTheFirstControlAndTabGoesRoundTheTabOrder)
{
    EXPECT_EQ(GetFocus(), control(expected::kFirstFocus));
    const auto &order = expected::kTabOrder;
    for (size_t i = 1; i <= order.size(); ++i) {
        SCOPED_TRACE(std::string("Tab to ") + order[i % order.size()]);
        press(VK_TAB);
        EXPECT_EQ(GetFocus(), control(order[i % order.size()]));
    }
    for (size_t i = order.size(); i-- > 0;) {
        SCOPED_TRACE(std::string("Shift+Tab to ") + order[i]);
        press(VK_TAB, true);
        EXPECT_EQ(GetFocus(), control(order[i]));
    }
}

TEST_F(Form1Win32, EachFieldFollowsItsCaptionInZOrder)
{
    // What MSAA names a field after: the static just before it.
    for (const expected::Captioned &c : expected::kCaptions) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(textOf(GetWindow(control(c.control), GW_HWNDPREV)), wide(c.caption));
    }
}

TEST_F(Form1Win32, TheFocusComesBackWhenTheWindowIsActivatedAgain)
{
    tabTo(expected::kWeightField);
    HWND other = CreateWindowExW(0, L"STATIC", L"altro", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    pump();
    ASSERT_NE(GetActiveWindow(), form.hwnd());
    SetActiveWindow(form.hwnd());
    pump();
    EXPECT_EQ(GetFocus(), control(expected::kWeightField));
    DestroyWindow(other);
}

class Form1Win32Calculation : public Form1Win32,
                              public ::testing::WithParamInterface<expected::Calculation>
{};

TEST_P(Form1Win32Calculation, AClickShowsTheEnergy)
{
    const expected::Calculation &c = GetParam();
    type(expected::kVelocityField, c.velocity);
    type(expected::kWeightField, c.weight);
    click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(text(expected::kResultDisplay), wide(c.result));
    EXPECT_EQ(GetFocus(), control("cmdcalcola"));
}

INSTANTIATE_TEST_SUITE_P(RunNotation, Form1Win32Calculation,
                         ::testing::ValuesIn(inRunNotation(expected::kCalculations)), ByTag());

// The notation is the one the run's locale names (under Wine, LANG): a run
// that fell back to C's would test the C rows twice and the Italian ones never.
TEST_F(Form1Win32, TheRunIsInTheNotationOfItsLocale)
{
    ASSERT_TRUE(runNotation().has_value()) << "neither . nor , is the decimal mark";
    const wchar_t *lang = _wgetenv(L"LANG");
    if (lang == nullptr)
        GTEST_SKIP() << "no LANG: the notation is the system's";
    const bool italian = std::wstring_view(lang).starts_with(L"it");
    EXPECT_EQ(*runNotation(), italian ? expected::Notation::Italian : expected::Notation::C)
        << "LANG=" << lang;
}

TEST_F(Form1Win32, TheResultIsShownInTheColoursOfAField)
{
    form.setText(ControlId::Result, u"1");
    const Painted shown = paint(control(expected::kResultDisplay));
    EXPECT_EQ(shown.background(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(shown.at(0, 0), GetSysColor(COLOR_WINDOW));
    int textPixels = 0;
    for (COLORREF c : shown.pixels)
        textPixels += c == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(textPixels, 10);
}

class Form1Win32Failure : public Form1Win32, public ::testing::WithParamInterface<expected::Failure>
{};

// The message, owned by the window; then the field at fault has the focus
// with all its text selected, or the button keeps it; the window keeps what
// it held.
TEST_P(Form1Win32Failure, IsShownAndFocusesTheFieldAtFault)
{
    const expected::Failure &f = GetParam();
    form.setText(ControlId::Result, u"7");
    type(expected::kVelocityField, f.velocity);
    type(expected::kWeightField, f.weight);
    click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].owner, form.hwnd());
    EXPECT_EQ(messages[0].title, wide(expected::kCaption));
    EXPECT_EQ(messages[0].text, wide(f.headline) + L"\n\n" + wide(f.description));
    EXPECT_EQ(text(expected::kVelocityField), wide(f.velocity));
    EXPECT_EQ(text(expected::kWeightField), wide(f.weight));
    EXPECT_EQ(text(expected::kResultDisplay), L"7");
    const HWND focus = control(f.field ? f.field : "cmdcalcola");
    EXPECT_EQ(GetFocus(), focus);
    if (f.field) {
        EXPECT_EQ(selectionOf(focus), std::make_pair(0, int(textOf(focus).size())));
        // The field is where Enter now goes: the button is no longer the default.
        EXPECT_EQ(buttonType(), BS_PUSHBUTTON);
    }
}

INSTANTIATE_TEST_SUITE_P(RunNotation, Form1Win32Failure,
                         ::testing::ValuesIn(inRunNotation(expected::kFailures)), ByTag());

// The message in a real message box, which takes the activation while it is
// open: once it is read, the field at fault has the focus, and Enter there
// runs nothing.
TEST_F(Form1Win32, AfterAMessageBoxTheFieldAtFaultHasTheFocusAndEnterThereRunsNothing)
{
    int boxes = 0;
    Form1Dialog boxed([&](HWND owner, std::u16string_view title, std::u16string_view text) {
        ++boxes;
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR timer, DWORD) {
            KillTimer(nullptr, timer);
            if (HWND box = GetActiveWindow(); box && GetWindow(box, GW_OWNER))
                PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        ui::win32::showWarning(owner, title, text);
    });
    ShowWindow(boxed.hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(boxed.hwnd());
    pump();
    SetWindowTextW(boxed.control(ControlId::Velocity), L"200");
    SendMessageW(boxed.control(ControlId::Calculate), BM_CLICK, 0, 0);
    pump();
    ASSERT_EQ(boxes, 1);
    HWND weight = boxed.control(ControlId::Weight);
    EXPECT_EQ(GetFocus(), weight);
    EXPECT_EQ(GetWindowLongW(boxed.control(ControlId::Calculate), GWL_STYLE) & BS_TYPEMASK,
              BS_PUSHBUTTON);
    MSG message = {weight, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_TRUE(boxed.translateDialogMessage(message));
    pump();
    EXPECT_EQ(boxes, 1) << "Enter in the field pressed CALCOLA";
}

TEST_F(Form1Win32, AControlTheSystemCannotReachIsReportedWithItsErrorCode)
{
    type(expected::kVelocityField, u"300");
    DestroyWindow(control(expected::kWeightField));
    click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              L"Errore interno: un controllo della finestra non \u00e8 accessibile.\n\n"
              L"PESO DEL PROIETTILE IN GRAMMI: impossibile leggere il testo del campo di testo "
              L"\u201ccentimetri2\u201d (codice 1400).");
    EXPECT_EQ(text(expected::kResultDisplay), L"");
    EXPECT_EQ(GetFocus(), control("cmdcalcola")); // not to a field that is gone
    EXPECT_EQ(text(expected::kVelocityField), L"300");
}

TEST_F(Form1Win32, AnEmptyFieldReadsAsAnEmptyText)
{
    EXPECT_EQ(form.readText(ControlId::Velocity), u"");
    type(expected::kVelocityField, u"2,5");
    EXPECT_EQ(form.readText(ControlId::Velocity), u"2,5");
}

TEST_F(Form1Win32, AResultTooWideShrinksToTheLargestSizeThatFits)
{
    HWND display = control(expected::kResultDisplay);
    RECT client;
    GetClientRect(display, &client);
    const int available = 129 - 2 * 3; // the display's width, less its inset each side
    ASSERT_EQ(client.right, 129);
    auto widthIn = [&](const LOGFONTW &font, const std::wstring &text) {
        HFONT handle = CreateFontIndirectW(&font);
        HDC dc = GetDC(display);
        HGDIOBJ old = SelectObject(dc, handle);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(display, dc);
        DeleteObject(handle);
        return int(size.cx);
    };

    form.setText(ControlId::Result, u"1");
    const LOGFONTW base = fontOf(display);
    EXPECT_EQ(base.lfHeight, -19); // 14.25 pt at 96 dpi
    EXPECT_EQ(std::wstring(base.lfFaceName), L"Verdana");
    // What the font mapper made of it: Verdana itself, or under Wine the
    // test prefix's stand-in.
    HDC dc = GetDC(display);
    HFONT asked = CreateFontIndirectW(&base);
    HGDIOBJ old = SelectObject(dc, asked);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteObject(asked);
    ReleaseDC(display, dc);
    EXPECT_TRUE(std::wstring(face) == L"Verdana" || std::wstring(face) == L"DejaVu Sans")
        << utf8(face);

    const std::wstring wideText = L"340282350000000000000000000000000000000";
    form.setText(ControlId::Result, std::u16string(wideText.begin(), wideText.end()));
    const LOGFONTW fitted = fontOf(display);
    EXPECT_GT(fitted.lfHeight, base.lfHeight); // smaller
    EXPECT_LE(widthIn(fitted, wideText), available);
    LOGFONTW larger = fitted;
    --larger.lfHeight;
    EXPECT_GT(widthIn(larger, wideText), available);

    // All of it is drawn: the last digit ends before the inset.
    const Painted drawn = paint(display);
    const COLORREF bg = GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(drawn.columnHasInk(client.right / 2, bg));
    for (int x = client.right - 2; x < client.right; ++x)
        EXPECT_FALSE(drawn.columnHasInk(x, bg)) << "column " << x;

    form.setText(ControlId::Result, u"1");
    EXPECT_EQ(fontOf(display).lfHeight, base.lfHeight);
}

// The middle row of the ink in a painted control.
double inkCentre(const Painted &p, COLORREF background)
{
    return ::inkCentre(p.height, [&](int y) { return p.rowHasInk(y, background); });
}

// A shrunk result does not rise to the top and leave the space below empty.
TEST_F(Form1Win32, AShrunkResultIsCentredWhereAFullSizedOneIs)
{
    HWND display = control(expected::kResultDisplay);
    const COLORREF bg = GetSysColor(COLOR_WINDOW);
    form.setText(ControlId::Result, u"1,0193679");
    const double full = inkCentre(paint(display), bg);
    const LONG fullHeight = fontOf(display).lfHeight;
    form.setText(ControlId::Result, u"-3,4028235E+38");
    ASSERT_GT(fontOf(display).lfHeight, fullHeight) << "the long result was not shrunk";
    const double shrunk = inkCentre(paint(display), bg);
    EXPECT_GT(full, 0);
    EXPECT_NEAR(shrunk, full, 1.0);
}

// Every successful click tells a screen reader of its result, even of the
// same result again: the display's live-region event, once, and the result
// with its unit as the display's name, which the reader says. A failure
// tells nothing. The event goes out whatever the annotations do: the
// system's services (under Wine, stubs that refuse them), none at all, or
// services that take them.
TEST_F(Form1Win32, EachResultIsToldToAScreenReaderOnce)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    const std::wstring spoken = wide(c.result) + L" Kgm."; // as Label4 shows the unit
    RecordedServices recorded;
    Form1Dialog none([](HWND, std::u16string_view, std::u16string_view) {}, nullptr,
                     [] { return static_cast<IAccPropServices *>(nullptr); });
    Form1Dialog recording([](HWND, std::u16string_view, std::u16string_view) {}, nullptr,
                          recorded.maker());
    const std::pair<const char *, Form1Dialog *> windows[] = {
        {"the system's services", &form},
        {"no services", &none},
        {"services that take them", &recording}};
    for (const auto &[how, window] : windows) {
        SCOPED_TRACE(how);
        const LiveRegionEvents events;
        ASSERT_TRUE(events) << "no WinEvent hook";
        HWND display = window->control(ControlId::Result);
        auto clickOn = [&] { SendMessageW(window->control(ControlId::Calculate), BM_CLICK, 0, 0); };
        SetWindowTextW(window->control(ControlId::Velocity), wide(c.velocity).c_str());
        SetWindowTextW(window->control(ControlId::Weight), wide(c.weight).c_str());
        clickOn();
        EXPECT_EQ(events.of(display, [&] { pump(); }), 1);
        clickOn(); // the same result
        EXPECT_EQ(events.of(display, [&] { pump(); }), 2);
        SetWindowTextW(window->control(ControlId::Weight), L"");
        clickOn(); // a failure
        EXPECT_EQ(events.of(display, [&] { pump(); }), 2);
        EXPECT_EQ(textOf(display), wide(c.result));
    }
    const std::vector<std::wstring> twice = {spoken, spoken};
    EXPECT_EQ(recorded.namesOf(recording.control(ControlId::Result)), twice);
}

// The picture is an image to a screen reader, and the display a polite live
// region. COM costs the start-up nothing: the annotations are made when a
// client first asks the window or the picture for its object, or at the
// first result, and once; they go with the window, and so do the services.
TEST_F(Form1Win32, TheAnnotationsWaitForTheirFirstUseAndGoWithTheWindow)
{
    const std::pair<const char *, std::function<void(Form1Dialog &)>> firsts[] = {
        {"a client asks the picture",
         [](Form1Dialog &w) {
             SendMessageW(w.control(ControlId::Picture), WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT));
         }},
        {"a client asks the window",
         [](Form1Dialog &w) { SendMessageW(w.hwnd(), WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT)); }},
        {"the first result",
         [](Form1Dialog &w) {
             SetWindowTextW(w.control(ControlId::Velocity), L"1");
             SetWindowTextW(w.control(ControlId::Weight), L"1");
             SendMessageW(w.control(ControlId::Calculate), BM_CLICK, 0, 0);
         }},
    };
    for (const auto &[first, use] : firsts) {
        SCOPED_TRACE(first);
        RecordedServices services;
        HWND picture = nullptr, display = nullptr;
        {
            Form1Dialog window([](HWND, std::u16string_view, std::u16string_view) {}, nullptr,
                               services.maker());
            ShowWindow(window.hwnd(), SW_SHOWNORMAL);
            UpdateWindow(window.hwnd());
            pump();
            EXPECT_EQ(services.made, 0) << "the services were made at start-up";
            picture = window.control(ControlId::Picture);
            display = window.control(ControlId::Result);
            use(window);
            pump();
            EXPECT_EQ(services.made, 1);
            EXPECT_TRUE(services.has(picture, PROPID_ACC_ROLE, ROLE_SYSTEM_GRAPHIC));
            EXPECT_TRUE(services.has(display, ui::win32::kLiveSettingProperty, 1)) << "Polite";
            const size_t count = services.set.size();
            for (const auto &[other, again] : firsts)
                if (std::string(other) != "the first result")
                    again(window);
            EXPECT_EQ(services.made, 1);
            EXPECT_EQ(services.set.size(), count) << "set again";
            EXPECT_EQ(textOf(picture), wide(expected::kPictureName));
            // Closed as the title bar's button closes it; the object lives on.
            SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
            pump();
            EXPECT_EQ(services.references, 0) << "the services were not released";
            for (const RecordedServices::Property &p : services.set)
                EXPECT_TRUE(std::find(services.cleared.begin(), services.cleared.end(),
                                      std::make_pair(p.window, p.property))
                            != services.cleared.end())
                    << "a property of " << (p.window == picture ? "the picture" : "the display")
                    << " stays";
        }
        EXPECT_EQ(services.references, 0);
    }
}

TEST_F(Form1Win32, ThePictureBoxShowsThePicture)
{
    const Painted box = paint(control("Picture1"));
    ASSERT_EQ(box.width, 97);
    ASSERT_EQ(box.height, 41);
    const COLORREF window = GetSysColor(COLOR_BTNFACE);
    int pictureCount = 0;
    std::map<COLORREF, int> colours;
    for (COLORREF c : box.pixels) {
        pictureCount += c != window && c != RGB(255, 0, 255);
        ++colours[c];
    }
    EXPECT_GT(pictureCount, box.width * box.height / 2);
    EXPECT_GE(colours.size(), 4u);
    // The rounded corner is the GIF's transparent index: the window shows.
    EXPECT_EQ(box.at(0, 0), window);
    EXPECT_NE(box.at(box.width / 2, box.height / 2), window);
}

// At each DPI the box shows the drawing made for that scale, pixel for
// pixel, clipped as at 96 dpi: not the 96-dpi picture enlarged.
TEST_F(Form1Win32, AtEachDpiThePictureIsTheDrawingMadeForIt)
{
    struct Case
    {
        UINT dpi;
        int bitmap, width, height; // the box at that DPI
    } cases[] = {
        {96, IDB_PICTURE_100, 97, 41},
        {144, IDB_PICTURE_150, 146, 62},
        {192, IDB_PICTURE_200, 194, 82},
    };
    const COLORREF window = GetSysColor(COLOR_BTNFACE);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        changeDpi(c.dpi);
        const Painted box = paint(control("Picture1"));
        ASSERT_EQ(box.width, c.width);
        ASSERT_EQ(box.height, c.height);
        const Painted drawing = bitmapResource(c.bitmap, window);
        ASSERT_GE(drawing.width, box.width);
        ASSERT_GE(drawing.height, box.height);
        int wrong = 0;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                wrong += box.at(x, y) != drawing.at(x, y);
        EXPECT_EQ(wrong, 0) << "pixels unlike the drawing for this scale";
    }
    changeDpi(96);
}

TEST_F(Form1Win32, EnterAndEscapeInAFieldRunNothing)
{
    for (const char *field : {expected::kVelocityField, expected::kWeightField})
        for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
            SCOPED_TRACE(std::string(field) + (key == VK_RETURN ? " Enter" : " Escape"));
            type(expected::kVelocityField, u"300");
            type(expected::kWeightField, u"10");
            tabTo(field);
            press(key);
            EXPECT_TRUE(IsWindow(form.hwnd()));
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(text(expected::kResultDisplay), L"");
            EXPECT_EQ(text(expected::kVelocityField), L"300");
            EXPECT_EQ(GetFocus(), control(field));
        }
    // What the dialog manager sends for them: neither runs nor closes anything.
    for (WPARAM command : {WPARAM(IDOK), WPARAM(IDCANCEL)}) {
        SendMessageW(form.hwnd(), WM_COMMAND, command, 0);
        pump();
        EXPECT_TRUE(IsWindow(form.hwnd()));
        EXPECT_EQ(text(expected::kResultDisplay), L"");
    }
}

TEST_F(Form1Win32, EnterOnTheFocusedCalcolaPressesIt)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    // At the start, and after Tab has gone round the fields.
    for (const bool tabbed : {false, true}) {
        SCOPED_TRACE(tabbed ? "after Tab" : "at the start");
        type(expected::kVelocityField, c.velocity);
        type(expected::kWeightField, c.weight);
        form.setText(ControlId::Result, u"");
        if (tabbed) {
            tabTo(expected::kVelocityField);
            EXPECT_EQ(buttonType(), BS_PUSHBUTTON) << "the default while a field has the focus";
            tabTo("cmdcalcola");
        }
        ASSERT_EQ(GetFocus(), control("cmdcalcola"));
        // The focused button is the default one, and shows it.
        EXPECT_EQ(buttonType(), BS_DEFPUSHBUTTON);
        press(VK_RETURN);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(text(expected::kResultDisplay), wide(c.result));
        EXPECT_EQ(GetFocus(), control("cmdcalcola"));
    }
}

// The dialog manager's arrow keys move the focus within a group; every
// control being a group of its own, they move it nowhere: on CALCOLA they
// stay there and Enter still presses it, in a field the field takes them and
// Enter there still runs nothing.
TEST_F(Form1Win32, TheArrowKeysLeaveTheFocusWhereItIs)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    const std::pair<const char *, WPARAM> arrows[] = {
        {"Up", VK_UP}, {"Down", VK_DOWN}, {"Left", VK_LEFT}, {"Right", VK_RIGHT}};
    for (const char *name : expected::kTabOrder)
        for (const auto &[arrow, key] : arrows) {
            SCOPED_TRACE(std::string(arrow) + " on " + name);
            type(expected::kVelocityField, c.velocity);
            type(expected::kWeightField, c.weight);
            form.setText(ControlId::Result, u"");
            ASSERT_NO_FATAL_FAILURE(tabTo(name));
            // Three times: a group of more than one would have moved it by now.
            for (int i = 0; i < 3; ++i)
                press(key);
            EXPECT_EQ(GetFocus(), control(name)) << "on " << shown(textOf(GetFocus()));
            press(VK_RETURN);
            const bool button = kindOf(name) == expected::Kind::PushButton;
            EXPECT_EQ(text(expected::kResultDisplay), button ? wide(c.result) : L"");
            EXPECT_EQ(GetFocus(), control(name));
            EXPECT_TRUE(messages.empty());
        }
}

// A label, the picture or the display takes the focus only when a program
// or a screen reader gives it to them; CALCOLA, which had it, is then no
// longer the default, and Enter runs nothing.
TEST_F(Form1Win32, EnterWhereNoControlOfTheTabOrderHasTheFocusRunsNothing)
{
    type(expected::kVelocityField, u"300");
    type(expected::kWeightField, u"10");
    for (const char *name :
         {"Label5", "Label1", "Label3", "Label4", expected::kResultDisplay, "Picture1"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(tabTo("cmdcalcola"));
        ASSERT_EQ(buttonType(), BS_DEFPUSHBUTTON);
        SetFocus(control(name));
        pump();
        ASSERT_EQ(GetFocus(), control(name));
        EXPECT_EQ(buttonType(), BS_PUSHBUTTON) << "CALCOLA is still the default";
        press(VK_RETURN);
        EXPECT_EQ(text(expected::kResultDisplay), L"") << "Enter ran the command";
        EXPECT_TRUE(messages.empty());
    }
}

// A click moves the focus with SetFocus, past the dialog manager: the
// default button follows it all the same.
TEST_F(Form1Win32, TheDefaultFollowsTheFocusAClickMoves)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    type(expected::kVelocityField, c.velocity);
    type(expected::kWeightField, c.weight);
    form.setText(ControlId::Result, u"");
    ASSERT_EQ(buttonType(), BS_DEFPUSHBUTTON) << "CALCOLA, focused at the start, is the default";
    SetFocus(control(expected::kVelocityField));
    pump();
    EXPECT_EQ(buttonType(), BS_PUSHBUTTON) << "the default while a field has the focus";
    press(VK_RETURN);
    EXPECT_EQ(text(expected::kResultDisplay), L"") << "Enter in the field ran the command";
    SetFocus(control("cmdcalcola"));
    pump();
    EXPECT_EQ(buttonType(), BS_DEFPUSHBUTTON);
    press(VK_RETURN);
    EXPECT_EQ(text(expected::kResultDisplay), wide(c.result));
}

TEST_F(Form1Win32, TheResultsMenuCopiesItWholeAndTakesNoFocus)
{
    HWND display = control(expected::kResultDisplay), button = control("cmdcalcola");
    struct Case
    {
        const char *how;
        HWND target, at; // at: where the right click is
        const char16_t *result;
        bool opens, enabled;
    } cases[] = {
        {"right click on the result", display, display, u"340282350000000000000000000000000000000",
         true, true},
        {"right click on the empty result", display, display, u"", true, false},
        {"right click on CALCOLA", button, button, u"1", false, false},
        {"right click on the window", form.hwnd(), form.hwnd(), u"1", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        form.setText(ControlId::Result, c.result);
        ASSERT_EQ(GetFocus(), button);
        ASSERT_TRUE(putOnClipboard(form.hwnd(), L"prima"));
        const MenuVisit visit = contextMenu(c.target, c.at, L'c');
        pump();
        ASSERT_EQ(visit.opened, c.opens);
        EXPECT_EQ(GetFocus(), button);
        if (!c.opens) {
            EXPECT_EQ(clipboardText(), L"prima");
            continue;
        }
        EXPECT_EQ(visit.seen.texts, std::vector<std::wstring>{L"&Copia"});
        EXPECT_EQ(visit.seen.enabled, c.enabled ? "1" : "0");
        EXPECT_EQ(visit.focus, button);
        EXPECT_EQ(clipboardText(), c.enabled ? wide(c.result) : L"prima");
    }
}

// Each key on each control of the table opens the menu of the control the
// table names; Copia, by its access key, then copies what that menu is of:
// the whole result, or the field's selection (all its text, as Tab leaves it).
TEST_F(Form1Win32, TheMenuKeysOpenTheMenuOfWhereTheFocusIs)
{
    const std::vector<expected::Calculation> rows = inRunNotation(expected::kCalculations);
    ASSERT_FALSE(rows.empty());
    const expected::Calculation &c = rows.front();
    type(expected::kVelocityField, c.velocity);
    type(expected::kWeightField, c.weight);
    click();
    ASSERT_EQ(text(expected::kResultDisplay), wide(c.result));
    for (const expected::KeyboardMenu &row : expected::kKeyboardMenus)
        for (const MenuKey &k : kMenuKeys) {
            SCOPED_TRACE(std::string(k.name) + " on " + row.focus);
            HWND focus = control(row.focus), owner = control(row.menuOf);
            ASSERT_NO_FATAL_FAILURE(tabTo(row.focus));
            ASSERT_TRUE(putOnClipboard(form.hwnd(), L"prima"));
            const MenuVisit visit = pressMenuKey(k, accessKey(expected::kCopyItem));
            ASSERT_TRUE(visit.opened) << "no menu opens";
            EXPECT_EQ(visit.focus, focus) << "the focus moved while the menu was open";
            if (kindOf(row.menuOf) == expected::Kind::TextField)
                EXPECT_EQ(visit.seen.texts, kEditMenuTexts);
            else
                EXPECT_EQ(visit.seen.texts, std::vector<std::wstring>{wide(expected::kCopyItem)});
            EXPECT_EQ(clipboardText(), textOf(owner));
            EXPECT_EQ(GetFocus(), focus);
        }
}

TEST_F(Form1Win32, EachFieldsMenuIsItalianWithTheStatesOfTheStandardOne)
{
    const std::vector<std::wstring> &texts = kEditMenuTexts;
    struct Case
    {
        const char *field;
        bool byKeyboard;
        const char16_t *text;
        int start, end;
        const wchar_t *replaced;  // typed over the selection first, for Annulla; null: none
        const wchar_t *clipboard; // null: empty
        const char *enabled;
        WPARAM choice; // 0: Escape
        const wchar_t *clipboardAfter;
    } cases[] = {
        {expected::kVelocityField, false, u"200", 0, 3, nullptr, nullptr, "0-1101-0", L'c', L"200"},
        {expected::kWeightField, false, u"2,5", 1, 3, nullptr, L"x", "0-1111-1", L'c', L",5"},
        {expected::kVelocityField, true, u"200", 3, 3, nullptr, L"x", "0-0010-1", 0, L"x"},
        {expected::kWeightField, false, u"", 0, 0, nullptr, nullptr, "0-0000-0", 0, L"<none>"},
        {expected::kVelocityField, false, u"200", 3, 3, L"9", nullptr, "1-0000-1", 0, L"<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.enabled);
        HWND field = control(c.field);
        type(c.field, c.text);
        SetFocus(control("cmdcalcola")); // the menu gives the field the focus
        SendMessageW(field, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        if (c.replaced)
            SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.replaced));
        ASSERT_TRUE(putOnClipboard(form.hwnd(), c.clipboard));
        if (c.byKeyboard)
            SetFocus(field);
        const MenuVisit visit = contextMenu(field, c.byKeyboard ? nullptr : field, c.choice);
        pump();
        ASSERT_TRUE(visit.opened);
        EXPECT_EQ(visit.seen.texts, texts);
        EXPECT_EQ(visit.seen.enabled, c.enabled);
        EXPECT_EQ(visit.focus, field);
        EXPECT_EQ(clipboardText(), c.clipboardAfter);
        type(c.field, u"");
    }
}

// A menu opened from the keyboard starts on its first enabled item, which a
// screen reader then says and Enter chooses; on none when every item is
// greyed. One opened with the mouse starts on none, and Enter there chooses
// nothing.
TEST_F(Form1Win32, AMenuFromTheKeyboardStartsOnItsFirstEnabledItem)
{
    struct Case
    {
        const char *how;
        const char *menuOf; // centimetri1: the result's menu, opened from CALCOLA
        bool byKeyboard;
        const char16_t *text;     // the result, or the field's, all of it selected
        const wchar_t *clipboard; // before; null: empty
        const wchar_t *highlighted;
        const wchar_t *clipboardAfter, *textAfter; // after Enter
    } cases[] = {
        {"the result's", expected::kResultDisplay, true, u"1,5", L"prima", L"&Copia", L"1,5",
         L"1,5"},
        {"the result's, empty", expected::kResultDisplay, true, u"", L"prima", nullptr, L"prima",
         L""},
        {"the result's, by the mouse", expected::kResultDisplay, false, u"1,5", L"prima", nullptr,
         L"prima", L"1,5"},
        // Annulla is greyed: Taglia cuts.
        {"a field's", expected::kVelocityField, true, u"200", L"prima", L"&Taglia", L"200", L""},
        // Only Incolla is enabled.
        {"an empty field's", expected::kWeightField, true, u"", L"x", L"&Incolla", L"x", L"x"},
        {"an empty field's, nothing to paste", expected::kVelocityField, true, u"", nullptr,
         nullptr, L"<none>", L""},
        {"a field's, by the mouse", expected::kWeightField, false, u"200", L"prima", nullptr,
         L"prima", L"200"},
    };
    HWND button = control("cmdcalcola");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const bool result = std::string(c.menuOf) == expected::kResultDisplay;
        HWND owner = control(c.menuOf);
        if (result) {
            form.setText(ControlId::Result, c.text);
            SetFocus(button);
        } else {
            type(c.menuOf, c.text);
            // Nothing to undo from an earlier case, which Wine's WM_SETTEXT keeps.
            SendMessageW(owner, EM_EMPTYUNDOBUFFER, 0, 0);
            SetFocus(owner);
            SendMessageW(owner, EM_SETSEL, 0, -1);
        }
        pump();
        ASSERT_TRUE(putOnClipboard(form.hwnd(), c.clipboard));
        // From the keyboard the system sends the menu key to the focused control.
        HWND target = result && c.byKeyboard ? button : owner;
        const MenuVisit visit = contextMenu(target, c.byKeyboard ? nullptr : owner, kEnter);
        pump();
        ASSERT_TRUE(visit.opened);
        EXPECT_EQ(visit.seen.highlighted,
                  c.highlighted ? std::optional<std::wstring>(c.highlighted) : std::nullopt);
        EXPECT_EQ(clipboardText(), c.clipboardAfter);
        EXPECT_EQ(textOf(owner), c.textAfter);
        EXPECT_TRUE(openMenuWindow() == nullptr) << "Enter left the menu open";
    }
}

// At 125%, 150% and 175% every control is at its box scaled edge by edge,
// and the fonts grow with the DPI; back at 96 dpi all is as it was.
TEST_F(Form1Win32, AChangeOfDpiLaysTheTableOutAgain)
{
    const LONG small = fontOf(control("Label5")).lfHeight;
    const struct
    {
        UINT dpi;
        LONG resultHeight; // 14.25 pt at that DPI, rounded
    } cases[] = {{120, -24}, {144, -29}, {168, -33}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi");
        changeDpi(c.dpi);
        EXPECT_EQ(form.dpi(), c.dpi);
        for (const expected::Control &e : expected::kControls)
            EXPECT_TRUE(inPlace(e, rectInParent(control(e.name)), c.dpi));
        EXPECT_EQ(fontOf(control(expected::kResultDisplay)).lfHeight, c.resultHeight);
        EXPECT_NEAR(double(fontOf(control("Label5")).lfHeight), small * (c.dpi / 96.0), 1.0);
        changeDpi(96);
        for (const expected::Control &e : expected::kControls)
            EXPECT_TRUE(inPlace(e, rectInParent(control(e.name))));
    }
}

// The desktop's message font, changed for a test as the user changes it
// (saved, and the change told to every window) and put back as it was after.
class MessageFont
{
public:
    MessageFont()
    {
        m_saved.cbSize = sizeof m_saved;
        m_read = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m_saved, &m_saved, 0);
    }
    ~MessageFont()
    {
        if (m_read)
            SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof m_saved, &m_saved, kChange);
    }
    MessageFont(const MessageFont &) = delete;
    MessageFont &operator=(const MessageFont &) = delete;

    // Its height at 96 dpi (LOGFONT's: negative, the em's; positive, the cell's).
    bool set(LONG height) const
    {
        NONCLIENTMETRICSW metrics = m_saved;
        metrics.lfMessageFont.lfHeight = height;
        return m_read
               && SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, kChange);
    }

private:
    // Wine tells the windows of a change only once it is saved.
    static constexpr UINT kChange = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;
    NONCLIENTMETRICSW m_saved = {};
    BOOL m_read = FALSE;
};

// A desktop text larger than the table's 9 points lays the whole window out
// at a larger DPI, as the screen's would: its size, every control, the
// result's font; the window follows a change of the text while it runs, and
// of the DPI after. A text of 9 points or less leaves it as it is.
TEST_F(Form1Win32, ALargerDesktopTextScalesTheWholeWindow)
{
    struct Case
    {
        const char *how;
        LONG fontHeight; // at 96 dpi
        UINT dpi, layoutDpi;
        // The client area; 0: not checked, for a DPI this test only tells
        // the window of (Wine's frame stays the system's, 96 dpi, and the
        // client area is what the frame at 144 leaves of the window).
        LONG width, height;
    } cases[] = {
        {"15 pt", -20, 96, 160, 578, 360},
        {"12 pt", -16, 96, 128, 463, 288},
        {"15 pt at 144 dpi", -20, 144, 240, 0, 0},
        {"9 pt, Windows' own", -12, 96, 96, 347, 216},
        // 14 pixels at 110 dpi, which 9.16 pt would be too: still 9 pt.
        {"9 pt at 110 dpi", -12, 110, 110, 0, 0},
        {"8 pt, Wine's own", -11, 96, 96, 347, 216},
        {"the font mapper's", 0, 96, 96, 347, 216},
    };
    const MessageFont font;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(font.set(c.fontHeight)) << "the message font cannot be set";
        if (form.dpi() != c.dpi)
            changeDpi(c.dpi);
        pump();
        RECT client;
        GetClientRect(form.hwnd(), &client);
        if (c.width) {
            EXPECT_EQ(std::make_pair(client.right, client.bottom),
                      std::make_pair(c.width, c.height));
            // A size asked for is refused at this scale too.
            SetWindowPos(form.hwnd(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
            GetClientRect(form.hwnd(), &client);
            EXPECT_EQ(std::make_pair(client.right, client.bottom),
                      std::make_pair(c.width, c.height));
        }
        for (const expected::Control &e : expected::kControls)
            EXPECT_TRUE(inPlace(e, rectInParent(control(e.name)), c.layoutDpi));
        for (const char *name : {"Label5", "Label1", "Label3", "Label4", "cmdcalcola"}) {
            RECT box;
            GetClientRect(control(name), &box);
            const RECT need = wrappedExtent(control(name), box.right);
            EXPECT_LE(need.right, box.right) << name << " is cut";
            EXPECT_LE(need.bottom, box.bottom) << name << " is cut";
        }
        form.setText(ControlId::Result, u"1");
        EXPECT_EQ(fontOf(control(expected::kResultDisplay)).lfHeight,
                  -LONG(std::lround(expected::kResultPoints * c.layoutDpi / 72)));
        if (form.dpi() != 96)
            changeDpi(96);
    }
    // A cell height holds the font's internal leading too: a smaller text.
    auto widthAt = [&](LONG fontHeight) {
        font.set(fontHeight);
        pump();
        RECT client;
        GetClientRect(form.hwnd(), &client);
        return client.right;
    };
    const LONG cell = widthAt(24), em = widthAt(-24);
    EXPECT_GT(cell, expected::kClientWidth);
    EXPECT_LT(cell, em);
}

TEST_F(Form1Win32, ClosingTheWindowEndsTheLoopWithExitCodeZero)
{
    // As the title bar's button closes it; the dialog manager alone would
    // turn WM_CLOSE into IDCANCEL, which closes nothing.
    SendMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form.hwnd(), nullptr);
    pump();
    EXPECT_EQ(quitCode, 0);
}

} // namespace
