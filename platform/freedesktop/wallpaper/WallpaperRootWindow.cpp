#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "platform/freedesktop/wallpaper/WallpaperRootPixmap.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {

// Each monitor gets the picture scaled to cover it with its proportions
// kept, decoded at the size it needs and streamed row by row to the server.
Status SetRootWindowWallpaper(const std::string& path) {
    // The picture's own failure keeps its kind; one of the X server has none.
    FailureKind kind = FailureKind::Other;
    std::string error = PutRootPixmap([&](int width, int height, const MonitorRow& row, const MonitorPlace& place) {
        Status decoded = DecodePictureRows(path, {width, height}, PictureFit::Cover,
                                           [](PictureSize) { return std::string(); }, row, place);
        kind = decoded.kind();
        return decoded.message();
    });
    if (!error.empty()) return Status::Failure(path + ": " + error, kind);
    return Status::Ok();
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
    FailureKind kind = FailureKind::Other;
    std::string failed;
    std::string error = PutRootPixmaps(
        [&](const std::string& name) {
            for (size_t i = 0; i < pictures.size(); ++i)
                if (pictures[i].monitor.name == name) return firstOfPath(i);
            return 0;
        },
        [&](int picture, int width, int height, const MonitorRow& row, const MonitorPlace& place) {
            const std::string& path = pictures[static_cast<size_t>(picture)].path;
            Status decoded = DecodePictureRows(path, {width, height}, PictureFit::Cover,
                                               [](PictureSize) { return std::string(); }, row, place);
            kind = decoded.kind();
            if (!decoded) failed = path;
            return decoded.message();
        });
    if (!error.empty()) return Status::Failure((failed.empty() ? pictures.front().path : failed) + ": " + error, kind);
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
