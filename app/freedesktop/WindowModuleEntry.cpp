// The window module's one entry: the windows and the toolkit facilities.
#include "platform/freedesktop/qt/QtFacilities.h"
#include "platform/freedesktop/module/WindowModule.h"
#include "platform/freedesktop/qt/QtPluginFolders.h"
#include "ui/AlbumManager.h"

extern "C" __attribute__((visibility("default"))) const hinatamado::platform::freedesktop::WindowModule*
hinatamado_window_module() {
    using namespace hinatamado::platform::freedesktop;
    // Before any of the module's calls asks Qt for a plug-in (a picture
    // reader among them).
    static const bool pluginsKept = (KeepQtPluginsInQtsOwnFolders(), true);
    (void)pluginsKept;
    static const WindowModule module{&hinatamado::RunAlbumManager, &CreateQtDialogs, &CreateQtPreferences,
                                     &OpenQtPicture};
    return &module;
}
