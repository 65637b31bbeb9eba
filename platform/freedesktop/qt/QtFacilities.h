#pragma once
// The facilities that need the window toolkit (Qt): the boxes and dialogs,
// the preference file and Qt's picture readers. They are the window
// module's; the program and the tests alike reach them through it
// (WindowModule.cpp).
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace hinatamado::platform::freedesktop {

std::unique_ptr<Dialogs> CreateQtDialogs();
std::unique_ptr<Preferences> CreateQtPreferences();
std::unique_ptr<WholePicture> OpenQtPicture(int fd, WholePictureFormat format, std::string& error);

}  // namespace hinatamado::platform::freedesktop
