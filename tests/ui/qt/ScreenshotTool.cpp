// Renders the documentation screenshots of the album manager window, the
// schedule dialog and the album list editor into the folder given as the
// only argument. Run under a real X server (scripts/screenshots.sh).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "ui/qt/DeskTopBMPWindow.h"
#include "ui/qt/GroupEditDialog.h"
#include "ui/qt/PicSetDialog.h"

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

bool Save(QWidget& widget, const QString& path) {
    widget.show();
    widget.raise();
    widget.activateWindow();
    QApplication::processEvents();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const bool saved = widget.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    if (!work.isValid()) return 1;
    QDir(work.path()).mkpath(QStringLiteral("Pictures"));
    const QString pictures = work.filePath(QStringLiteral("Pictures"));
    const QString names[] = {QStringLiteral("夕焼けの丘.png"), QStringLiteral("夏の海.png"), QStringLiteral("桜並木.jpg"),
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
    ok &= Save(window, output.filePath(QStringLiteral("main-window.png")));

    hinatamado::PicSet scheduleBehaviour("12/24,9-17,0/1/1/1/1/1/2");
    hinatamado::PicSetDialog schedule(scheduleBehaviour, &window);
    ok &= Save(schedule, output.filePath(QStringLiteral("schedule-dialog.png")));
    schedule.hide();

    hinatamado::GroupEdit editorBehaviour;
    hinatamado::GroupEditDialog editor(editorBehaviour, &window);
    editor.List1->setCurrentRow(1);
    ok &= Save(editor, output.filePath(QStringLiteral("album-editor.png")));
    hinatamado::platform::Install(nullptr);
    return ok ? 0 : 1;
}
