// A desktop wallpaper object that records each call, for the end-to-end
// tests: Wine registers no such class, so what the program asks of the one
// of Windows 8 and later can only be seen here. Registered in the test prefix
// under the shell's class identity. The log file is named by
// HINATAMADO_RECORDING_LOG; HINATAMADO_RECORDING_MONITORS names the monitors
// as `ID=left,top,right,bottom` or `ID=detached`, separated by `;`; a
// monitor named by HINATAMADO_RECORDING_REFUSED refuses its picture.
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

#include "RecordingLog.h"

namespace {

using hinatamado::testing::Environment;
using hinatamado::testing::Record;

const CLSID kDesktopWallpaperClass = {0xC2CF3110, 0x460E, 0x4FC1, {0xB9, 0xD0, 0x8A, 0x1C, 0x0C, 0x9C, 0xC4, 0xBD}};

// Live Recorder objects, for DllCanUnloadNow.
std::atomic<long> objects{0};

// One monitor as the environment describes it, together with the picture last accepted for it.
struct Monitor {
    std::wstring id;
    RECT rect{};
    // True only when four numbers were read for the rectangle.
    bool attached = false;
    std::wstring picture;
};

// Splits the setting at each semicolon and each entry at its last equals sign.
// "A=0,0,1920,1080;B=detached" gives A, attached with that rectangle, and B, detached with a
// rectangle of zeros. The order of the entries becomes the monitor index.
std::vector<Monitor> MonitorsOfEnvironment() {
    std::vector<Monitor> monitors;
    // Environment returns an empty text for a value of 1024 characters or more, so an overlong
    // list yields no monitors at all.
    const std::wstring text = Environment(L"HINATAMADO_RECORDING_MONITORS");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L';', at);
        // The last entry needs no semicolon. Its end is then the end of the text, and the step
        // past it ends the loop.
        if (end == std::wstring::npos) end = text.size();
        const std::wstring entry = text.substr(at, end - at);
        at = end + 1;
        // The search runs from the right, so an id may itself contain equals signs: "A=B=detached"
        // names the monitor "A=B".
        const size_t equals = entry.rfind(L'=');
        // Skips entries without an equals sign, among them the empty one between two semicolons.
        if (equals == std::wstring::npos) continue;
        Monitor monitor;
        monitor.id = entry.substr(0, equals);
        long sides[4] = {};
        // swscanf returns how many numbers it filled in: 4 for a full rectangle, 0 for "detached".
        monitor.attached = swscanf(entry.c_str() + equals + 1, L"%ld,%ld,%ld,%ld", &sides[0], &sides[1], &sides[2],
                                   &sides[3]) == 4;
        monitor.rect = {sides[0], sides[1], sides[2], sides[3]};
        monitors.push_back(monitor);
    }
    return monitors;
}

// Copies a text into COM task memory, which the caller of the interface frees with CoTaskMemFree.
// Returns null when the allocation fails.
wchar_t* TaskMemText(const std::wstring& text) {
    // One more character than the text holds, for the terminating zero that the copy below
    // includes.
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Makes a null argument printable in the log.
std::wstring Text(LPCWSTR text) { return text ? text : L"(null)"; }

// Plays a desktop with the monitors of the environment and remembers the picture given to each, so
// that GetWallpaper returns what SetWallpaper accepted. The memory is the object's own: a newly
// created one starts without pictures. Calls are logged before their arguments are checked, so
// refused ones appear as well.
class Recorder final : public IDesktopWallpaper {
public:
    // The monitor list is read once, here; a later change of the variable reaches only objects
    // created after it.
    Recorder() : monitors_(MonitorsOfEnvironment()) { ++objects; }
    ~Recorder() { --objects; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(IDesktopWallpaper))) {
            *ppv = static_cast<IDesktopWallpaper*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
    STDMETHODIMP_(ULONG) Release() override {
        // Kept in a local, as the member is gone after the deletion.
        long left = --references_;
        if (left == 0) {
            Record(L"Release");
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    STDMETHODIMP SetWallpaper(LPCWSTR id, LPCWSTR picture) override {
        Record(L"SetWallpaper " + Text(id) + L" " + Text(picture));
        Monitor* monitor = Find(id);
        // An unknown or null monitor id and a null picture get the same answer, and nothing is
        // stored.
        if (!monitor || !picture) return E_INVALIDARG;
        // The refusal is looked up at each call and comes before the assignment, so the monitor
        // keeps its earlier picture.
        if (monitor->id == Environment(L"HINATAMADO_RECORDING_REFUSED")) return E_ACCESSDENIED;
        monitor->picture = picture;
        return S_OK;
    }
    // A known monitor without a picture gives an empty text and S_OK; an unknown one gives null
    // and E_INVALIDARG.
    STDMETHODIMP GetWallpaper(LPCWSTR id, LPWSTR* picture) override {
        Record(L"GetWallpaper " + Text(id));
        Monitor* monitor = Find(id);
        *picture = monitor ? TaskMemText(monitor->picture) : nullptr;
        return monitor ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP GetMonitorDevicePathAt(UINT index, LPWSTR* id) override {
        Record(L"GetMonitorDevicePathAt " + std::to_wstring(index));
        *id = index < monitors_.size() ? TaskMemText(monitors_[index].id) : nullptr;
        // An index past the end and a failed allocation both leave null and are reported alike.
        return *id ? S_OK : E_INVALIDARG;
    }
    STDMETHODIMP GetMonitorDevicePathCount(UINT* count) override {
        Record(L"GetMonitorDevicePathCount");
        *count = static_cast<UINT>(monitors_.size());
        return S_OK;
    }
    STDMETHODIMP GetMonitorRECT(LPCWSTR id, RECT* rect) override {
        Record(L"GetMonitorRECT " + Text(id));
        Monitor* monitor = Find(id);
        if (!monitor) return E_INVALIDARG;
        *rect = monitor->rect;
        // A detached monitor answers S_FALSE with its rectangle filled in. SUCCEEDED accepts
        // S_FALSE too, so a caller has to compare with S_OK to tell the two apart.
        return monitor->attached ? S_OK : S_FALSE;
    }
    STDMETHODIMP SetBackgroundColor(COLORREF) override { return Unexpected(L"SetBackgroundColor"); }
    STDMETHODIMP GetBackgroundColor(COLORREF*) override { return Unexpected(L"GetBackgroundColor"); }
    STDMETHODIMP SetPosition(DESKTOP_WALLPAPER_POSITION) override { return Unexpected(L"SetPosition"); }
    STDMETHODIMP GetPosition(DESKTOP_WALLPAPER_POSITION*) override { return Unexpected(L"GetPosition"); }
    STDMETHODIMP SetSlideshow(IShellItemArray*) override { return Unexpected(L"SetSlideshow"); }
    STDMETHODIMP GetSlideshow(IShellItemArray**) override { return Unexpected(L"GetSlideshow"); }
    STDMETHODIMP SetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS, UINT) override {
        return Unexpected(L"SetSlideshowOptions");
    }
    STDMETHODIMP GetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS*, UINT*) override {
        return Unexpected(L"GetSlideshowOptions");
    }
    STDMETHODIMP AdvanceSlideshow(LPCWSTR, DESKTOP_SLIDESHOW_DIRECTION) override {
        return Unexpected(L"AdvanceSlideshow");
    }
    STDMETHODIMP GetStatus(DESKTOP_SLIDESHOW_STATE*) override { return Unexpected(L"GetStatus"); }
    STDMETHODIMP Enable(BOOL) override { return Unexpected(L"Enable"); }

private:
    // Logs the name and declines, without touching the output arguments.
    static HRESULT Unexpected(const wchar_t* name) {
        Record(std::wstring(L"unexpected ") + name);
        return E_NOTIMPL;
    }
    // Returns the first monitor with exactly this id, or null, also for a null id. The pointer
    // leads into monitors_, which keeps its size after construction, so it stays valid as long as
    // the object.
    Monitor* Find(LPCWSTR id) {
        for (Monitor& monitor : monitors_)
            if (id && monitor.id == id) return &monitor;
        return nullptr;
    }
    std::vector<Monitor> monitors_;
    // The first reference belongs to CreateInstance.
    std::atomic<long> references_{1};
};

// Static and never deleted, hence the constant reference counts and a QueryInterface that adds
// none.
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
        if (outer) return CLASS_E_NOAGGREGATION;
        Record(L"CreateInstance");
        auto* recorder = new Recorder();
        // On success the caller's reference is the one that remains after the Release below; on
        // failure that Release destroys the new object.
        HRESULT result = recorder->QueryInterface(riid, ppv);
        recorder->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    if (!IsEqualCLSID(clsid, kDesktopWallpaperClass)) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(riid, ppv);
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() { return objects == 0 ? S_OK : S_FALSE; }
