#include "Annotations.h"

#include <algorithm>
#include <string>

namespace ui::win32 {

namespace {

// COM's three functions, from ole32 loaded when first asked for, once per
// process and kept; all null when it cannot be loaded.
struct Com
{
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoCreateInstance) create = nullptr;
    decltype(&CoUninitialize) uninitialize = nullptr;
};

template <typename Function>
Function procedure(HMODULE module, const char *name)
{
    // Through void (*)(): GetProcAddress's type is no function's own.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const Com &com()
{
    static const Com loaded = [] {
        // From the system's folder only, not from beside the program.
        HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!ole32)
            return Com{};
        const Com found = {procedure<decltype(&CoInitializeEx)>(ole32, "CoInitializeEx"),
                           procedure<decltype(&CoCreateInstance)>(ole32, "CoCreateInstance"),
                           procedure<decltype(&CoUninitialize)>(ole32, "CoUninitialize")};
        return found.initialize && found.create && found.uninitialize ? found : Com{};
    }();
    return loaded;
}

} // namespace

IAccPropServices *Annotations::services()
{
    if (std::exchange(m_made, true))
        return m_services;
    if (m_make) {
        m_services = m_make();
        return m_services;
    }
    const Com &c = com();
    if (!c.initialize)
        return nullptr;
    // A thread already in the multithreaded apartment (RPC_E_CHANGED_MODE)
    // creates the services all the same, but is not this one's to leave.
    const HRESULT started = c.initialize(nullptr, COINIT_APARTMENTTHREADED);
    m_comStarted = SUCCEEDED(started);
    if (FAILED(started) && started != RPC_E_CHANGED_MODE)
        return nullptr;
    void *made = nullptr;
    if (FAILED(c.create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                        &made))) {
        release();
        return nullptr;
    }
    m_services = static_cast<IAccPropServices *>(made);
    return m_services;
}

void Annotations::remember(HWND window, const MSAAPROPID &property)
{
    const std::pair<HWND, MSAAPROPID> set(window, property);
    if (std::find(m_set.begin(), m_set.end(), set) == m_set.end())
        m_set.push_back(set);
}

bool Annotations::set(HWND window, const MSAAPROPID &property, LONG value)
{
    IAccPropServices *s = services();
    VARIANT v = {};
    v.vt = VT_I4;
    v.lVal = value;
    if (!s || FAILED(s->SetHwndProp(window, DWORD(OBJID_CLIENT), CHILDID_SELF, property, v)))
        return false;
    remember(window, property);
    return true;
}

bool Annotations::set(HWND window, const MSAAPROPID &property, std::wstring_view text)
{
    IAccPropServices *s = services();
    const std::wstring terminated(text);
    if (!s
        || FAILED(s->SetHwndPropStr(window, DWORD(OBJID_CLIENT), CHILDID_SELF, property,
                                    terminated.c_str())))
        return false;
    remember(window, property);
    return true;
}

void Annotations::release() noexcept
{
    m_made = true;
    if (m_services) {
        for (const auto &[window, property] : m_set)
            m_services->ClearHwndProps(window, DWORD(OBJID_CLIENT), CHILDID_SELF, &property, 1);
        m_set.clear();
        std::exchange(m_services, nullptr)->Release();
    }
    if (std::exchange(m_comStarted, false))
        com().uninitialize();
}

} // namespace ui::win32
