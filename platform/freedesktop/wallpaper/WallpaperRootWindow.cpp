#include <map>
#include <mutex>

#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "platform/freedesktop/wallpaper/WallpaperRootPixmap.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Monitors of different sizes or pictures are decoded at the same time, so
// what a failure was is kept under a lock, by what it says.
class FailureKinds {
public:
    std::string Note(const std::string& path, const Status& decoded) {
        if (decoded) return {};
        std::string message = path + ": " + decoded.message();
        std::lock_guard<std::mutex> hold(lock_);
        kinds_.emplace(message, decoded.kind());
        return message;
    }
    // The failure of the change; one of the X server has no kind.
    Status Of(const std::string& error) {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = kinds_.find(error);
        return Status::Failure(error, found == kinds_.end() ? FailureKind::Other : found->second);
    }

private:
    std::mutex lock_;
    std::map<std::string, FailureKind> kinds_;
};

Status DecodeForMonitor(const std::string& path, int width, int height, const MonitorRow& row,
                        const MonitorPlace& place) {
    return DecodePictureRows(path, {width, height}, PictureFit::Cover, [](PictureSize) { return std::string(); }, row,
                             place);
}

}  // namespace

// Each monitor gets the picture scaled to cover it with its proportions
// kept, decoded at the size it needs and streamed row by row to the server.
Status SetRootWindowWallpaper(const std::string& path) {
    FailureKinds failures;
    std::string error = PutRootPixmap([&](int width, int height, const MonitorRow& row, const MonitorPlace& place) {
        return failures.Note(path, DecodeForMonitor(path, width, height, row, place));
    });
    if (error.empty()) return Status::Ok();
    // The X server's own refusals do not name the picture.
    if (error.rfind(path + ": ", 0) != 0) return Status::Failure(path + ": " + error);
    return failures.Of(error);
}

// Each RandR monitor its own picture, by name; a monitor that came since
// the pictures were chosen shows the first. A picture on two monitors of
// one size is decoded once.
Status SetRootWindowWallpapers(const std::vector<MonitorPicture>& pictures) {
    if (pictures.empty()) return Status::Failure("no picture given");
    auto firstOfPath = [&](size_t at) {
        size_t first = 0;
        while (pictures[first].path != pictures[at].path) ++first;
        return static_cast<int>(first);
    };
    FailureKinds failures;
    std::string error = PutRootPixmaps(
        [&](const std::string& name) {
            for (size_t i = 0; i < pictures.size(); ++i)
                if (pictures[i].monitor.name == name) return firstOfPath(i);
            return 0;
        },
        [&](int picture, int width, int height, const MonitorRow& row, const MonitorPlace& place) {
            const std::string& path = pictures[static_cast<size_t>(picture)].path;
            return failures.Note(path, DecodeForMonitor(path, width, height, row, place));
        });
    if (error.empty()) return Status::Ok();
    for (const MonitorPicture& picture : pictures)
        if (error.rfind(picture.path + ": ", 0) == 0) return failures.Of(error);
    return Status::Failure(pictures.front().path + ": " + error);
}

}  // namespace hinatamado::platform::freedesktop
