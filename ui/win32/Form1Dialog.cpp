// Form1 in Win32: standard EDIT, STATIC and BUTTON children with the dialog
// IDs of resource.h at the table's rectangles, the rules painted by the
// window, and the picture and the result display, owner-drawn STATICs that
// PictureBox and ResultDisplay paint when the window is asked to draw them.
// The dialog manager (DefDlgProcW, IsDialogMessageW) does the keyboard; the
// window answers only its own controls' commands, never IDOK or IDCANCEL.
#include "Form1Dialog.h"

#include "ContextMenu.h"
#include "FailureText.h"
#include "resource.h"

#include <commctrl.h>

#include <system_error>
#include <utility>

namespace ui::win32 {

namespace {

using calc::CalcFailure;

constexpr wchar_t kWindowClass[] = L"VARDOSA.Form1";
// A fixed size has no sizing border and no maximise box.
DWORD windowStyle()
{
    return form1Description().fixedSize ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                                        : WS_OVERLAPPEDWINDOW;
}
constexpr DWORD kWindowExStyle = 0;

// resource.h numbers the controls' dialog IDs in the table's order.
static_assert(IDC_CALCULATE - IDC_PICTURE == int(ControlId::Calculate) && IDC_PICTURE > IDCANCEL,
              "one dialog ID per ControlId, in ControlId order, above IDOK and IDCANCEL");

int dialogId(ControlId id) { return IDC_PICTURE + int(id); }

constexpr UINT_PTR kPictureSubclass = 1;

// The standard class and styles of a control, by ControlKind.
//
// Every control is a group of its own (WS_GROUP). The dialog manager's
// arrow keys move the focus within the group of the focused control, to
// the next or previous visible control in the z-order, label or not, and a
// group runs from a WS_GROUP control to the next; with groups of one, an
// arrow on CALCOLA leaves the focus there, and the fields take the arrows
// themselves. Tab, which goes by WS_TABSTOP alone, is not changed by it.
struct ChildClass
{
    const wchar_t *name;
    DWORD style, exStyle;
};
constexpr ChildClass kChildClasses[] = {
    // PictureBox: drawn from the decoded picture, see PictureBox.
    {L"STATIC", WS_GROUP | PictureBox::kStyle, 0},
    // TextField.
    {L"EDIT", WS_GROUP | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    // Label: SS_LEFT wraps at spaces; the captions hold no mnemonics, so an
    // ampersand would be shown as it is.
    {L"STATIC", WS_GROUP | SS_LEFT | SS_NOPREFIX, 0},
    // PushButton: the default while it has the focus, so that Enter presses
    // it there and nowhere else; BS_NOTIFY tells of the focus (onCommand).
    {L"BUTTON", WS_GROUP | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0},
};
// The result display: see ResultDisplay.
constexpr ChildClass kResultDisplay = {L"STATIC", WS_GROUP | ResultDisplay::kStyle, 0};

const ChildClass &childClass(const ControlRow &c)
{
    return c.look == Look::ResultDisplay ? kResultDisplay : kChildClasses[std::size_t(c.kind)];
}

[[noreturn]] void throwLastError(const char *what)
{
    throw std::system_error(int(GetLastError()), std::system_category(), what);
}

// A private dialog class: DLGWINDOWEXTRA for the dialog manager's state,
// every message the window does not answer itself to DefDlgProcW.
void registerClass(HINSTANCE module, WNDPROC procedure)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(module, kWindowClass, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass; // the window sets its icons per DPI
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throwLastError("RegisterClassExW");
}

int width(const RECT &r) { return r.right - r.left; }
int height(const RECT &r) { return r.bottom - r.top; }

} // namespace

void showWarning(HWND owner, std::u16string_view title, std::u16string_view text)
{
    const std::wstring caption(wide(title)), message(wide(text));
    MessageBoxW(owner, message.c_str(), caption.c_str(), MB_OK | messageIcon(kFailureSeverity));
}

UINT messageIcon(Severity severity)
{
    return severity == Severity::Warning ? MB_ICONWARNING : MB_ICONERROR;
}

Form1Dialog::Form1Dialog(MessageShower show, HINSTANCE module, Annotations::Services annotations)
    : m_show(std::move(show)), m_module(module ? module : GetModuleHandleW(nullptr)),
      m_annotations(std::move(annotations))
{
    // The standard classes of Common Controls 6, which the manifest asks for,
    // are registered by comctl32; the documentation asks for this call first.
    INITCOMMONCONTROLSEX classes = {};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
    registerClass(m_module, windowProcedure);

    const std::wstring caption(wide(form1Description().caption));
    // Laid out for the system's DPI, which a new window has unless it opens
    // on a monitor of another (build sees to that).
    m_dpi = GetDpiForSystem();
    prepareLayout();
    const SIZE size = windowSize();
    if (!CreateWindowExW(kWindowExStyle, kWindowClass, caption.c_str(), windowStyle(),
                         CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, m_module,
                         this))
        throwLastError("CreateWindowExW");
    try {
        build();
    } catch (...) {
        DestroyWindow(m_window);
        throw;
    }
}

Form1Dialog::~Form1Dialog()
{
    if (m_window)
        DestroyWindow(m_window);
}

void Form1Dialog::build()
{
    if (const UINT dpi = GetDpiForWindow(m_window); dpi != m_dpi) {
        m_dpi = dpi;
        prepareLayout();
        fitClientArea();
        setIcons();
    }
    // Made at their places in their fonts, while the window is hidden: no
    // layout pass after them.
    createControls();
    // As a dialog's first focus: the dialog manager then also makes a push
    // button the default, and keeps this control when the window is
    // activated.
    SendMessageW(m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(firstFocus())), TRUE);
}

bool Form1Dialog::translateDialogMessage(MSG &message)
{
    return m_window && IsDialogMessageW(m_window, &message);
}

std::u16string Form1Dialog::readText(ControlId field)
{
    auto fail = [field](DWORD code) {
        return controlAccessFailure(int(code), field, CalcFailure::Operation::ReadText);
    };
    HWND window = control(field);
    // Both calls answer 0 for an empty field too: only the error code tells.
    SetLastError(0);
    const int length = GetWindowTextLengthW(window);
    if (length == 0 && GetLastError() != 0)
        throw fail(GetLastError());
    // The length is an upper bound, so read into one more than it.
    std::wstring text(std::size_t(length) + 1, L'\0');
    SetLastError(0);
    const int read = GetWindowTextW(window, text.data(), length + 1);
    if (read == 0 && GetLastError() != 0)
        throw fail(GetLastError());
    text.resize(std::size_t(read));
    return std::u16string(utf16(text));
}

void Form1Dialog::setText(ControlId label, std::u16string_view text)
{
    const DWORD error =
        label == ControlId::Result ? m_result.setResult(text) : setWindowText(control(label), text);
    if (error != ERROR_SUCCESS)
        throw controlAccessFailure(int(error), label, CalcFailure::Operation::SetText);
}

void Form1Dialog::showMessage(std::u16string_view title, std::u16string_view text)
{
    m_show(m_window, title, text);
}

void Form1Dialog::focusAndSelect(ControlId field)
{
    HWND window = control(field);
    if (!IsWindow(window))
        return;
    // The dialog's way to move the focus: it selects an edit control's text
    // and takes the default look off the button that had it.
    SendMessageW(m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
}

// The display is a polite live region: a screen reader that follows it (UI
// Automation's LiveRegionChanged, MSAA's EVENT_OBJECT_LIVEREGIONCHANGED)
// reads its name out when told, once it has finished what it is saying. The
// name is what is to be said, the result with its unit; the display's own
// text is the result alone. Without the annotations (no COM, or Wine's
// stubs) the event still goes out, and a reader says the display's text.
void Form1Dialog::tellResult(std::u16string_view spoken)
{
    HWND display = control(ControlId::Result);
    annotate();
    m_annotations.set(display, PROPID_ACC_NAME, wide(spoken));
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, display, OBJID_CLIENT, CHILDID_SELF);
}

// Once, when a client first asks for the window's accessible objects or the
// first result is told, not at start-up: the picture is an image, and the
// display a live region. The picture's name is its window text.
void Form1Dialog::annotate()
{
    if (std::exchange(m_annotated, true))
        return;
    m_annotations.set(control(ControlId::Picture), PROPID_ACC_ROLE, LONG(ROLE_SYSTEM_GRAPHIC));
    m_annotations.set(control(ControlId::Result), kLiveSettingProperty, kLiveSettingPolite);
}

// A client that asks the picture for its object before the window (as UI
// Automation may) finds it annotated too.
LRESULT CALLBACK Form1Dialog::pictureProcedure(HWND picture, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR id, DWORD_PTR self)
{
    switch (message) {
    case WM_GETOBJECT:
        // A window procedure: nothing may unwind into the system's frames.
        try {
            reinterpret_cast<Form1Dialog *>(self)->annotate();
        } catch (...) {
            MessageBeep(MB_ICONERROR);
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(picture, pictureProcedure, id);
        break;
    }
    return DefSubclassProc(picture, message, wParam, lParam);
}

void Form1Dialog::createControls()
{
    // The creation order is the z-order, which Tab follows.
    for (ControlId id : dialogZOrder())
        m_controls[std::size_t(id)] = createControl(row(id));
}

HWND Form1Dialog::createControl(const ControlRow &row)
{
    const ChildClass &kind = childClass(row);
    // An owner-drawn STATIC shows no text: the picture's is its name, which
    // screen readers read.
    const bool picture = row.kind == ControlKind::PictureBox;
    const std::u16string_view text = picture ? form1Description().pictureName : row.text;
    const RECT r = placedRect(row);
    const std::wstring terminated(wide(text));
    HWND window = CreateWindowExW(
        kind.exStyle, kind.name, terminated.c_str(), WS_CHILD | WS_VISIBLE | kind.style, r.left,
        r.top, width(r), height(r), m_window, reinterpret_cast<HMENU>(INT_PTR(dialogId(row.id))),
        m_module, nullptr);
    if (!window)
        throwLastError("CreateWindowExW");
    // The result display fits its own font to its text.
    if (row.id != ControlId::Result)
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_dialogFont.get()), FALSE);
    else if (!m_result.attach(window, text, m_layoutDpi))
        throwLastError("SetWindowSubclass");
    if (row.kind == ControlKind::TextField) {
        // 0: as long as the control allows.
        SendMessageW(window, EM_SETLIMITTEXT, WPARAM(form1Description().fieldMaxLength.value_or(0)),
                     0);
        if (!giveItalianEditMenu(window))
            throwLastError("SetWindowSubclass");
    }
    if (picture
        && !SetWindowSubclass(window, pictureProcedure, kPictureSubclass,
                              reinterpret_cast<DWORD_PTR>(this)))
        throwLastError("SetWindowSubclass");
    return window;
}

RECT Form1Dialog::placedRect(const ControlRow &c) const
{
    RECT r = scaledRect(c, m_layoutDpi);
    if (wrapsText(c)) {
        // The table's boxes were drawn for a smaller font than the desktop's
        // dialog font.
        const int needed = wrappedHeight(m_dialogFont.get(), wide(c.text), width(r));
        r.bottom = labelBottom(c.id, needed, int(m_layoutDpi));
    }
    return r;
}

void Form1Dialog::layOut()
{
    for (const ControlRow &c : form1Description().controls) {
        HWND window = control(c.id);
        const RECT r = placedRect(c);
        SetWindowPos(window, nullptr, r.left, r.top, width(r), height(r),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.id == ControlId::Result)
            m_result.layOut(m_layoutDpi);
        else
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_dialogFont.get()), TRUE);
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

SIZE Form1Dialog::windowSize() const
{
    const Form &form = form1Description();
    // The client area at the layout's DPI, the frame at the screen's.
    RECT frame = {0, 0, twipsToPixels(form.clientWidth, int(m_layoutDpi)),
                  twipsToPixels(form.clientHeight, int(m_layoutDpi))};
    AdjustWindowRectExForDpi(&frame, windowStyle(), FALSE, kWindowExStyle, m_dpi);
    return {width(frame), height(frame)};
}

void Form1Dialog::fitClientArea()
{
    const SIZE size = windowSize();
    SetWindowPos(m_window, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A window without a sizing border or a maximise box is still resized by
// whoever asks: another program's SetWindowPos or ShowWindow, the system
// menu's Size. The window takes no size but its own, as the Qt build does;
// minimised, the system's.
void Form1Dialog::onGetMinMaxInfo(MINMAXINFO &info) const
{
    const SIZE size = windowSize();
    info.ptMaxSize = info.ptMinTrackSize = info.ptMaxTrackSize = POINT{size.cx, size.cy};
}

void Form1Dialog::onWindowPosChanging(WINDOWPOS &position) const
{
    if (position.flags & SWP_NOSIZE || IsIconic(m_window))
        return;
    const SIZE size = windowSize();
    position.cx = size.cx;
    position.cy = size.cy;
}

void Form1Dialog::setIcons()
{
    auto load = [&](int x, int y) {
        return Icon(static_cast<HICON>(LoadImageW(
            m_module, MAKEINTRESOURCEW(IDI_VARDOSA), IMAGE_ICON, GetSystemMetricsForDpi(x, m_dpi),
            GetSystemMetricsForDpi(y, m_dpi), LR_DEFAULTCOLOR)));
    };
    Icon big = load(SM_CXICON, SM_CYICON);
    Icon small = load(SM_CXSMICON, SM_CYSMICON);
    if (big)
        SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    if (small)
        SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    m_bigIcon = std::move(big);
    m_smallIcon = std::move(small);
}

LRESULT CALLBACK Form1Dialog::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *created =
            static_cast<Form1Dialog *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        created->m_window = window;
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(created));
    }
    auto *self = reinterpret_cast<Form1Dialog *>(GetWindowLongPtrW(window, DWLP_USER));
    if (!self)
        return DefDlgProcW(window, message, wParam, lParam);
    // No exception may unwind through the system's frames that called us.
    try {
        return self->handle(message, wParam, lParam);
    } catch (...) {
        MessageBeep(MB_ICONERROR);
        return DefDlgProcW(window, message, wParam, lParam);
    }
}

LRESULT Form1Dialog::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (handleLayout(message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_NCCREATE:
        // Before the window has its frame on the screen, which then shows
        // them from the start: set after it, each icon is sent to the screen
        // anew.
        setIcons();
        break;
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_DRAWITEM:
        return onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    case WM_CONTEXTMENU:
        onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_GETOBJECT:
        // A screen reader, or UI Automation, asks for the window's objects.
        annotate();
        break;
    case WM_CLOSE:
        // DefDlgProcW would make it IDCANCEL, which the window ignores.
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        // Before the controls go, which the annotations are of.
        m_annotations.release();
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        return onNcDestroy(wParam, lParam);
    }
    return DefDlgProcW(m_window, message, wParam, lParam);
}

bool Form1Dialog::handleLayout(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool fixed = form1Description().fixedSize;
    switch (message) {
    case WM_GETMINMAXINFO:
        if (fixed)
            onGetMinMaxInfo(*reinterpret_cast<MINMAXINFO *>(lParam));
        return fixed;
    case WM_WINDOWPOSCHANGING:
        // Changed, and on to the dialog manager.
        if (fixed)
            onWindowPosChanging(*reinterpret_cast<WINDOWPOS *>(lParam));
        return false;
    case WM_DPICHANGED:
        onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return true;
    case WM_SETTINGCHANGE:
        onSettingChange(wParam);
        return false;
    }
    return false;
}

LRESULT Form1Dialog::onNcDestroy(WPARAM wParam, LPARAM lParam)
{
    HWND window = std::exchange(m_window, nullptr);
    SetWindowLongPtrW(window, DWLP_USER, 0);
    return DefDlgProcW(window, WM_NCDESTROY, wParam, lParam);
}

void Form1Dialog::onCommand(int id, int code)
{
    switch (code) {
    case EN_SETFOCUS:
    case BN_SETFOCUS:
    case BN_KILLFOCUS:
        // The dialog's default button is the focused push button, and none
        // while anything else has the focus: a field, or a label that a
        // program or a screen reader gave it (Enter there runs nothing). The
        // dialog manager sees to that when it moves the focus itself between
        // a button and a field; a click moves it past the dialog manager,
        // which Wine then does not follow, and a label tells nothing of its
        // focus, so CALCOLA gives the default up as it loses the focus. No
        // control has IDOK.
        SendMessageW(m_window, DM_SETDEFID, code == BN_SETFOCUS ? id : IDOK, 0);
        return;
    case BN_CLICKED:
    case BN_DBLCLK: // BS_NOTIFY makes a double click's second press this
        // IDOK and IDCANCEL, the dialog manager's Enter and Escape in a
        // field, run nothing.
        if (id == IDC_CALCULATE)
            click(*this);
        return;
    }
}

void Form1Dialog::onContextMenu(HWND target, LPARAM lParam)
{
    HWND display = control(ControlId::Result);
    // A right click opens the result's menu on the display alone; the
    // keyboard's menu keys reach here from the button or the window (a field
    // answers them itself), and the core says whose menu they open.
    const bool keyboard = fromKeyboard(lParam);
    const bool ours = target == m_window || IsChild(m_window, target);
    if (target != display && !(keyboard && ours))
        return;
    if (target != display && keyboardMenuOwner(focusedControl()) != ControlId::Result)
        return;
    m_result.openMenu(m_window, lParam);
}

std::optional<ControlId> Form1Dialog::focusedControl() const
{
    HWND focus = GetFocus();
    for (const ControlRow &c : form1Description().controls)
        if (control(c.id) == focus)
            return c.id;
    return std::nullopt;
}

void Form1Dialog::onPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    // Plain thin rules in the text colour, as the Qt build draws them.
    for (const LineRow &line : form1Description().lines) {
        const PixelBox b = ruleBox(line, int(m_layoutDpi));
        const RECT r = {b.left, b.top, b.right, b.bottom};
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    EndPaint(m_window, &paint);
}

LRESULT Form1Dialog::onDrawItem(const DRAWITEMSTRUCT &item)
{
    switch (item.CtlID) {
    case IDC_PICTURE:
        m_picture.draw(item);
        return TRUE;
    case IDC_RESULT:
        m_result.draw(item);
        return TRUE;
    }
    return FALSE;
}

void Form1Dialog::prepareLayout()
{
    m_dialogFont = dialogFont(m_dpi);
    // The desktop's text size is its message font's, read at the window's DPI.
    const std::optional<int> textPixels = messageFontPixels(m_dpi);
    m_layoutDpi = textPixels ? UINT(layoutDpiForPixels(int(m_dpi), *textPixels)) : m_dpi;
    m_picture.load(m_module, m_layoutDpi);
}

void Form1Dialog::relayOut()
{
    // The old font goes once no control uses it any more.
    const Font old = std::move(m_dialogFont);
    prepareLayout();
    layOut();
}

// The user's text size changed (the message font of the non-client
// metrics): the window is laid out again for it, at its new fixed size.
void Form1Dialog::onSettingChange(WPARAM setting)
{
    if (setting != SPI_SETNONCLIENTMETRICS)
        return;
    relayOut();
    fitClientArea();
}

void Form1Dialog::onDpiChanged(UINT dpi, const RECT &suggested)
{
    m_dpi = dpi;
    relayOut();
    setIcons();
    // The suggested rectangle keeps the window where the user dragged it and
    // keeps it from bouncing between monitors of different DPI.
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, width(suggested),
                 height(suggested), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace ui::win32
