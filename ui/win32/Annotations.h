// What the window tells screen readers beyond what its standard controls
// tell of themselves: properties given to the system's accessible objects
// of a control by oleacc's dynamic annotation (IAccPropServices), which both
// MSAA and UI Automation clients read. COM is set up only when the first
// property is set, never at start-up: VARDOSA.exe imports no COM DLL, and
// loads ole32 then.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace ui::win32 {

// UI Automation's LiveSetting property as an annotation takes it
// (LiveSetting_Property_GUID of the Windows SDK's uiautomationcoreapi.h,
// which MinGW-w64's headers lack), and its value Polite: a reader says a
// change once it has finished what it is saying.
inline constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
inline constexpr LONG kLiveSettingPolite = 1;

class Annotations
{
public:
    // Makes the services, handing over a reference to them; null when there
    // are none.
    using Services = std::function<IAccPropServices *()>;

    // The system's services, made through COM on the calling thread, which
    // must be the windows' own, when the first property is set.
    Annotations() = default;
    // Services of the caller's (tests record what is set).
    explicit Annotations(Services make) : m_make(std::move(make)) {}
    ~Annotations() { release(); }
    Annotations(const Annotations &) = delete;
    Annotations &operator=(const Annotations &) = delete;

    // The property of `window`'s client object. False when it could not be
    // set: no COM, no services, or services that refuse it (Wine's are
    // stubs); the window does without.
    bool set(HWND window, const MSAAPROPID &property, LONG value);
    bool set(HWND window, const MSAAPROPID &property, std::wstring_view text);

    // Takes every property set off its window, which must still exist, and
    // lets the services and COM go; no property is set after.
    void release() noexcept;

private:
    IAccPropServices *services();
    void remember(HWND window, const MSAAPROPID &property);

    Services m_make;
    bool m_made = false;
    bool m_comStarted = false;
    IAccPropServices *m_services = nullptr;
    std::vector<std::pair<HWND, MSAAPROPID>> m_set;
};

} // namespace ui::win32
