// The Win32 window as a user meets it: the controls at the table's places in
// their standard classes, captions shown whole, focus and Tab, the result of
// a click and of a failure, the fitted result, the picture, Enter and Escape,
// the context menus, and the layout after a change of DPI. Drawing is checked
// on pixels the controls paint through WM_PRINTCLIENT, as they paint the
// screen; a menu is read from inside its own loop, by a timer.
#include "Form1.h"

#include "FormDescription.h"
#include "kgm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using calc::CalcFailure;
using ui::ControlKind;
using ui::ControlRow;
using ui::Form1;

// Looks a row up by its exact name. An unknown name throws, so a misspelt control ends the test
// with that name as its message. The reference points into the description's table, not into a
// copy.
const ControlRow &row(const char *name)
{
    for (const ControlRow &c : ui::form1Description().controls)
        if (std::strcmp(c.name, name) == 0)
            return c;
    throw std::logic_error(name);
}

std::wstring widen(const char *utf8)
{
    // UTF-16 needs no more units than UTF-8 has bytes, so the byte count plus a terminator is room
    // enough.
    std::wstring text(std::strlen(utf8) + 1, L'\0');
    // With a length of -1 the returned count includes the terminator, which the resize drops:
    // "VARDOSA" converts to 8 units and 7 are kept.
    text.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), int(text.size()))) - 1);
    return text;
}

std::wstring textOf(HWND window)
{
    // The length is taken with one unit more for the terminator that GetWindowTextW writes. The
    // second resize cuts the text to what was really copied, as the reported length may be larger
    // than the text.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    std::wstring text = name;
    // Common Controls 6 may report its versioned name, "6.0.…!Button".
    const auto bang = text.rfind(L'!');
    return bang == text.npos ? text : text.substr(bang + 1);
}

RECT rectInParent(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    // From the screen (null) to the parent's client area. The count 2 treats the RECT as its two
    // corner points, so both are moved in one call and the result can be compared with the table's
    // pixels.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// The table's rectangle in pixels at `dpi`, rounded edge by edge.
RECT tableRect(const ControlRow &c, UINT dpi)
{
    // An inch has 1440 twips, so 15 twips are 1 pixel at 96 dpi and 1.5 at 144, which rounds to 2.
    // The right and bottom edges are rounded from left + width and top + height, not from a
    // rounded size, so boxes that share an edge in twips share it in pixels.
    auto px = [dpi](int twips) { return int(std::lround(twips * double(dpi) / 1440.0)); };
    return RECT{px(c.left), px(c.top), px(c.left + c.width), px(c.top + c.height)};
}

::testing::AssertionResult sameRect(const RECT &got, const RECT &want)
{
    if (EqualRect(&got, &want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.left << ',' << got.top << ")-(" << got.right << ',' << got.bottom
           << "), want (" << want.left << ',' << want.top << ")-(" << want.right << ','
           << want.bottom << ')';
}

LOGFONTW fontOf(HWND window)
{
    LOGFONTW font = {};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // A control that was given no font answers WM_GETFONT with null and draws in the system font,
    // so that one is described instead. Heights in the result are negative when they mean
    // character height.
    GetObjectW(handle ? static_cast<HGDIOBJ>(handle) : GetStockObject(SYSTEM_FONT), sizeof font, &font);
    return font;
}

// The control's client area as it paints itself, one COLORREF per pixel.
struct Picture
{
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // Rows are stored top to bottom without padding, so x and y must lie inside width and height;
    // nothing is checked here.
    COLORREF at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // The most frequent colour: what the control fills its background with.
    COLORREF background() const
    {
        // The map runs through the colours in ascending order and only a higher count replaces the
        // best, so of two equally frequent colours the lower value wins. A picture without pixels
        // gives 0, which is black.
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
    // Ink is whatever differs from the given background, so the blended edge pixels of smoothed
    // text count as well.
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
            // A band is counted on its first row alone: rows blank, ink, ink, blank, ink give 2.
            // Two lines of text are told apart only if a blank row lies between them.
            bands += ink && !inBand;
            inBand = ink;
        }
        return bands;
    }
};

// Has the control draw into a 32-bit bitmap in memory and copies the pixels out, so the result
// does not depend on what covers the window on the screen.
Picture paint(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // The negative height puts row 0 first in memory, which is the order Picture::at() counts in.
    info.bmiHeader.biHeight = -picture.height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Magenta where the control leaves pixels unpainted.
    HBRUSH sentinel = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &client, sentinel);
    DeleteObject(sentinel);
    // PRF_ERASEBKGND asks for the background too; without it the area around the text could stay
    // in the sentinel colour and be taken for the background.
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may hold drawing calls back in a batch. The bits of a DIB section are complete only
    // after the flush, so it must come before the loop reads them.
    GdiFlush();
    const auto *bgra = static_cast<const unsigned char *>(bits);
    // Each pixel is four bytes in the order blue, green, red, unused, hence the offsets 2, 1, 0
    // for RGB. Rows of 32-bit pixels need no padding, so one running index covers the whole
    // picture.
    for (int i = 0; i < picture.width * picture.height; ++i)
        picture.pixels.push_back(RGB(bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]));
    // The bitmap has to leave the device context before it can be deleted.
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
    // A fresh device context carries the system font; the text must be measured in the label's own
    // font or the line breaks would fall elsewhere.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT r = {0, 0, width, 0};
    // DT_CALCRECT draws nothing and only adjusts the rectangle: bottom becomes the height of all
    // lines, and right grows past the given width if a single word is wider than it. Callers check
    // right for that reason. DT_NOPREFIX counts an "&" as a visible character, as the SS_NOPREFIX
    // labels show it.
    DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return r;
}

// DrawText advances by tmHeight per line when external leading is not asked for, so the height
// from wrappedExtent() divided by this value is the number of lines.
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

// A caption that needs more lines than its box holds in the dialog font
// grows downwards, exactly as far as it needs; every other box is as drawn.
RECT withCaptionRoom(HWND control, const ControlRow &c, RECT box)
{
    // The larger bottom is kept, so a box can grow but not shrink: a box 20 pixels high stays so
    // for a caption of 13 and becomes 26 high for one of 26. The width is left alone, as it
    // decides where the lines break.
    if (c.kind == ControlKind::Label && c.look == ui::Look::Default)
        box.bottom = std::max(box.bottom, box.top + wrappedExtent(control, box.right - box.left).bottom);
    return box;
}

// What a context menu showed, read while it was open.
struct MenuSeen
{
    // Stays false when no menu window was found, which is how a test tells that no menu came up.
    bool opened = false;
    std::vector<std::wstring> texts; // as given, with the "&"; "" for a separator
    std::string enabled;             // per item: 1 enabled, 0 greyed, - a separator
    HWND focus = nullptr;
};

// One visit to a menu: what visitMenu() is to choose, and what it found. It lives on the stack of
// contextMenu().
struct MenuVisit
{
    MenuSeen seen;
    WPARAM choice; // a character, as typed; 0: Escape
};
// A timer callback gets no pointer of the caller's, so the current visit is passed here. It is set
// only while contextMenu() runs; when it is null, visitMenu() does nothing.
MenuVisit *menuVisit = nullptr;

HWND openMenuWindow()
{
    HWND found = nullptr;
    // "#32768" is the system's window class for menus. Only windows of this thread are looked at,
    // so a menu open in another program is not mistaken for ours. The callback returns TRUE
    // throughout, so the search runs to the end and the last visible match is kept.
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
    HWND popup = openMenuWindow();
    // The timer is left running here, so a tick that comes before the menu is visible is simply
    // followed by another try.
    if (!menuVisit || !popup)
        return;
    // Stopped before the menu is read, so one visit records the items once and posts one choice.
    KillTimer(nullptr, timer);
    MenuSeen &seen = menuVisit->seen;
    seen.opened = true;
    seen.focus = GetFocus();
    auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        seen.texts.push_back(text);
        // The separator is tested first, as its own state may also say disabled. Five items with a
        // separator second and only the third enabled would read "0-100".
        seen.enabled += (state & MF_SEPARATOR) ? '-' : (state & (MF_GRAYED | MF_DISABLED)) ? '0' : '1';
    }
    // Posted, not sent, so the menu's loop handles the key after this callback has returned. The
    // character picks an item by its "&" letter, so 'c' chooses "&Copia"; Escape closes the menu
    // without a choice.
    if (menuVisit->choice)
        PostMessageW(popup, WM_CHAR, menuVisit->choice, 1);
    else
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 1);
}

// Sends WM_CONTEXTMENU to `target` as the system does for a right click at
// the middle of `at` (null: from the keyboard), and tells what menu showed.
MenuSeen contextMenu(HWND target, HWND at, WPARAM choice)
{
    // The position (-1, -1) is how WM_CONTEXTMENU says that the keyboard asked for the menu.
    LPARAM where = MAKELPARAM(-1, -1);
    if (at) {
        RECT r;
        GetWindowRect(at, &r);
        where = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    MenuVisit visit{{}, choice};
    menuVisit = &visit;
    // A timer without a window gets its id from the system, so the returned id is the one to kill.
    // Its ticks arrive through whatever message loop is running on this thread, and so also
    // through a menu's own loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, visitMenu);
    // The menu is read and answered while this call is still under way. If the target opens no
    // menu, the call returns without a message loop having run a tick, and the visit stays
    // unopened.
    SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), where);
    // Needed when no menu opened, as the timer would otherwise tick on into the next test step.
    // After a visit it is already gone and this call changes nothing. The pointer is cleared next
    // because the visit ends with this function.
    KillTimer(nullptr, timer);
    menuVisit = nullptr;
    return visit.seen;
}

// Replaces the clipboard's content with the text; null leaves the clipboard empty. The owner must
// be a real window, since after EmptyClipboard() with a null owner SetClipboardData() fails.
void putOnClipboard(HWND owner, const wchar_t *text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    if (text) {
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(memory), text, bytes);
        GlobalUnlock(memory);
        // The clipboard requires movable memory and takes ownership of it here, so the block is
        // not freed by this function.
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
}

// The two marks in angle brackets keep "no text there" and "could not be opened" apart from an
// empty string that was really copied.
std::wstring clipboardText()
{
    std::wstring text = L"<none>";
    if (!OpenClipboard(nullptr))
        return L"<busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The handle still belongs to the clipboard, so the text is copied while the memory is
        // locked and before the clipboard is closed.
        text = static_cast<const wchar_t *>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

std::pair<DWORD, DWORD> selectionOf(HWND edit)
{
    DWORD start = 0, end = 0;
    // The positions come back through the pointers, because the message's return value packs each
    // into 16 bits. Equal positions mean a caret without a selection.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Each test gets a new window with empty fields. Failures do not interrupt the test with a
// message: the handler given to the form notes them with their owner window, and the test reads
// the lists afterwards.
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
        pump();
    }

    // The program's own loop, for as long as messages wait.
    void pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message the form has handled as a dialog key must not be dispatched a second time.
            // WM_QUIT is dropped, so the messages behind it are still worked off.
            if (message.message == WM_QUIT || form.translateDialogMessage(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void changeDpi(UINT dpi)
    {
        RECT window;
        GetWindowRect(form.hwnd(), &window);
        // The system sends a suggested window rectangle with this message, so one is made here by
        // scaling the present outer size: 300 pixels at 96 dpi become 450 at 144. The old value of
        // form.dpi() is needed for it, so the rectangle is computed before the message is sent.
        RECT suggested = {window.left, window.top,
                          window.left + MulDiv(window.right - window.left, int(dpi), int(form.dpi())),
                          window.top + MulDiv(window.bottom - window.top, int(dpi), int(form.dpi()))};
        SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }

    // Sets the whole text at once and sends no key messages; press() is the one that goes through
    // the keyboard path.
    void type(const char *name, const wchar_t *text) { SetWindowTextW(form.control(name), text); }
    void press(const char *name, WPARAM key)
    {
        SetFocus(form.control(name));
        // Posted so that pump() takes the keys from the queue and offers them to
        // translateDialogMessage() first, as real keys are; a sent message would go straight to
        // the control. In the key-up value the two top bits say that the key was down and is being
        // released.
        PostMessageW(form.control(name), WM_KEYDOWN, key, 1);
        PostMessageW(form.control(name), WM_KEYUP, key, 0xC0000001);
        pump();
    }
    void click()
    {
        SendMessageW(form.control("cmdcalcola"), BM_CLICK, 0, 0);
        pump();
    }
    std::wstring text(const char *name) { return textOf(form.control(name)); }

    std::vector<CalcFailure> failures;
    std::vector<HWND> owners;
    // The handler writes to the two lists above. Members are built in the order they are declared
    // and destroyed in reverse, so the lists must stay before the form to exist for its whole
    // life.
    Form1 form{[this](HWND owner, const CalcFailure &failure) {
        owners.push_back(owner);
        failures.push_back(failure);
    }};
};

TEST_F(Form1Win32, WindowIsAFixedSizeVardosaWindowWithTheTableClientArea)
{
    EXPECT_EQ(textOf(form.hwnd()), L"VARDOSA");
    const LONG style = GetWindowLongW(form.hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    RECT client;
    GetClientRect(form.hwnd(), &client);
    // These sizes hold at 96 dpi only, which SetUp() has made sure of.
    EXPECT_EQ(client.right, 347);
    EXPECT_EQ(client.bottom, 216);
    // WM_GETICON answers 0 for an icon that comes just from the window class, so these two checks
    // ask for icons set on the window itself.
    EXPECT_TRUE(SendMessageW(form.hwnd(), WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(SendMessageW(form.hwnd(), WM_GETICON, ICON_SMALL, 0));
}

TEST_F(Form1Win32, EveryControlIsAStandardControlAtItsTableRectangle)
{
    const std::map<ControlKind, std::wstring> classes = {{ControlKind::PictureBox, L"Static"},
                                                         {ControlKind::TextField, L"Edit"},
                                                         {ControlKind::Label, L"Static"},
                                                         {ControlKind::PushButton, L"Button"}};
    for (const ControlRow &c : ui::form1Description().controls) {
        SCOPED_TRACE(c.name);
        HWND control = form.control(c.name);
        ASSERT_TRUE(IsWindow(control));
        EXPECT_EQ(GetParent(control), form.hwnd());
        EXPECT_TRUE(IsWindowVisible(control));
        EXPECT_EQ(_wcsicmp(className(control).c_str(), classes.at(c.kind).c_str()), 0)
            << "class " << std::string(className(control).begin(), className(control).end());
        const RECT want = {ui::twipsToPixels(c.left), ui::twipsToPixels(c.top),
                           ui::twipsToPixels(c.left + c.width), ui::twipsToPixels(c.top + c.height)};
        // Labels whose caption needs more lines may be taller than the table says, so the expected
        // box goes through withCaptionRoom() first; position and width must match the table
        // exactly.
        EXPECT_TRUE(sameRect(rectInParent(control), withCaptionRoom(control, c, want)));
        EXPECT_EQ(textOf(control), widen(c.text));
    }
}

TEST_F(Form1Win32, ControlsHaveTheStylesTheirUseNeeds)
{
    for (const char *name : {"gradi1", "centimetri2"}) {
        SCOPED_TRACE(name);
        HWND field = form.control(name);
        const LONG style = GetWindowLongW(field, GWL_STYLE);
        EXPECT_TRUE(style & WS_TABSTOP);
        // Without ES_AUTOHSCROLL an edit control accepts no more typing once its visible width is
        // full.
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
    // Not the default while a field has the focus: Enter there runs nothing.
    SetFocus(form.control("gradi1"));
    const LONG button = GetWindowLongW(form.control("cmdcalcola"), GWL_STYLE);
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared as a whole. The same holds for the label type below.
    EXPECT_EQ(button & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(button & WS_TABSTOP);
    for (const char *name : {"Label5", "Label1", "Label3", "Label4"}) {
        SCOPED_TRACE(name);
        const LONG style = GetWindowLongW(form.control(name), GWL_STYLE);
        EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
        EXPECT_TRUE(style & SS_NOPREFIX);
        EXPECT_FALSE(style & WS_TABSTOP);
    }
}

TEST_F(Form1Win32, CaptionsAreWholeAtEveryDpi)
{
    for (UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        changeDpi(dpi);
        for (const char *name : {"Label5", "Label1", "Label3", "Label4", "cmdcalcola"}) {
            SCOPED_TRACE(name);
            HWND control = form.control(name);
            EXPECT_TRUE(SendMessageW(control, WM_GETFONT, 0, 0)) << "left in the system font";
            RECT client;
            GetClientRect(control, &client);
            // The width can only come out too large when a single word is wider than the control,
            // and the height when the wrapped lines do not fit.
            const RECT need = wrappedExtent(control, client.right);
            EXPECT_LE(need.right, client.right);
            EXPECT_LE(need.bottom, client.bottom);
        }
        // Nothing overlaps: neither two controls nor a control and a rule.
        const auto controls = ui::form1Description().controls;
        for (size_t i = 0; i < controls.size(); ++i) {
            const RECT a = rectInParent(form.control(controls[i].name));
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const RECT b = rectInParent(form.control(controls[j].name));
                RECT both;
                // Rectangles that merely touch do not intersect, since right and bottom lie
                // outside the box. Starting j at i + 1 compares each pair once.
                EXPECT_FALSE(IntersectRect(&both, &a, &b)) << controls[i].name << " and " << controls[j].name;
            }
            for (const ui::LineRow &line : ui::form1Description().lines) {
                // The rule is dressed up as a table row so that tableRect() rounds it as it rounds
                // the controls. It is taken as horizontal, 15 twips thick, which is one pixel at
                // 96 dpi.
                const RECT rule = tableRect({line.name, ControlKind::Label, line.x1, line.y1,
                                             line.x2 - line.x1, 15, 0, "", ui::Look::Default, nullptr},
                                            dpi);
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &a, &rule)) << controls[i].name << " and " << line.name;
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
    // The order matters: a width of 0 uses the label as it stands, so those cases come before the
    // ones that resize the same label.
    const Case cases[] = {
        {"Label5", 0, 2}, // "VELOCITA' DEL PROIETTILE IN MT./SEC." needs two lines
        {"Label1", 0, 2},
        {"Label3", 0, 1},
        {"Label5", 70, 4}, // narrower than two words side by side
        {"Label3", 90, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.width));
        HWND label = form.control(c.label);
        if (c.width) {
            const RECT need = wrappedExtent(label, c.width);
            // The height follows the wrapped text with 2 pixels to spare, so a missing line in the
            // picture cannot be blamed on the box.
            SetWindowPos(label, nullptr, 0, 0, c.width, need.bottom + 2, SWP_NOMOVE | SWP_NOZORDER);
        }
        RECT client;
        GetClientRect(label, &client);
        const int lines = wrappedExtent(label, client.right).bottom / lineHeight(label);
        // Makes sure the caption really wraps, or the next check could pass on fewer lines than
        // the case is meant to cover. That check then counts the lines in the painted pixels; a
        // clipped or unbroken line gives fewer bands.
        EXPECT_GE(lines, c.minLines);
        EXPECT_EQ(paint(label).inkBands(), lines);
    }
}

TEST_F(Form1Win32, FocusStartsOnCalcolaAndTabFollowsTheTabIndex)
{
    EXPECT_EQ(GetFocus(), form.control("cmdcalcola"));
    for (const char *next : {"gradi1", "centimetri2", "cmdcalcola"}) {
        SCOPED_TRACE(next);
        // The key goes to whichever control has the focus now, so each step starts where the last
        // one ended; the third Tab wraps round to the button.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        pump();
        EXPECT_EQ(GetFocus(), form.control(next));
    }
}

TEST_F(Form1Win32, EachFieldFollowsItsCaptionInZOrder)
{
    // What MSAA names a field after: the static just before it.
    for (const char *field : {"gradi1", "centimetri2"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(GetWindow(form.control(field), GW_HWNDPREV), form.control(row(field).captionedBy));
    }
}

TEST_F(Form1Win32, ClickShowsTheEnergy)
{
    type("gradi1", L"300");
    type("centimetri2", L"10");
    click();
    EXPECT_TRUE(failures.empty());
    // The expected text comes from the same calc functions the program has, so this checks the
    // path from the fields to the display, not the formula.
    const std::u16string want =
        calc::formatNumber(calc::computeKgm(calc::parseNumber(u"300"), calc::parseNumber(u"10")));
    EXPECT_EQ(text("centimetri1"), std::wstring(want.begin(), want.end()));

    // Shown in the window-text colour on the window colour, as a field.
    const Picture shown = paint(form.control("centimetri1"));
    EXPECT_EQ(shown.background(), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(shown.at(0, 0), GetSysColor(COLOR_WINDOW));
    int textPixels = 0;
    // Counts only pixels in the exact text colour. Smoothed edges have blended colours, so the
    // threshold is kept low.
    for (COLORREF c : shown.pixels)
        textPixels += c == GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(textPixels, 10);
}

TEST_F(Form1Win32, AFailureIsReportedAndTheWindowKeepsWhatItHeld)
{
    struct Case
    {
        const wchar_t *velocity, *weight;
        CalcFailure::Kind kind;
        const char *field; // which then has the focus, all of it selected; null: CALCOLA keeps it
    };
    // With both fields empty the first is the one reported. 1E39 is beyond single precision, whose
    // limit is about 3.4E38, so the field itself overflows. In the last case each 1E20 is a valid
    // number and only the result overflows, so there is no field to point at.
    const Case cases[] = {
        {L"abc", L"10", CalcFailure::Kind::NotANumber, "gradi1"},
        {L"", L"", CalcFailure::Kind::NotANumber, "gradi1"},
        {L"300", L"", CalcFailure::Kind::NotANumber, "centimetri2"},
        {L"300", L"1E39", CalcFailure::Kind::Overflow, "centimetri2"},
        {L"100000000000000000000", L"100000000000000000000", CalcFailure::Kind::Overflow, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.velocity, c.velocity + wcslen(c.velocity)));
        failures.clear();
        owners.clear();
        // A result from before is put in place, so that the check for "7" shows the failure
        // neither cleared nor replaced it.
        form.setText("centimetri1", u"7");
        type("gradi1", c.velocity);
        type("centimetri2", c.weight);
        click();
        // ASSERT stops the test here if nothing was reported, before the first elements are read.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].kind(), c.kind);
        EXPECT_EQ(owners[0], form.hwnd());
        EXPECT_EQ(text("gradi1"), c.velocity);
        EXPECT_EQ(text("centimetri2"), c.weight);
        EXPECT_EQ(text("centimetri1"), L"7");
        EXPECT_TRUE(IsWindow(form.hwnd()));
        EXPECT_EQ(failures[0].field(), c.field ? c.field : "");
        const HWND focus = form.control(c.field ? c.field : "cmdcalcola");
        EXPECT_EQ(GetFocus(), focus);
        if (c.field) {
            // The selection must run from 0 to the length of the text; for an empty field that is
            // 0 to 0.
            EXPECT_EQ(selectionOf(focus), std::make_pair(DWORD(0), DWORD(text(c.field).size())));
        }
    }
}

TEST_F(Form1Win32, AControlTheSystemCannotReachIsReportedWithItsErrorCode)
{
    type("gradi1", L"300");
    // Destroying the field while the form still lists it makes reading it fail at the system
    // level, with a valid speed already in the other field.
    DestroyWindow(form.control("centimetri2"));
    click();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind(), CalcFailure::Kind::ControlAccess);
    EXPECT_EQ(failures[0].platformCode(), int(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_NE(failures[0].description().find(u"centimetri2"), std::u16string::npos);
    EXPECT_EQ(text("centimetri1"), L"");
    EXPECT_EQ(GetFocus(), form.control("cmdcalcola")); // not to a field that is gone

    // Names that are not fields or labels are failures too, not crashes.
    EXPECT_THROW(form.readText("Label5"), CalcFailure);
    EXPECT_THROW(form.readText("nessuno"), CalcFailure);
    // The two calls are not interchangeable: readText refuses a label, and setText refuses a field
    // the user types in.
    EXPECT_THROW(form.setText("gradi1", u"1"), CalcFailure);
}

TEST_F(Form1Win32, AnEmptyFieldReadsAsAnEmptyText)
{
    EXPECT_EQ(form.readText("gradi1"), u"");
    type("gradi1", L"2,5");
    EXPECT_EQ(form.readText("gradi1"), u"2,5");
}

TEST_F(Form1Win32, AResultTooWideShrinksToTheLargestSizeThatFits)
{
    HWND display = form.control("centimetri1");
    RECT client;
    GetClientRect(display, &client);
    // The display keeps an inset of 3 pixels on each side at 96 dpi, so the text may use 6 pixels
    // less than the client width.
    const int available = client.right - 2 * 3;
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

    form.setText("centimetri1", u"1");
    const LOGFONTW base = fontOf(display);
    // 14.25 points are 14.25 * 96 / 72 = 19 pixels; the minus sign marks a character height.
    EXPECT_EQ(base.lfHeight, -19); // 14.25 pt at 96 dpi
    const std::wstring face = base.lfFaceName;
    EXPECT_TRUE(face == L"Verdana" || face == L"DejaVu Sans") << std::string(face.begin(), face.end());

    const std::u16string wide = u"340282350000000000000000000000000000000";
    form.setText("centimetri1", wide);
    const std::wstring shown(wide.begin(), wide.end());
    const LOGFONTW fitted = fontOf(display);
    // Heights are negative, so the greater value is the smaller font: -12 is greater than -19.
    EXPECT_GT(fitted.lfHeight, base.lfHeight); // smaller
    EXPECT_LE(widthIn(fitted, shown), available);
    LOGFONTW larger = fitted;
    // One step down makes the font one pixel larger. That size must no longer fit, which shows
    // that the chosen one is the largest and not just small enough.
    --larger.lfHeight;
    EXPECT_GT(widthIn(larger, shown), available);

    // All of it is drawn: the last digit ends before the inset.
    const Picture drawn = paint(display);
    const COLORREF bg = GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(drawn.columnHasInk(client.right / 2, bg));
    for (int x = client.right - 2; x < client.right; ++x)
        EXPECT_FALSE(drawn.columnHasInk(x, bg)) << "column " << x;

    // The size is worked out anew for each text, so a short result after a long one gets the full
    // size back.
    form.setText("centimetri1", u"1");
    EXPECT_EQ(fontOf(display).lfHeight, base.lfHeight);
}

TEST_F(Form1Win32, ThePictureBoxShowsThePicture)
{
    const Picture box = paint(form.control("Picture1"));
    ASSERT_EQ(box.width, 97);
    ASSERT_EQ(box.height, 41);
    const COLORREF window = GetSysColor(COLOR_BTNFACE);
    int pictureCount = 0;
    std::map<COLORREF, int> colours;
    for (COLORREF c : box.pixels) {
        // Counts what is neither the window's colour nor the sentinel that paint() left. More than
        // half of the 97 * 41 = 3977 pixels must belong to the picture, so an empty or unpainted
        // box fails.
        pictureCount += c != window && c != RGB(255, 0, 255);
        ++colours[c];
    }
    EXPECT_GT(pictureCount, box.width * box.height / 2);
    EXPECT_GE(colours.size(), 4u);
    // The rounded corner is the GIF's transparent index: the window shows.
    EXPECT_EQ(box.at(0, 0), window);
    EXPECT_NE(box.at(box.width / 2, box.height / 2), window);
}

TEST_F(Form1Win32, EnterAndEscapeInAFieldRunNothing)
{
    for (const char *field : {"gradi1", "centimetri2"})
        for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
            SCOPED_TRACE(std::string(field) + (key == VK_RETURN ? " Enter" : " Escape"));
            type("gradi1", L"300");
            type("centimetri2", L"10");
            press(field, key);
            EXPECT_TRUE(IsWindow(form.hwnd()));
            EXPECT_TRUE(failures.empty());
            EXPECT_EQ(text("centimetri1"), L"");
            EXPECT_EQ(text("gradi1"), L"300");
            EXPECT_EQ(GetFocus(), form.control(field));
        }
}

TEST_F(Form1Win32, EnterOnTheFocusedCalcolaPressesIt)
{
    HWND button = form.control("cmdcalcola");
    const std::u16string want =
        calc::formatNumber(calc::computeKgm(calc::parseNumber(u"300"), calc::parseNumber(u"10")));
    // Enter itself, and what a dialog manager sends for Enter when it sees no
    // default button.
    for (const bool idok : {false, true}) {
        SCOPED_TRACE(idok ? "IDOK" : "Enter");
        type("gradi1", L"300");
        type("centimetri2", L"10");
        // Emptied on each pass, or the second way of pressing could pass on the result of the
        // first.
        form.setText("centimetri1", u"");
        SetFocus(button);
        // The focused button is the default one, and shows it, as in a dialog.
        EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        if (idok) {
            SendMessageW(form.hwnd(), WM_COMMAND, IDOK, 0);
            pump();
        } else {
            press("cmdcalcola", VK_RETURN);
        }
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(text("centimetri1"), std::wstring(want.begin(), want.end()));
        EXPECT_EQ(GetFocus(), button);
    }
    for (const char *field : {"gradi1", "centimetri2"}) {
        SCOPED_TRACE(field);
        SetFocus(form.control(field));
        EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
        // WM_COMMAND IDOK from a field runs nothing either.
        form.setText("centimetri1", u"");
        SendMessageW(form.hwnd(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(text("centimetri1"), L"");
    }
}

TEST_F(Form1Win32, TheResultsMenuCopiesItWholeAndTakesNoFocus)
{
    HWND display = form.control("centimetri1"), button = form.control("cmdcalcola");
    // The same button appears twice: asked by the keyboard while it has the focus it shows the
    // result's menu, but a right click on it shows none. An empty result still opens the menu,
    // with its item greyed.
    struct Case
    {
        const char *how;
        HWND target, at; // at null: from the keyboard
        const char16_t *result;
        bool opens, enabled;
    } cases[] = {
        {"right click on the result", display, display, u"1,0193679", true, true},
        {"keyboard on CALCOLA", button, nullptr, u"340282350000000000000000000000000000000", true, true},
        {"right click on the empty result", display, display, u"", true, false},
        {"right click on CALCOLA", button, button, u"1", false, false},
        {"right click on the window", form.hwnd(), form.hwnd(), u"1", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        form.setText("centimetri1", c.result);
        SetFocus(button);
        // A known text is put there first, so "copied" and "left alone" can be told apart
        // afterwards.
        putOnClipboard(form.hwnd(), L"prima");
        const MenuSeen seen = contextMenu(c.target, c.at, L'c');
        pump();
        ASSERT_EQ(seen.opened, c.opens);
        EXPECT_EQ(GetFocus(), button);
        if (!c.opens) {
            EXPECT_EQ(clipboardText(), L"prima");
            continue;
        }
        EXPECT_EQ(seen.texts, std::vector<std::wstring>{L"&Copia"});
        EXPECT_EQ(seen.enabled, c.enabled ? "1" : "0");
        // Read while the menu was open: the display does not take the focus even for that time.
        EXPECT_EQ(seen.focus, button);
        const std::u16string result = c.result;
        EXPECT_EQ(clipboardText(), c.enabled ? std::wstring(result.begin(), result.end()) : L"prima");
    }
}

TEST_F(Form1Win32, EachFieldsMenuIsItalianWithTheStatesOfTheStandardOne)
{
    const std::vector<std::wstring> texts = {L"&Annulla", L"", L"&Taglia", L"&Copia",
                                             L"&Incolla", L"&Elimina", L"", L"&Seleziona tutto"};
    struct Case
    {
        const char *field;
        bool byKeyboard;
        const wchar_t *text;
        int start, end;
        const wchar_t *replaced;  // typed over the selection first, for Annulla; null: none
        const wchar_t *clipboard; // null: empty
        // One mark per entry of the list above. "0-1101-0" is a fully selected field with an empty
        // clipboard: nothing to undo, cut, copy and delete possible, nothing to paste, and nothing
        // left to select.
        const char *enabled;
        WPARAM choice;            // 0: Escape
        const wchar_t *clipboardAfter;
    } cases[] = {
        {"gradi1", false, L"200", 0, 3, nullptr, nullptr, "0-1101-0", L'c', L"200"},
        {"centimetri2", false, L"2,5", 1, 3, nullptr, L"x", "0-1111-1", L'c', L",5"},
        {"gradi1", true, L"200", 3, 3, nullptr, L"x", "0-0010-1", 0, L"x"},
        {"centimetri2", false, L"", 0, 0, nullptr, nullptr, "0-0000-0", 0, L"<none>"},
        {"gradi1", false, L"200", 3, 3, L"9", nullptr, "1-0000-1", 0, L"<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.enabled);
        HWND field = form.control(c.field);
        // Setting the text also clears the control's undo state, so Annulla is greyed unless the
        // replacement below makes it available.
        type(c.field, c.text);
        SetFocus(form.control("cmdcalcola")); // the menu gives the field the focus
        if (c.replaced) {
            SendMessageW(field, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
            // TRUE makes the replacement undoable, which is what the last case needs: "9" goes in
            // after "200" and Annulla becomes enabled.
            SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.replaced));
        } else {
            SendMessageW(field, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        }
        putOnClipboard(form.hwnd(), c.clipboard);
        // A keyboard request comes from the control with the focus, so the field gets it
        // beforehand; in the mouse cases it still lies on the button.
        if (c.byKeyboard)
            SetFocus(field);
        const MenuSeen seen = contextMenu(field, c.byKeyboard ? nullptr : field, c.choice);
        pump();
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.texts, texts);
        EXPECT_EQ(seen.enabled, c.enabled);
        EXPECT_EQ(seen.focus, field);
        EXPECT_EQ(clipboardText(), c.clipboardAfter);
        type(c.field, L"");
    }
}

TEST_F(Form1Win32, AChangeOfDpiLaysTheTableOutAgain)
{
    changeDpi(144);
    EXPECT_EQ(form.dpi(), 144u);
    for (const ControlRow &c : ui::form1Description().controls) {
        SCOPED_TRACE(c.name);
        HWND control = form.control(c.name);
        EXPECT_TRUE(sameRect(rectInParent(control), withCaptionRoom(control, c, tableRect(c, 144))));
    }
    // 14.25 * 144 / 72 = 28.5, which rounds to 29.
    EXPECT_EQ(fontOf(form.control("centimetri1")).lfHeight, -29); // 14.25 pt at 144 dpi, rounded
    changeDpi(96);
    const LONG small = fontOf(form.control("Label5")).lfHeight;
    changeDpi(144);
    // The label's font must grow by 144 / 96 = 1.5. One pixel of difference is allowed, because
    // both heights were rounded on their own.
    EXPECT_NEAR(double(fontOf(form.control("Label5")).lfHeight), 1.5 * small, 1.0);
}

} // namespace
