// Renders the documentation screenshots of the album manager window, the
// schedule dialog, the album list editor, the クリア box and the file dialog
// into the folder given as the first argument, their names ending in the
// second (e.g. "-200"). Run under a real X server with a window manager
// (scripts/screenshots.sh): each window is taken with its frame.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/GroupEditDialog.h"
#include "ui/qt/MessageBoxIcons.h"
#include "ui/qt/PicSetDialog.h"
#include "ui/qt/ProgramLook.h"

namespace {

// A sunny sample picture, so the preview has something to show.
void DrawSample(const QString& path, QColor sky, QColor ground) {
    QImage picture(800, 600, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient air(0, 0, 0, 600);
    air.setColorAt(0, sky);
    air.setColorAt(1, sky.lighter(160));
    painter.fillRect(picture.rect(), air);
    QRadialGradient sun(560, 180, 110);
    sun.setColorAt(0, QColor(255, 244, 200));
    sun.setColorAt(0.6, QColor(255, 200, 80));
    sun.setColorAt(1, QColor(255, 200, 80, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(560, 180), 110, 110);
    painter.setBrush(ground);
    painter.drawEllipse(QRect(-200, 400, 1200, 500));
    painter.end();
    picture.save(path);
}

void Settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The window as the screen shows it, title bar and border included.
bool SaveFramed(QWidget& window, const QString& path) {
    const QRect frame = window.frameGeometry();
    const bool saved =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

bool Save(QWidget& widget, const QString& path) {
    widget.show();
    widget.raise();
    widget.activateWindow();
    // The first window waits for the window manager to frame and map it.
    for (int waited = 0; waited < 5000 && !(widget.windowHandle() && widget.windowHandle()->isExposed());
         waited += 20)
        Settle(20);
    Settle(600);
    return SaveFramed(widget, path);
}

// Runs `open`, which shows a modal dialog and waits in it; the dialog is
// taken once it has settled and then dismissed as cancelled.
bool SaveModal(const std::function<void()>& open, const QString& path) {
    bool saved = false;
    QTimer poll;
    int settled = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || ++settled < 30) return;
        poll.stop();
        saved = SaveFramed(*dialog, path);
        dialog->reject();
    });
    poll.start(20);
    open();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [NAME_SUFFIX]\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString suffix = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto named = [&](const char* name) { return output.filePath(QString::fromLatin1(name) + suffix + ".png"); };
    // As the program sets itself up (RunAlbumManager).
    QApplication::setStyle(new hinatamado::CrispMessageIconsStyle);
    const hinatamado::ProgramLook look;
    QTemporaryDir work;
    if (!work.isValid()) return 1;
    // A long path, as pictures sorted by year and trip end up with.
    const QString pictures = work.filePath(QStringLiteral("ピクチャ/旅の写真/二〇二六年 夏休み/北海道と東北地方"));
    QDir(work.path()).mkpath(pictures);
    QDir::setCurrent(pictures);  // where the file dialog opens
    const QString names[] = {QStringLiteral("美瑛の丘から見た夕焼けと雲.png"), QStringLiteral("夏の海.png"), QStringLiteral("桜並木.jpg"),
                             QStringLiteral("雪山.bmp")};
    const QColor skies[] = {QColor(240, 140, 90), QColor(60, 140, 220), QColor(235, 190, 210), QColor(150, 180, 210)};
    const QColor grounds[] = {QColor(90, 120, 60), QColor(30, 90, 160), QColor(120, 160, 90), QColor(245, 245, 250)};
    std::string album;
    for (int i = 0; i < 4; ++i) {
        const QString path = pictures + QLatin1Char('/') + names[i];
        DrawSample(path, skies[i], grounds[i]);
        album += std::to_string(i + 1) + "=" + path.toStdString() + (i == 1 ? "<<7/20,9-17," : "") + "\n";
    }
    hinatamado::IniFile = work.filePath(QStringLiteral("QOVA.ini")).toStdString();
    {
        QFile file(QString::fromStdString(hinatamado::IniFile));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(("[QOVA]\nGroups=標準,旅行,花\nSelect=1\n[旅行]\n" + album).c_str());
    }

    auto native = hinatamado::platform::CreateNativePlatform();
    hinatamado::platform::Install(native.get());
    bool ok = true;
    hinatamado::DeskTopBMPWindow window;
    window.List1->setCurrentRow(0);
    // The preview is decoded away from the window.
    while (window.Decoding()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ok &= Save(window, named("main-window"));
    ok &= SaveModal([&] { window.behaviour().ClearAlbum(); }, named("clear-box"));
    ok &= SaveModal([&] { window.behaviour().AddPictures(); }, named("file-dialog"));

    hinatamado::PicSet scheduleBehaviour("12/24,9-17,0/1/1/1/1/1/2");
    hinatamado::PicSetDialog schedule(scheduleBehaviour, &window);
    ok &= Save(schedule, named("schedule-dialog"));
    schedule.hide();

    hinatamado::GroupEdit editorBehaviour;
    hinatamado::GroupEditDialog editor(editorBehaviour, &window);
    editor.List1->setCurrentRow(1);
    ok &= Save(editor, named("album-editor"));
    hinatamado::platform::Install(nullptr);
    return ok ? 0 : 1;
}
