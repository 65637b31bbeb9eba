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

}  // namespace hinatamado::platform::freedesktop
