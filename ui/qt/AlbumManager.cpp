#include "ui/AlbumManager.h"

#include <QApplication>

#include "ui/qt/DeskTopBMPWindow.h"

namespace hinatamado {

int RunAlbumManager(int argc, char** argv) {
    QApplication app(argc, argv);
    DeskTopBMPWindow window;
    window.show();
    return app.exec();
}

}  // namespace hinatamado
