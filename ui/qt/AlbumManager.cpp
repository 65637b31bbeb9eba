#include "ui/AlbumManager.h"

#include <QApplication>

#include "ui/qt/DeskTopBMP.h"

namespace hinatamado {

int RunAlbumManager(int argc, char** argv) {
    QApplication app(argc, argv);
    DeskTopBMP window;
    window.show();
    return app.exec();
}

}  // namespace hinatamado
