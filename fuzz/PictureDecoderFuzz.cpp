// Any bytes as a picture file, its upright sides read from its header, and
// decoded at one of several output sizes and
// fits: whatever the file, no fault, and what comes out keeps the decoder's
// word — the output size before any row, every row once, top to bottom, at
// the announced width, every pixel premultiplied, all rows when it succeeds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/freedesktop/pictures/PictureDecoder.h"

namespace {

using hinatamado::Status;
using namespace hinatamado::platform::freedesktop;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    abort();
}

// The input as an ordinary file, reached through a path as the decoder
// wants one; the file lives in memory and goes with the process.
const std::string& WriteInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("picture", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Check(fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size),
          "the input can be written");
    return path;
}

// Outputs larger than this are refused as the window refuses them, which
// keeps an input claiming a large picture as quick to run as the rest.
constexpr int64_t kMaxOutputPixels = int64_t{1} << 20;
constexpr const char* kRefusedHere = "refused by the fuzz target";

struct Output {
    bool started = false;
    PictureSize size;
    int rows = 0;
};

void Decode(const std::string& path, PictureSize target, PictureFit fit) {
    Output out;
    const Status status = DecodePictureRows(
        path, target, fit,
        [&](PictureSize size) {
            Check(!out.started, "the output size is told once");
            Check(!size.empty(), "the output has a size");
            if (!target.empty() && fit != PictureFit::Clip)
                Check(size.width == target.width && size.height == target.height, "the output has the target's size");
            if (!target.empty())
                Check(size.width <= target.width && size.height <= target.height, "the output fits the target");
            out.started = true;
            out.size = size;
            return int64_t{size.width} * size.height > kMaxOutputPixels ? std::string(kRefusedHere) : std::string();
        },
        [&](int y, const uint32_t* pixels, int width) {
            Check(out.started, "rows come after the output size");
            Check(y == out.rows, "rows come once each, top to bottom");
            Check(y < out.size.height, "no row below the output");
            Check(width == out.size.width, "every row has the announced width");
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[x], a = p >> 24;
                Check(((p >> 16) & 0xff) <= a && ((p >> 8) & 0xff) <= a && (p & 0xff) <= a,
                      "every pixel is premultiplied");
            }
            ++out.rows;
        });
    if (status) Check(out.started && out.rows == out.size.height, "a decoded picture has all its rows");
    if (!status && status.message() == kRefusedHere) Check(out.rows == 0, "no row comes after the output is refused");
}

}  // namespace

// The toolkit's readers decode whole pictures of up to 32 MB here (128 MB
// in the program), for the same reason.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_IMAGEIO_MAXALLOC", "32", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Its own size, or fitted to screens larger and smaller than it, of other
    // proportions, in each fit; which one follows from the bytes, so that an
    // input is decoded once.
    struct Fitted {
        PictureSize target;
        PictureFit fit;
    };
    static const Fitted outputs[] = {
        {{}, PictureFit::Cover},         {{64, 48}, PictureFit::Cover}, {{7, 300}, PictureFit::Stretch},
        {{33, 17}, PictureFit::Clip},    {{1, 1}, PictureFit::Cover},   {{40, 30}, PictureFit::Stretch},
    };
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const Fitted& output = outputs[hash % std::size(outputs)];
    const std::string& path = WriteInput(data, size);
    // The sides a monitor's picture is chosen by come from the header alone.
    PictureSize sides;
    if (UprightPictureFileSize(path, sides)) Check(!sides.empty(), "known sides are not empty");
    Decode(path, output.target, output.fit);
    return 0;
}
