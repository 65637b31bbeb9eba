// Placeholder window until the album manager lands.
#include "ui/AlbumManager.h"

#include <QApplication>
#include <QWidget>

namespace hinatamado {

int RunAlbumManager(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("ひなたまど 壁紙設定"));
    window.show();
    return app.exec();
}

}  // namespace hinatamado
