#include "ui/AlbumManager.h"

#include <QApplication>

#include "platform/freedesktop/qt/QtPluginFolders.h"
#include "platform/freedesktop/qt/QtTermination.h"
#include "platform/freedesktop/qt/QtWindowRequests.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/MessageBoxIcons.h"
#include "ui/qt/ProgramIcon.h"
#include "ui/qt/ProgramLook.h"

namespace hinatamado {

int RunAlbumManager(int argc, char** argv) {
    // Plug-ins only from Qt's own folders, never from beside the executable.
    platform::freedesktop::KeepQtPluginsInQtsOwnFolders();
    QApplication app(argc, argv);
    platform::freedesktop::KeepQtPluginsInQtsOwnFoldersWithApplication();
    const ProgramLook look;
    QApplication::setStyle(new CrispMessageIconsStyle);
    QApplication::setWindowIcon(ProgramIcon());
    // The window as the menu entry names it, so that a Wayland compositor
    // shows the entry's name and icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("hinatamado"));
    DeskTopBMPWindow window;
    // A session without a session manager ends its programs with SIGTERM:
    // the window stores then as at the end of a session, asking nothing, and
    // the program ends as by 終了, even from inside one of its dialogs.
    platform::freedesktop::TerminationRequests termination([&window] {
        window.behaviour().SessionEnding();
        window.behaviour().EndProgram();
    });
    window.show();
    // A later start of the program brings this window forward and ends.
    platform::freedesktop::AnswerWindowRequests(window);
    return app.exec();
}

}  // namespace hinatamado
