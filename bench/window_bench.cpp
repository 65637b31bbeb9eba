// The album manager window with a large album: opening an album of 10,000
// pictures, storing it after one change, and previewing a 50-megapixel JPEG.
// Runs on the offscreen platform in private HOME and XDG folders:
//   build/bench/window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <string>

#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "ui/qt/DeskTopBMPWindow.h"

namespace {

constexpr int kAlbumSize = 10000;

QTemporaryDir* work = nullptr;

std::string WorkPath(const char* name) { return work->filePath(QString::fromLatin1(name)).toStdString(); }

// An album "標準" of kAlbumSize pictures, every tenth with a schedule.
void WriteLargeAlbum() {
    std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
    for (int i = 1; i <= kAlbumSize; ++i) {
        text += std::to_string(i) + "=/home/user/Pictures/wallpapers/2024/picture-" + std::to_string(i) + ".jpg";
        if (i % 10 == 0) text += "<<12/24,9-17,0/1/1/1/1/1/0";
        text += "\n";
    }
    QFile file(QString::fromStdString(hinatamado::IniFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(text.data(), static_cast<qint64>(text.size()));
}

void BM_OpenAlbumOf10000Pictures(benchmark::State& state) {
    WriteLargeAlbum();
    for (auto _ : state) {
        hinatamado::DeskTopBMPWindow window;
        benchmark::DoNotOptimize(window.List1->count());
        if (window.List1->count() != kAlbumSize) state.SkipWithError("album not loaded");
    }
}
BENCHMARK(BM_OpenAlbumOf10000Pictures)->Unit(benchmark::kMillisecond);

void BM_StoreAlbumOf10000PicturesAfterOneChange(benchmark::State& state) {
    WriteLargeAlbum();
    hinatamado::DeskTopBMPWindow window;
    for (auto _ : state) {
        window.behaviour().AddPicture("/home/user/Pictures/new.png");
        if (!window.behaviour().SaveAlbum()) state.SkipWithError("store failed");
    }
    state.counters["rows"] = static_cast<double>(window.behaviour().Rows().size());
}
BENCHMARK(BM_StoreAlbumOf10000PicturesAfterOneChange)->Unit(benchmark::kMillisecond);

// Selecting the row of a 50-megapixel JPEG with the preview on.
void BM_PreviewOf50MegapixelJpeg(benchmark::State& state) {
    const std::string path = WorkPath("huge.jpg");
    if (!QFile::exists(QString::fromStdString(path))) {
        QImage picture(8660, 5774, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(60, 140, 220));
        painter.fillRect(QRect(0, 3000, 8660, 2774), QColor(90, 120, 60));
        painter.end();
        if (!picture.save(QString::fromStdString(path), "JPG", 90)) {
            state.SkipWithError("cannot write the JPEG");
            return;
        }
    }
    QFile file(QString::fromStdString(hinatamado::IniFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/nothing.png\n2=" + path + "\n").c_str());
    file.close();
    hinatamado::DeskTopBMPWindow window;
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;  // alternate so every selection is a change
        window.List1->setCurrentRow(row);
        // The preview is decoded away from the window: the time is until it shows.
        while (window.Decoding()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (window.Image1->pixmap().isNull()) state.SkipWithError("no preview");
}
BENCHMARK(BM_PreviewOf50MegapixelJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    work = &folder;
    for (const char* name : {"config", "runtime"}) {
        QDir(folder.path()).mkdir(QString::fromLatin1(name));
        QFile::setPermissions(folder.filePath(QString::fromLatin1(name)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", folder.filePath(QStringLiteral("runtime")).toLocal8Bit());
    hinatamado::IniFile = WorkPath("QOVA.ini");

    QApplication app(argc, argv);
    auto native = hinatamado::platform::CreateNativePlatform();
    hinatamado::platform::Install(native.get());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
