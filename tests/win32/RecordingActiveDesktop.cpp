// An Active Desktop object that records each call, for the tests: Wine's
// own object answers E_NOTIMPL to everything, so what the program asks of a
// working one can only be seen here. Registered per user in the test prefix
// under the shell's class identity. The log file is named by
// HINATAMADO_RECORDING_LOG; HINATAMADO_RECORDING_COMPONENTS is what
// GetDesktopItemOptions reports as fEnableComponents.
#include <windows.h>
#include <objbase.h>
#include <wininet.h>
#include <shlobj.h>

#include <atomic>
#include <string>

#include "RecordingLog.h"

namespace {

using hinatamado::testing::Environment;
using hinatamado::testing::Record;

// DllGetClassObject hands out the factory for this class id alone.
const CLSID kActiveDesktopClass = {0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
const IID kActiveDesktopInterface = {0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

// Counts the live Recorder objects. Their constructor and destructor change it and DllCanUnloadNow
// reads it; the factory is not counted.
std::atomic<long> objects{0};

// Each call on this object becomes one log line, written before the answer goes back, so the log
// keeps the order of the calls. Reference counting is the exception: QueryInterface and AddRef log
// nothing, and Release logs only when the last reference goes. Nothing the caller sets is stored.
class Recorder final : public IActiveDesktop {
public:
    Recorder() { ++objects; }
    ~Recorder() { --objects; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        // Just these two identities are answered. Any other gets a null pointer and E_NOINTERFACE,
        // and the count stays as it was.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kActiveDesktopInterface)) {
            *ppv = static_cast<IActiveDesktop*>(this);
            // COM gives the caller a reference of its own with each pointer returned, to be given
            // back through Release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    STDMETHODIMP_(ULONG) Release() override {
        // The new count is kept in a local because the member no longer exists once the object has
        // deleted itself.
        long left = --references_;
        if (left == 0) {
            // Logged once per object, at its end, so a log without this line shows a reference
            // still held.
            Record(L"Release");
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP ApplyChanges(DWORD flags) override {
        // The flags are logged as a decimal number: 1, 2 and 4 combined read "ApplyChanges 7".
        Record(L"ApplyChanges " + std::to_wstring(flags));
        return S_OK;
    }
    STDMETHODIMP SetWallpaper(PCWSTR path, DWORD reserved) override {
        // A null path is replaced by a word, since a std::wstring must not be built from a null
        // pointer.
        Record(L"SetWallpaper " + std::wstring(path ? path : L"(null)") + L" " + std::to_wstring(reserved));
        return S_OK;
    }
    STDMETHODIMP GetDesktopItemOptions(LPCOMPONENTSOPT options, DWORD reserved) override {
        // The size is logged as the caller filled it in and is not checked, so dwSize has to be
        // set before the call.
        Record(L"GetDesktopItemOptions size=" + std::to_wstring(options->dwSize) + L" " + std::to_wstring(reserved));
        // Only the exact text "1" turns this on; an unset variable, "0" or "true" gives 0. The
        // variable is read again at each call.
        options->fEnableComponents = Environment(L"HINATAMADO_RECORDING_COMPONENTS") == L"1";
        options->fActiveDesktop = 1;
        return S_OK;
    }
    STDMETHODIMP SetDesktopItemOptions(LPCCOMPONENTSOPT options, DWORD reserved) override {
        // The options are logged and then dropped: a later GetDesktopItemOptions still answers
        // from the environment.
        Record(L"SetDesktopItemOptions enable=" + std::to_wstring(options->fEnableComponents) +
               L" active=" + std::to_wstring(options->fActiveDesktop) + L" " + std::to_wstring(reserved));
        return S_OK;
    }

    STDMETHODIMP GetWallpaper(PWSTR, UINT, DWORD) override { return Unexpected(L"GetWallpaper"); }
    STDMETHODIMP GetWallpaperOptions(LPWALLPAPEROPT, DWORD) override { return Unexpected(L"GetWallpaperOptions"); }
    STDMETHODIMP SetWallpaperOptions(LPCWALLPAPEROPT, DWORD) override { return Unexpected(L"SetWallpaperOptions"); }
    STDMETHODIMP GetPattern(PWSTR, UINT, DWORD) override { return Unexpected(L"GetPattern"); }
    STDMETHODIMP SetPattern(PCWSTR, DWORD) override { return Unexpected(L"SetPattern"); }
    STDMETHODIMP AddDesktopItem(LPCCOMPONENT, DWORD) override { return Unexpected(L"AddDesktopItem"); }
    STDMETHODIMP AddDesktopItemWithUI(HWND, LPCOMPONENT, DWORD) override { return Unexpected(L"AddDesktopItemWithUI"); }
    STDMETHODIMP ModifyDesktopItem(LPCCOMPONENT, DWORD) override { return Unexpected(L"ModifyDesktopItem"); }
    STDMETHODIMP RemoveDesktopItem(LPCCOMPONENT, DWORD) override { return Unexpected(L"RemoveDesktopItem"); }
    STDMETHODIMP GetDesktopItemCount(int*, DWORD) override { return Unexpected(L"GetDesktopItemCount"); }
    STDMETHODIMP GetDesktopItem(int, LPCOMPONENT, DWORD) override { return Unexpected(L"GetDesktopItem"); }
    STDMETHODIMP GetDesktopItemByID(ULONG_PTR, LPCOMPONENT, DWORD) override { return Unexpected(L"GetDesktopItemByID"); }
    STDMETHODIMP GenerateDesktopItemHtml(PCWSTR, LPCOMPONENT, DWORD) override {
        return Unexpected(L"GenerateDesktopItemHtml");
    }
    STDMETHODIMP AddUrl(HWND, PCWSTR, LPCOMPONENT, DWORD) override { return Unexpected(L"AddUrl"); }
    STDMETHODIMP GetDesktopItemBySource(PCWSTR, LPCOMPONENT, DWORD) override {
        return Unexpected(L"GetDesktopItemBySource");
    }

private:
    // Shared ending of the methods the tests do not expect. The log gets a line such as
    // "unexpected GetPattern", and the caller's output arguments are left untouched.
    static HRESULT Unexpected(const wchar_t* name) {
        Record(std::wstring(L"unexpected ") + name);
        return E_NOTIMPL;
    }
    // Starts at 1, the reference that CreateInstance holds and gives back.
    std::atomic<long> references_{1};
};

// One static instance serves all requests, so its reference counting is a formality: AddRef and
// Release return fixed numbers and nothing is ever deleted.
class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        // Aggregation is refused before anything is logged, so such a request leaves no
        // "CreateInstance" line.
        if (outer) return CLASS_E_NOAGGREGATION;
        Record(L"CreateInstance");
        auto* recorder = new Recorder();
        // The count goes from 1 to 2 here and back to 1 at the Release below, which leaves the
        // caller the only owner. If the interface is refused it goes from 1 to 0, and that Release
        // deletes the object and logs "Release".
        HRESULT result = recorder->QueryInterface(riid, ppv);
        recorder->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!IsEqualCLSID(clsid, kActiveDesktopClass)) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(riid, ppv);
}

// S_FALSE keeps the DLL loaded while a Recorder lives, as its code is still needed for the calls
// to come.
extern "C" __declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() { return objects == 0 ? S_OK : S_FALSE; }
