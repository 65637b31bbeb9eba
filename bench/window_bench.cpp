// The album manager window with a large album: opening an album of 10,000
// and 100,000 pictures to the window's first paint, side by side with a
// minimal dialog holding such a list; storing it after one change; the
// preview of photo-like 12- and 50-megapixel JPEGs. Runs on the offscreen
// platform in private HOME and XDG folders:
//   build/bench/window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "PhotoLikePicture.h"
#include "core/SettingsFile.h"
#include "platform/NativeFacilities.h"
#include "ui/qt/DeskTopBMPWindow.h"

namespace {

constexpr int kAlbumSize = 10000;

QTemporaryDir* work = nullptr;

std::string WorkPath(const char* name) { return work->filePath(QString::fromLatin1(name)).toStdString(); }

std::string PicturePath(int i) {
    return "/home/user/Pictures/wallpapers/2024/picture-" + std::to_string(i) + ".jpg";
}

// An album "標準" of `size` pictures, every tenth with a schedule.
void WriteLargeAlbum(int size = kAlbumSize) {
    std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
    for (int i = 1; i <= size; ++i) {
        text += std::to_string(i) + "=" + PicturePath(i);
        if (i % 10 == 0) text += "<<12/24,9-17,0/1/1/1/1/1/0";
        text += "\n";
    }
    QFile file(QString::fromStdString(hinatamado::IniFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Notes the first paint of a widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* widget) { widget->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return false;
    }
};

// Shows `window` and runs the event loop until `list` has painted its rows
// (the paint itself done).
void ShowUntilPainted(QWidget* window, QWidget* list) {
    FirstPaint painted(list);
    window->show();
    while (!painted.seen) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// From nothing to the window's first paint of the album's rows: reading the
// settings, the window made, laid out and painted.
void BM_FirstPaintOfAlbum(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    WriteLargeAlbum(size);
    for (auto _ : state) {
        auto window = std::make_unique<hinatamado::DeskTopBMPWindow>();
        ShowUntilPainted(window.get(), window->List1->viewport());
        state.PauseTiming();
        if (window->List1->count() != size) state.SkipWithError("album not loaded");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintOfAlbum)->Arg(kAlbumSize)->Arg(10 * kAlbumSize)->Unit(benchmark::kMillisecond);

// What a Qt programmer would write for such a list: a dialog with one list
// widget filled with the rows' names at once, to its first paint; as it
// comes (0) and told that its rows are of one size (1).
void BM_FirstPaintOfMinimalDialogWithSuchAList(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool uniform = state.range(1) != 0;
    std::vector<std::string> names;
    for (int i = 1; i <= size; ++i) names.push_back("picture-" + std::to_string(i) + ".jpg");
    for (auto _ : state) {
        auto dialog = std::make_unique<QDialog>();
        auto* list = new QListWidget(dialog.get());
        list->setUniformItemSizes(uniform);
        (new QVBoxLayout(dialog.get()))->addWidget(list);
        QStringList rows;
        rows.reserve(size);
        for (const std::string& name : names) rows.append(QString::fromStdString(name));
        list->addItems(rows);
        ShowUntilPainted(dialog.get(), list->viewport());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaintOfMinimalDialogWithSuchAList)
    ->ArgsProduct({{kAlbumSize, 10 * kAlbumSize}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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

// A photo-like JPEG of width x height at quality 90 in the work folder,
// written once; "" when it cannot be written.
std::string PhotoJpeg(int width, int height) {
    const std::string path = WorkPath(("photo-" + std::to_string(width) + "x" + std::to_string(height) + ".jpg").c_str());
    if (QFile::exists(QString::fromStdString(path))) return path;
    QImage picture(width, height, QImage::Format_RGB32);
    hinatamado::bench::PaintPhotoLike(reinterpret_cast<uint32_t*>(picture.bits()), width, height,
                                      picture.bytesPerLine() / 4);
    return picture.save(QString::fromStdString(path), "JPG", 90) ? path : std::string();
}

// Choosing a row of a photo-like JPEG with the preview on, to the picture in
// the preview (whether it is decoded on the window's thread or not).
void BM_PreviewOfPhoto(benchmark::State& state) {
    const std::string path = PhotoJpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (path.empty()) {
        state.SkipWithError("cannot write the JPEG");
        return;
    }
    QFile file(QString::fromStdString(hinatamado::IniFile));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=" + path + "\n2=" + path + "\n").c_str());
    file.close();
    hinatamado::DeskTopBMPWindow window;
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;  // alternate so every selection is a change
        window.List1->setCurrentRow(row);
        // The preview is decoded away from the window: the time is until it shows.
        while (window.Decoding()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["file_MB"] = static_cast<double>(QFile(QString::fromStdString(path)).size()) / 1e6;
    state.counters["shown_w"] = window.Image1->width();
    state.counters["shown_h"] = window.Image1->height();
}
BENCHMARK(BM_PreviewOfPhoto)->Args({4000, 3000})->Args({8660, 5774})->Unit(benchmark::kMillisecond);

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
