#include "platform/freedesktop/PictureDecoder.h"
#include "platform/freedesktop/WallpaperRootPixmap.h"
#include "platform/freedesktop/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {

// Each monitor gets the picture scaled to cover it with its proportions
// kept, decoded at the size it needs and streamed row by row to the server.
Status SetRootWindowWallpaper(const std::string& path) {
    std::string error = PutRootPixmap([&](int width, int height, const MonitorRow& row) {
        return DecodePictureRows(path, {width, height}, PictureFit::Cover, [](PictureSize) { return std::string(); },
                                 row);
    });
    if (!error.empty()) return Status::Failure(path + ": " + error);
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
