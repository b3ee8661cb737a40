// Form1 in Win32: standard EDIT, STATIC and BUTTON children at the table's
// rectangles, the rules and the picture painted by the window, and the
// CALCOLA command bound to the button's click (and to Enter on it); the
// context menus it opens are in ContextMenu.
#include "Form1.h"

#include "Calculate.h"
#include "ContextMenu.h"
#include "FailureText.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <system_error>
#include <vector>

namespace ui {

namespace {

using calc::CalcFailure;

constexpr wchar_t kWindowClass[] = L"VARDOSA.Form1";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;
// Above IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr int kFirstControlId = 100;
constexpr double kFitStep = 0.25;      // points
constexpr int kResultInsetX = 3;       // pixels at 96 dpi, as the Qt build's margins
constexpr int kResultInsetY = 1;
constexpr WORD kIconGroup = 1;

void registerClass(HINSTANCE module, LRESULT(CALLBACK *procedure)(HWND, UINT, WPARAM, LPARAM))
{
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(module, kWindowClass, &existing))
        return;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    // Shared icons at the system metrics; the window sets its own per DPI.
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                   GetSystemMetrics(SM_CYICON), LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::system_error(int(GetLastError()), std::system_category(), "RegisterClassExW");
}

int width(const RECT &r) { return r.right - r.left; }
int height(const RECT &r) { return r.bottom - r.top; }

std::wstring windowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// The order the children are created in, which is their z-order: by tab
// index, so that Tab follows it, with each caption just before the control
// it names, as MSAA names a field after the static preceding it.
std::vector<size_t> creationOrder(std::span<const ControlRow> controls)
{
    std::vector<size_t> byTab(controls.size());
    for (size_t i = 0; i < byTab.size(); ++i)
        byTab[i] = i;
    std::stable_sort(byTab.begin(), byTab.end(), [&](size_t a, size_t b) {
        return controls[a].tabIndex < controls[b].tabIndex;
    });
    auto indexOf = [&](const char *name) {
        const ControlRow *row = findControl(controls, name);
        return row ? size_t(row - controls.data()) : controls.size();
    };
    std::set<size_t> captions;
    for (const ControlRow &c : controls)
        if (c.captionedBy)
            captions.insert(indexOf(c.captionedBy));

    std::vector<size_t> order;
    std::set<size_t> placed;
    for (size_t i : byTab) {
        if (captions.count(i))
            continue; // placed with the control it names
        if (controls[i].captionedBy) {
            const size_t caption = indexOf(controls[i].captionedBy);
            if (caption < controls.size() && placed.insert(caption).second)
                order.push_back(caption);
        }
        if (placed.insert(i).second)
            order.push_back(i);
    }
    for (size_t i : byTab) // a caption of a control missing from the table
        if (placed.insert(i).second)
            order.push_back(i);
    return order;
}

} // namespace

void reportFailure(HWND owner, const CalcFailure &failure)
{
    const std::u16string text = ui::failureMessage(failure);
    MessageBoxW(owner, wide(text), L"VARDOSA", MB_OK | MB_ICONWARNING);
}

Form1::Form1(FailureReporter report, HINSTANCE module)
    : m_report(std::move(report)), m_module(module ? module : GetModuleHandleW(nullptr))
{
    // The standard classes of Common Controls 6, which the manifest asks for,
    // are registered by comctl32; the documentation asks for this call first.
    INITCOMMONCONTROLSEX classes = {};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
    registerClass(m_module, windowProcedure);

    const Form &form = form1Description();
    const std::wstring caption = widen(form.caption);
    // Sized once its DPI is known, which takes a window.
    if (!CreateWindowExW(kWindowExStyle, kWindowClass, caption.c_str(), kWindowStyle,
                         CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, m_module, this))
        throw std::system_error(int(GetLastError()), std::system_category(), "CreateWindowExW");
    try {
        m_dpi = windowDpi(m_window);
        m_resultFamily = installedFamily(form.resultFont.families);
        for (const ControlRow &c : form.controls)
            if (c.picture && *c.picture)
                m_picture = loadPictureResource(m_module, widen(c.picture).c_str());
        makeFonts();
        createControls(m_module);
        layOut();
        fitClientArea();
        setIcons(m_module);
    } catch (...) {
        DestroyWindow(m_window);
        throw;
    }
}

Form1::~Form1()
{
    if (m_window)
        DestroyWindow(m_window);
}

HWND Form1::control(const char *name) const
{
    const Child *child = find(name);
    return child ? child->window : nullptr;
}

const Form1::Child *Form1::find(const char *name) const
{
    const auto it = m_children.find(std::string_view(name));
    return it == m_children.end() ? nullptr : &it->second;
}

bool Form1::translateDialogMessage(MSG &message)
{
    return m_window && IsDialogMessageW(m_window, &message);
}


std::u16string Form1::readText(const char *name)
{
    auto fail = [name](DWORD code) {
        return controlAccessFailure(int(code), CalcFailure::Control::TextField,
                                    CalcFailure::Operation::ReadText, name);
    };
    const Child *child = find(name);
    if (!child)
        throw fail(ERROR_INVALID_WINDOW_HANDLE);
    if (child->row->kind != ControlKind::TextField)
        throw fail(ERROR_NOT_SUPPORTED);
    // Both calls answer 0 for an empty field too: only the error code tells.
    SetLastError(0);
    const int length = GetWindowTextLengthW(child->window);
    if (length == 0 && GetLastError() != 0)
        throw fail(GetLastError());
    // The length is an upper bound, so read into one more than it.
    std::u16string text(size_t(length) + 1, u'\0');
    SetLastError(0);
    const int read = GetWindowTextW(child->window, reinterpret_cast<wchar_t *>(text.data()),
                                    length + 1);
    if (read == 0 && GetLastError() != 0)
        throw fail(GetLastError());
    text.resize(size_t(read));
    return text;
}

void Form1::setText(const char *name, std::u16string_view text)
{
    auto fail = [name](DWORD code) {
        return controlAccessFailure(int(code), CalcFailure::Control::Label,
                                    CalcFailure::Operation::SetText, name);
    };
    const Child *child = find(name);
    if (!child)
        throw fail(ERROR_INVALID_WINDOW_HANDLE);
    if (child->row->kind != ControlKind::Label)
        throw fail(ERROR_NOT_SUPPORTED);
    const std::u16string terminated(text);
    SetLastError(0);
    if (!SetWindowTextW(child->window, wide(terminated)))
        throw fail(GetLastError() ? GetLastError() : DWORD(ERROR_INVALID_WINDOW_HANDLE));
    if (child->row->look == Look::ResultDisplay) {
        fitResultFont(child->window);
        InvalidateRect(child->window, nullptr, TRUE);
    }
}


void Form1::createControls(HINSTANCE module)
{
    const auto controls = form1Description().controls;
    for (size_t i : creationOrder(controls)) {
        const ControlRow &row = controls[i];
        const int id = kFirstControlId + int(i);
        HWND window = createControl(row, id, module);
        m_children.emplace(row.name, Child{&row, window});
        m_byId.emplace(id, &row);
    }
    // Focus starts on the lowest tab index that takes focus.
    const ControlRow *first = nullptr;
    for (const auto &[name, child] : m_children)
        if ((GetWindowLongW(child.window, GWL_STYLE) & WS_TABSTOP)
            && (!first || child.row->tabIndex < first->tabIndex)) {
            first = child.row;
            m_lastFocus = child.window;
        }
}

HWND Form1::createControl(const ControlRow &row, int id, HINSTANCE module)
{
    const wchar_t *windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (row.kind) {
    case ControlKind::PictureBox:
        style |= SS_OWNERDRAW; // drawn from the decoded picture, see drawPicture
        break;
    case ControlKind::TextField:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ControlKind::Label:
        // SS_LEFT wraps at spaces; the captions hold no mnemonics, so an
        // ampersand would be shown as it is. The result display draws itself
        // for its inset and fitted font, yet keeps its text as a STATIC's
        // window text, which is what screen readers read; SS_NOTIFY lets it
        // see the right click of its menu (a STATIC takes no focus even so).
        style |= row.look == Look::ResultDisplay ? (SS_OWNERDRAW | SS_NOTIFY) : (SS_LEFT | SS_NOPREFIX);
        break;
    case ControlKind::PushButton:
        windowClass = L"BUTTON";
        // The default button only while it has the focus (see onCommand):
        // Enter in a field runs nothing. BS_NOTIFY tells of the focus.
        style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
        break;
    }
    const std::wstring text = widen(row.text);
    const RECT r = scaledRect(row, m_dpi);
    HWND window = CreateWindowExW(exStyle, windowClass, text.c_str(), style, r.left, r.top,
                                  width(r), height(r), m_window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
    if (!window)
        throw std::system_error(int(GetLastError()), std::system_category(), "CreateWindowExW");
    if (row.kind == ControlKind::TextField) {
        SendMessageW(window, EM_SETLIMITTEXT, 0, 0); // 0: as long as the control allows
        if (!giveItalianEditMenu(window))
            throw std::system_error(int(GetLastError()), std::system_category(), "SetWindowSubclass");
    }
    return window;
}

void Form1::makeFonts()
{
    // The result display's font is made as it is fitted, in layOut.
    m_dialogFont = dialogFont(m_dpi);
}

void Form1::layOut()
{
    for (const auto &[name, child] : m_children) {
        RECT r = scaledRect(*child.row, m_dpi);
        if (child.row->kind == ControlKind::Label && child.row->look != Look::ResultDisplay) {
            // The table's boxes were drawn for a smaller font than the
            // desktop's dialog font (Segoe UI 9 pt needs 32 pixels for the
            // two lines of a 25-pixel caption): a caption grows downwards,
            // into the gap above the next rule, rather than lose a line.
            const std::wstring text = widen(child.row->text);
            r.bottom = std::max<LONG>(r.bottom, r.top + wrappedHeight(m_dialogFont.get(), text,
                                                                      width(r)));
        }
        SetWindowPos(child.window, nullptr, r.left, r.top, width(r), height(r),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (child.row->look == Look::ResultDisplay) {
            fitResultFont(child.window);
        } else {
            SendMessageW(child.window, WM_SETFONT, reinterpret_cast<WPARAM>(m_dialogFont.get()), TRUE);
        }
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

void Form1::fitClientArea()
{
    const Form &form = form1Description();
    RECT frame = {0, 0, twipsToPixels(form.clientWidth, m_dpi), twipsToPixels(form.clientHeight, m_dpi)};
    adjustWindowRect(frame, kWindowStyle, kWindowExStyle, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, width(frame), height(frame),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A result that is cut off reads as another number: a text wider than the
// display is drawn in the largest smaller size that fits, any other at the
// base size.
void Form1::fitResultFont(HWND display)
{
    RECT client = {};
    GetClientRect(display, &client);
    const int available = width(client) - 2 * scaledPixels(kResultInsetX, m_dpi);
    const std::wstring text = windowText(display);
    double points = form1Description().resultFont.pointSize;
    Font font = makeFont(m_resultFamily, points, m_dpi);
    while (points > kFitStep && textWidth(font.get(), text) > available) {
        points -= kFitStep;
        font = makeFont(m_resultFamily, points, m_dpi);
    }
    // The control learns of the new font before the old one is deleted.
    SendMessageW(display, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    m_resultFont = std::move(font);
}

void Form1::setIcons(HINSTANCE module)
{
    auto load = [&](int x, int y) {
        return Icon(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(kIconGroup), IMAGE_ICON,
                                                  systemMetric(x, m_dpi), systemMetric(y, m_dpi),
                                                  LR_DEFAULTCOLOR)));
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


LRESULT CALLBACK Form1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = reinterpret_cast<Form1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<Form1 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may unwind through the system's frames that called us.
    try {
        return self->handle(message, wParam, lParam);
    } catch (...) {
        MessageBeep(MB_ICONERROR);
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_DRAWITEM:
        return onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    case WM_CTLCOLORSTATIC:
        return onControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CONTEXTMENU:
        onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        if (m_lastFocus)
            SetFocus(m_lastFocus);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void Form1::onCommand(WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    auto button = reinterpret_cast<HWND>(lParam);
    // IDOK and IDCANCEL come from the dialog manager for Enter and Escape
    // when no default button has the focus: in a field nothing runs. A
    // focused push button is the default and gets BN_CLICKED for Enter
    // instead; should a dialog manager send IDOK all the same, the focused
    // button is pressed, as a dialog presses it.
    if (id == IDCANCEL)
        return;
    if (id == IDOK) {
        button = GetFocus();
        id = button && GetParent(button) == m_window ? GetDlgCtrlID(button) : 0;
        code = BN_CLICKED;
    }
    const auto it = m_byId.find(id);
    if (it == m_byId.end() || it->second->kind != ControlKind::PushButton)
        return;
    switch (code) {
    case BN_SETFOCUS:
    case BN_KILLFOCUS: {
        // As in a dialog, the focused push button is the default one, and
        // shows it; with the focus gone, no button is.
        const LONG style = GetWindowLongW(button, GWL_STYLE);
        const LONG type = code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((style & BS_TYPEMASK) != type)
            SendMessageW(button, BM_SETSTYLE, WPARAM(LOWORD((style & ~BS_TYPEMASK) | type)), TRUE);
        break;
    }
    case BN_CLICKED:
    // BS_NOTIFY turns a double click's second press into BN_DBLCLK.
    case BN_DBLCLK:
        if (std::strcmp(it->second->name, "cmdcalcola") == 0)
            onClick();
        break;
    }
}

void Form1::onClick()
{
    // The failure is the user's to read; it must not travel up through the
    // system's dispatch of the click. Whatever showed it, the user then
    // corrects the field it is about, which takes the focus.
    try {
        ui::calculate(*this);
    } catch (const CalcFailure &failure) {
        m_report(m_window, failure);
        focusField(failure.field());
    }
}

void Form1::focusField(const std::string &name)
{
    const Child *field = find(name.c_str());
    if (!field || field->row->kind != ControlKind::TextField || !IsWindow(field->window))
        return;
    // Noted first: focusing may activate the window, which restores this.
    m_lastFocus = field->window;
    SetFocus(field->window);
    SendMessageW(field->window, EM_SETSEL, 0, -1);
}

void Form1::onContextMenu(HWND target, LPARAM lParam)
{
    const Child *display = nullptr;
    for (const auto &[name, child] : m_children)
        if (child.row->look == Look::ResultDisplay)
            display = &child;
    if (!display)
        return;
    // The result's menu for a right click on it, and for the keyboard where
    // no field has a menu of its own to show: on the button or the window.
    const bool fromKeyboard = GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1;
    if (target != display->window && !(fromKeyboard && (target == m_window || IsChild(m_window, target))))
        return;
    showCopyMenu(m_window, contextMenuPoint(display->window, lParam),
                 windowText(display->window));
}

void Form1::onPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    // Plain 1-pixel rules in the text colour, as the Qt build's plain frames.
    const int thickness = std::max(1, scaledPixels(1, m_dpi));
    for (const LineRow &line : form1Description().lines) {
        const RECT r = {twipsToPixels(std::min(line.x1, line.x2), m_dpi),
                        twipsToPixels(std::min(line.y1, line.y2), m_dpi),
                        twipsToPixels(std::max(line.x1, line.x2), m_dpi) + thickness,
                        twipsToPixels(std::max(line.y1, line.y2), m_dpi) + thickness};
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    EndPaint(m_window, &paint);
}

LRESULT Form1::onDrawItem(const DRAWITEMSTRUCT &item)
{
    const auto it = m_byId.find(int(item.CtlID));
    if (it == m_byId.end())
        return FALSE;
    if (it->second->kind == ControlKind::PictureBox)
        drawPicture(item);
    else if (it->second->look == Look::ResultDisplay)
        drawResult(item);
    return TRUE;
}

LRESULT Form1::onControlColour(HDC dc, HWND control)
{
    const Child *display = nullptr;
    for (const auto &[name, child] : m_children)
        if (child.window == control && child.row->look == Look::ResultDisplay)
            display = &child;
    if (!display)
        return DefWindowProcW(m_window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

void Form1::drawPicture(const DRAWITEMSTRUCT &item)
{
    // The box shows the window's background where the picture is transparent
    // or does not reach; the picture, at its natural size from the top-left
    // corner, is clipped to the box.
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const int saved = SaveDC(item.hDC);
    IntersectClipRect(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right,
                      item.rcItem.bottom);
    m_picture.draw(item.hDC, item.rcItem.left, item.rcItem.top, m_dpi);
    RestoreDC(item.hDC, saved);
}

void Form1::drawResult(const DRAWITEMSTRUCT &item)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
    const std::wstring text = windowText(item.hwndItem);
    RECT r = item.rcItem;
    InflateRect(&r, -scaledPixels(kResultInsetX, m_dpi), -scaledPixels(kResultInsetY, m_dpi));
    const int saved = SaveDC(item.hDC);
    SelectObject(item.hDC, m_resultFont.get());
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, text.c_str(), int(text.size()), &r,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(item.hDC, saved);
}

void Form1::onDpiChanged(UINT dpi, const RECT &suggested)
{
    m_dpi = dpi;
    makeFonts();
    layOut();
    setIcons(m_module);
    // The suggested rectangle keeps the window where the user dragged it and
    // keeps it from bouncing between monitors of different DPI.
    SetWindowPos(m_window, nullptr, suggested.left, suggested.top, width(suggested),
                 height(suggested), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::onActivate(WPARAM wParam)
{
    // Like a dialog: focus goes back to the control that had it.
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_window, focus))
            m_lastFocus = focus;
    } else if (!HIWORD(wParam) && m_lastFocus) { // not while minimised
        SetFocus(m_lastFocus);
    }
}

} // namespace ui
