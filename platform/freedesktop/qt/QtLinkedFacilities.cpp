// The toolkit facilities of a program that links the window toolkit in (the
// tests and tools built on the whole platform).
#include "platform/NativeFacilities.h"
#include "platform/freedesktop/qt/QtFacilities.h"

namespace hinatamado::platform {

std::unique_ptr<Dialogs> CreateNativeDialogs() { return freedesktop::CreateQtDialogs(); }
std::unique_ptr<Preferences> CreateNativePreferences() { return freedesktop::CreateQtPreferences(); }

namespace freedesktop {
std::unique_ptr<WholePicture> OpenWholePicture(int fd, WholePictureFormat format, std::string& error) {
    return OpenQtPicture(fd, format, error);
}
}  // namespace freedesktop

}  // namespace hinatamado::platform
