#include <cstdio>
#include <cwchar>
#include <utility>
#include <vector>

#include "platform/NativeFacilities.h"
#include "platform/win32/Com.h"
#include "platform/win32/ComReference.h"
#include "platform/win32/PictureDecoding.h"
#include "platform/win32/UprightCopy.h"
#include "platform/win32/WideText.h"

// After the program's headers: the system's macros (MB_OK, AD_APPLY_ALL,
// CSIDL_STARTUP) would rewrite the constants declared there.
#include <windows.h>
#include <objbase.h>
#include <wininet.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace hinatamado::platform::win32 {
namespace {

// The shell's own identities of the Active Desktop object.
const CLSID kActiveDesktopClass = {0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
const IID kActiveDesktopInterface = {0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
// And of the desktop wallpaper object (Windows 8 and later).
const CLSID kDesktopWallpaperClass = {0xC2CF3110, 0x460E, 0x4FC1, {0xB9, 0xD0, 0x8A, 0x1C, 0x0C, 0x9C, 0xC4, 0xBD}};
const IID kDesktopWallpaperInterface = {0xB92B56A9, 0x8B55, 0x4E14, {0x9A, 0x89, 0x01, 0x99, 0xBB, 0xB6, 0xF9, 0x3B}};

// The form of a picture's path that the wallpaper takes. The parameter
// holds fewer than MAX_PATH characters and silently keeps only the start of
// a longer path, which names no file. A longer path goes as its short form
// when the volume keeps one; otherwise it is refused.
Status WallpaperForm(const std::string& path, std::wstring& form) {
    form = Wide(path);
    if (form.size() < MAX_PATH) return Status::Ok();
    // Only the long-path form of a name reaches past MAX_PATH.
    std::wstring longName = form;
    if (longName.rfind(L"\\\\?\\", 0) != 0)
        longName = longName.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + longName.substr(2) : L"\\\\?\\" + longName;
    std::wstring shortName = ShortPathForm(longName);
    if (shortName.rfind(L"\\\\?\\UNC\\", 0) == 0)
        shortName = L"\\\\" + shortName.substr(8);
    else if (shortName.rfind(L"\\\\?\\", 0) == 0)
        shortName = shortName.substr(4);
    if (shortName.empty() || shortName.size() >= MAX_PATH)
        return Status::Failure("パスが長すぎるため壁紙にできません (" + std::to_string(form.size()) +
                               " 文字。Windows の壁紙は " + std::to_string(MAX_PATH - 1) + " 文字まで): " + path);
    form = std::move(shortName);
    return Status::Ok();
}

// The wallpaper parameter, stored in the user's profile as Windows' own
// settings store it (a choice for this logon alone is gone at the next one)
// and broadcast. Read back, so that a path the system cut is never reported
// as applied.
Status SetWallpaperParameter(const std::string& picture) {
    std::string path;
    if (Status copied = PathForWallpaper(picture, path); !copied) return copied;
    std::wstring form;
    if (Status formed = WallpaperForm(path, form); !formed) return formed;
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, form.data(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE))
        return Status::Failure(ErrorText(path, GetLastError()));
    wchar_t now[MAX_PATH + 1] = {};
    if (SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0)) {
        size_t length = wcslen(now);
        if (length > 0 && length < form.size() &&
            CompareStringOrdinal(now, static_cast<int>(length), form.c_str(), static_cast<int>(length), TRUE) == CSTR_EQUAL)
            return Status::Failure("Windows が壁紙のパスを途中で切りました: " + path);
    }
    return Status::Ok();
}

// The object that does not implement a method (E_NOTIMPL: Wine's, or a
// shell without Active Desktop) cannot switch components on nor apply a
// picture. Asking the user to switch on what cannot be switched on would be
// a question without an answer, so such an object reads as enabled; its
// picture goes to the wallpaper parameter instead, which takes JPEG, GIF and
// PNG files since Windows 8.
class Win32ActiveDesktop final : public ActiveDesktop {
public:
    explicit Win32ActiveDesktop(IActiveDesktop* desktop) : desktop_(desktop) {}
    ~Win32ActiveDesktop() override { desktop_->Release(); }

    Status ApplyChanges(uint32_t flags) override {
        if (!refusal_.ok()) return std::exchange(refusal_, Status::Ok());
        HRESULT result = desktop_->ApplyChanges(flags);
        if (result == E_NOTIMPL) return pendingWallpaper_.empty() ? Status::Ok() : SetWallpaperParameter(pendingWallpaper_);
        pendingWallpaper_.clear();
        return SUCCEEDED(result) ? Status::Ok() : ComFailure("IActiveDesktop::ApplyChanges", result);
    }

    // A refused path is also the outcome of the next ApplyChanges, which
    // applies it: the caller may not look at this one's.
    Status SetWallpaper(const std::string& picture, uint32_t reserved) override {
        std::string path;
        Status formed = PathForWallpaper(picture, path);
        std::wstring form;
        if (formed) formed = WallpaperForm(path, form);
        if (!formed) {
            refusal_ = formed;
            return formed;
        }
        HRESULT result = desktop_->SetWallpaper(form.c_str(), reserved);
        if (result == E_NOTIMPL || SUCCEEDED(result)) pendingWallpaper_ = path;
        return SUCCEEDED(result) || result == E_NOTIMPL ? Status::Ok() : ComFailure("IActiveDesktop::SetWallpaper", result);
    }

    Status GetDesktopItemOptions(ComponentsOpt& options, uint32_t reserved) override {
        COMPONENTSOPT native{};
        native.dwSize = sizeof native;
        native.fEnableComponents = options.fEnableComponents;
        native.fActiveDesktop = options.fActiveDesktop;
        HRESULT result = desktop_->GetDesktopItemOptions(&native, reserved);
        if (result == E_NOTIMPL) {
            options.fEnableComponents = 1;
            return Status::Ok();
        }
        if (FAILED(result)) return ComFailure("IActiveDesktop::GetDesktopItemOptions", result);
        options.fEnableComponents = native.fEnableComponents;
        options.fActiveDesktop = native.fActiveDesktop;
        return Status::Ok();
    }

    Status SetDesktopItemOptions(const ComponentsOpt& options, uint32_t reserved) override {
        COMPONENTSOPT native{};
        native.dwSize = sizeof native;
        native.fEnableComponents = options.fEnableComponents;
        native.fActiveDesktop = options.fActiveDesktop;
        HRESULT result = desktop_->SetDesktopItemOptions(&native, reserved);
        return SUCCEEDED(result) ? Status::Ok() : ComFailure("IActiveDesktop::SetDesktopItemOptions", result);
    }

private:
    IActiveDesktop* desktop_;
    std::string pendingWallpaper_;
    Status refusal_ = Status::Ok();
};

// A picture for each monitor through the shell's desktop wallpaper object,
// which stores each in the user's profile as it sets it, in the position the
// user chose. It shows each picture as it is set: the pictures are only
// checked and kept until Apply, so that one refused picture leaves every
// monitor as it was; a monitor the object refuses is given its picture back.
class Win32DesktopWallpaper final : public DesktopWallpaper {
public:
    struct Monitor {
        std::wstring id;
        MonitorRect rect;
        std::wstring picture;  // the form handed over, empty until one is set
    };

    Win32DesktopWallpaper(ComReference<IDesktopWallpaper> wallpaper, std::vector<Monitor> monitors)
        : wallpaper_(std::move(wallpaper)), monitors_(std::move(monitors)) {}

    Status GetMonitorDevicePathCount(uint32_t& count) override {
        count = static_cast<uint32_t>(monitors_.size());
        return Status::Ok();
    }
    Status GetMonitorDevicePathAt(uint32_t index, std::string& monitorId) override {
        if (index >= monitors_.size()) return Status::Failure("no such monitor");
        monitorId = Utf8(monitors_[index].id);
        return Status::Ok();
    }
    Status GetMonitorRECT(const std::string& monitorId, MonitorRect& rect) override {
        Monitor* monitor = Find(monitorId);
        if (!monitor) return Status::Failure(monitorId + ": no such monitor");
        rect = monitor->rect;
        return Status::Ok();
    }
    // The picture passes the same checks as the one for every monitor.
    Status SetWallpaper(const std::string& monitorId, const std::string& picture) override {
        Monitor* monitor = Find(monitorId);
        Status checked = monitor ? Status::Ok() : Status::Failure(monitorId + ": no such monitor");
        std::string path;
        std::wstring form;
        if (checked) checked = PathForWallpaper(picture, path);
        if (checked) checked = WallpaperForm(path, form);
        if (!checked) {
            if (refusal_.ok()) refusal_ = checked;
            return checked;
        }
        monitor->picture = std::move(form);
        return Status::Ok();
    }
    Status Apply() override {
        // Each change stands alone: what was kept goes whatever comes of it.
        std::vector<std::pair<const Monitor*, std::wstring>> given;
        for (Monitor& monitor : monitors_)
            if (!monitor.picture.empty()) given.emplace_back(&monitor, std::exchange(monitor.picture, {}));
        if (!refusal_.ok()) return std::exchange(refusal_, Status::Ok());
        std::vector<std::pair<const Monitor*, std::wstring>> before;
        for (const auto& [monitor, picture] : given) {
            wchar_t* previous = nullptr;
            if (FAILED(wallpaper_->GetWallpaper(monitor->id.c_str(), &previous))) previous = nullptr;
            const std::wstring was = previous ? previous : L"";
            CoTaskMemFree(previous);
            const HRESULT result = wallpaper_->SetWallpaper(monitor->id.c_str(), picture.c_str());
            if (SUCCEEDED(result)) {
                before.emplace_back(monitor, was);
                continue;
            }
            for (const auto& [changed, itsPicture] : before)
                if (!itsPicture.empty()) wallpaper_->SetWallpaper(changed->id.c_str(), itsPicture.c_str());
            const Status failed = ComFailure("IDesktopWallpaper::SetWallpaper", result);
            return Status::Failure(failed.message() + ": " + Utf8(picture) + " on " + Utf8(monitor->id));
        }
        return Status::Ok();
    }

private:
    Monitor* Find(const std::string& monitorId) {
        const std::wstring id = Wide(monitorId);
        for (Monitor& monitor : monitors_)
            if (monitor.id == id) return &monitor;
        return nullptr;
    }

    ComReference<IDesktopWallpaper> wallpaper_;
    std::vector<Monitor> monitors_;
    Status refusal_ = Status::Ok();
};

// The object's attached monitors; it also names a detached monitor that
// still has a picture of its own, and shows nothing there.
Status AttachedMonitors(IDesktopWallpaper* wallpaper, std::vector<Win32DesktopWallpaper::Monitor>& monitors) {
    UINT count = 0;
    if (HRESULT result = wallpaper->GetMonitorDevicePathCount(&count); FAILED(result))
        return ComFailure("IDesktopWallpaper::GetMonitorDevicePathCount", result);
    for (UINT index = 0; index < count; ++index) {
        wchar_t* id = nullptr;
        if (HRESULT result = wallpaper->GetMonitorDevicePathAt(index, &id); FAILED(result) || !id) {
            CoTaskMemFree(id);
            return ComFailure("IDesktopWallpaper::GetMonitorDevicePathAt", FAILED(result) ? result : E_POINTER);
        }
        Win32DesktopWallpaper::Monitor monitor{id, {}, {}};
        CoTaskMemFree(id);
        RECT rect{};
        if (wallpaper->GetMonitorRECT(monitor.id.c_str(), &rect) != S_OK || rect.right <= rect.left ||
            rect.bottom <= rect.top)
            continue;
        monitor.rect = {rect.left, rect.top, rect.right, rect.bottom};
        monitors.push_back(std::move(monitor));
    }
    if (monitors.empty()) return Status::Failure("IDesktopWallpaper: no monitor is attached");
    return Status::Ok();
}

class Win32Desktop final : public Desktop {
public:
    bool UprightPictureSize(const std::string& path, int& width, int& height) override {
        return UprightSizeOf(Wide(path), width, height);
    }
    Status SetWallpaperBitmap(const std::string& path) override { return SetWallpaperParameter(path); }

    std::unique_ptr<ActiveDesktop> CreateActiveDesktop(Status& status) override {
        EnsureComApartment();
        IActiveDesktop* desktop = nullptr;
        HRESULT result = CoCreateInstance(kActiveDesktopClass, nullptr, CLSCTX_INPROC_SERVER, kActiveDesktopInterface,
                                          reinterpret_cast<void**>(&desktop));
        if (FAILED(result) || !desktop) {
            status = ComFailure("CoCreateInstance(ActiveDesktop)", result);
            return nullptr;
        }
        status = Status::Ok();
        return std::make_unique<Win32ActiveDesktop>(desktop);
    }

    // Created and released within one change, on the calling thread's
    // single-threaded apartment as the Active Desktop object is. Missing
    // before Windows 8 and under Wine: then one picture for every monitor.
    std::unique_ptr<DesktopWallpaper> CreateDesktopWallpaper(Status& status) override {
        EnsureComApartment();
        ComReference<IDesktopWallpaper> wallpaper;
        HRESULT result = CoCreateInstance(kDesktopWallpaperClass, nullptr, CLSCTX_ALL, kDesktopWallpaperInterface,
                                          wallpaper.OutVoid());
        if (FAILED(result) || !wallpaper) {
            status = ComFailure("CoCreateInstance(DesktopWallpaper)", FAILED(result) ? result : E_NOINTERFACE);
            return nullptr;
        }
        std::vector<Win32DesktopWallpaper::Monitor> monitors;
        status = AttachedMonitors(wallpaper.Get(), monitors);
        if (!status) return nullptr;
        return std::make_unique<Win32DesktopWallpaper>(std::move(wallpaper), std::move(monitors));
    }

    std::string BackgroundColour() override {
        COLORREF colour = GetSysColor(COLOR_BACKGROUND);
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
        return text;
    }
};

}  // namespace
}  // namespace hinatamado::platform::win32

namespace hinatamado::platform {
std::unique_ptr<Desktop> CreateNativeDesktop() { return std::make_unique<win32::Win32Desktop>(); }
}  // namespace hinatamado::platform
