#include "platform/freedesktop/wallpaper/UprightCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <png.h>

#include "platform/freedesktop/pictures/ExifOrientation.h"
#include "platform/freedesktop/pictures/HeifPicture.h"
#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "platform/freedesktop/system/RuntimeFolder.h"
#include "platform/freedesktop/system/UserFolders.h"
#include "platform/freedesktop/pictures/WebpPicture.h"

namespace hinatamado::platform::freedesktop {
namespace {

// The desktop shows one picture; a few more let a change back to a recent
// picture reuse its copy, and the folder never grows beyond them.
constexpr size_t kKeptCopies = 4;
constexpr const char* kCopyPrefix = "upright-";
// A picture composed of every monitor's own, for a desktop that spans one
// picture over them all.
constexpr const char* kComposedPrefix = "spanned-";
constexpr const char* kCopySuffix = ".png";
// The copy exists whole in memory while it is turned: room for the largest
// phone cameras (108 megapixels), not for any size a header may claim.
constexpr int64_t kMaxCopiedPixels = int64_t{1} << 27;
// A picture handed on as it is is decoded first at this size, which costs
// little more than reading it: libjpeg then makes an eighth of it.
constexpr int kCheckedSide = 8;

std::string Because(int error) { return std::string(": ") + std::strerror(error); }

// Only names of this form are ever replaced or removed in the folder.
bool IsCopyName(const std::string& name, const char* prefixText = kCopyPrefix) {
    const size_t prefix = std::strlen(prefixText), suffix = std::strlen(kCopySuffix);
    if (name.size() != prefix + 16 + suffix || name.rfind(prefixText, 0) != 0 ||
        name.compare(prefix + 16, suffix, kCopySuffix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<long>(prefix), name.begin() + static_cast<long>(prefix + 16),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

struct Needs {
    bool turn = false;
    bool webp = false;
    bool heif = false;
};

Needs NeedsOf(const std::string& path, struct stat& st) {
    Needs needs;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return needs;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        unsigned char head[12] = {};
        const bool read = pread(fd, head, sizeof head, 0) == 12;
        needs.webp = read && IsWebpHeader(head, sizeof head);
        needs.heif = read && IsHeifHeader(head, sizeof head);
        needs.turn = OrientationOfPictureFile(fd) != ExifOrientation::Upright;
    }
    close(fd);
    return needs;
}

// The cache folder above is the user's own arrangement; the program's folder
// itself is opened without following a link, which could lead elsewhere.
int OpenCopyFolder(std::string& folder, std::string& failure) {
    const int fd = OpenProgramFolder(CacheHome(), "the upright copy", folder, failure);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) fchmod(fd, 0700);
    return fd;
}

// One libpng step; libpng reports failure by jumping back here.
template <typename Step>
bool PngStep(png_structp png, const Step& step) {
    if (setjmp(png_jmpbuf(png))) return false;
    step();
    return true;
}

void PngQuiet(png_structp, png_const_charp) {}
void PngFailure(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// 0xAARRGGBB with its colours divided by its alpha again, as PNG stores them.
uint32_t Unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255 || a == 0) return p;
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | channel((p >> 16) & 0xff) << 16 | channel((p >> 8) & 0xff) << 8 | channel(p & 0xff);
}

// The upright picture at its own size as a PNG in `file`.
std::string WriteUprightPng(const std::string& path, FILE* file, FailureKind& kind) {
    png_structp png = nullptr;
    png_infop info = nullptr;
    auto destroy = [&] {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        png = nullptr;
        info = nullptr;
    };
    bool written = false;
    std::vector<uint32_t> line;
    const Status decoded = DecodePictureRows(
        path, {}, PictureFit::Clip,
        [&](PictureSize size) -> std::string {
            if (int64_t{size.width} * size.height > kMaxCopiedPixels)
                return "the picture is too large for an upright copy (" + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + " pixels)";
            // The picture changed while it was read, and comes again from
            // the top: so does the copy.
            if (png) {
                destroy();
                if (std::fflush(file) != 0 || ftruncate(fileno(file), 0) != 0 || std::fseek(file, 0, SEEK_SET) != 0)
                    return written = false, "cannot write the upright copy";
            }
            png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailure, PngQuiet);
            if (png) info = png_create_info_struct(png);
            if (!info) return written = false, "not enough memory for the upright copy";
            line.resize(static_cast<size_t>(size.width));
            written = PngStep(png, [&] {
                png_init_io(png, file);
                // Photos compress little; a light setting keeps the change quick.
                png_set_compression_level(png, 2);
                png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), 8,
                             PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                             PNG_FILTER_TYPE_DEFAULT);
                png_write_info(png, info);
                png_set_bgr(png);
            });
            return written ? "" : "cannot write the upright copy";
        },
        [&](int, const uint32_t* pixels, int width) {
            if (!written) return;
            for (int x = 0; x < width; ++x) line[static_cast<size_t>(x)] = Unpremultiply(pixels[x]);
            written = PngStep(png, [&] { png_write_row(png, reinterpret_cast<png_bytep>(line.data())); });
        });
    std::string error;
    if (!decoded) {
        error = decoded.message();
        kind = decoded.kind();
    }
    if (error.empty() && !(written && PngStep(png, [&] { png_write_end(png, info); })))
        error = "cannot write the upright copy";
    destroy();
    return error;
}

// The composed picture, opaque, as a PNG in `file`.
std::string WritePixelsPng(const std::vector<uint32_t>& pixels, int width, int height, FILE* file) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailure, PngQuiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = info && PngStep(png, [&] {
        png_init_io(png, file);
        png_set_compression_level(png, 2);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // 0xAARRGGBB in memory is B, G, R, A: written as R, G, B.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_bgr(png);
    });
    for (int y = 0; written && y < height; ++y)
        written = PngStep(png, [&] {
            png_write_row(png, reinterpret_cast<png_bytep>(const_cast<uint32_t*>(&pixels[size_t(y) * size_t(width)])));
        });
    written = written && PngStep(png, [&] { png_write_end(png, info); });
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    return written ? "" : "cannot write the composed picture";
}

// Each part's picture covering its place, upright, over black; the first
// part that does not decode whole refuses the whole picture.
Status ComposePixels(const std::vector<ComposedPart>& parts, int width, int height, std::vector<uint32_t>& pixels) {
    pixels.assign(size_t(width) * size_t(height), 0xff000000u);
    for (const ComposedPart& part : parts) {
        const MonitorRect& r = part.rect;
        if (r.Width() <= 0 || r.Height() <= 0) continue;
        const Status decoded = DecodePictureRows(
            part.path, {r.Width(), r.Height()}, PictureFit::Cover, [](PictureSize) { return std::string(); },
            [&](int y, const uint32_t* row, int rowWidth) {
                const int top = r.top + y;
                if (top < 0 || top >= height) return;
                for (int x = 0; x < rowWidth; ++x) {
                    const int left = r.left + x;
                    // Premultiplied: what shows through a transparent pixel is black.
                    if (left >= 0 && left < width) pixels[size_t(top) * size_t(width) + size_t(left)] = row[x] | 0xff000000u;
                }
            });
        if (!decoded) return Status::Failure(part.path + ": " + decoded.message(), decoded.kind());
    }
    return Status::Ok();
}

// Written beside its name and renamed into place, so that the desktop never
// meets half a picture.
using CopyWriter = std::function<std::string(FILE* file, FailureKind& kind)>;
Status WriteCopy(int folder, const std::string& name, const std::string& copy, const std::string& path,
                 const CopyWriter& writer) {
    const std::string fresh = name + ".new";
    unlinkat(folder, fresh.c_str(), 0);  // left by an interrupted change; the folder is the program's
    const int fd = openat(folder, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Status::Failure("cannot write the upright copy " + copy + Because(errno));
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlinkat(folder, fresh.c_str(), 0);
        return Status::Failure("cannot write the upright copy " + copy + Because(errno));
    }
    FailureKind kind = FailureKind::Other;
    std::string error = writer(file, kind);
    if (error.empty() && (std::fflush(file) != 0 || fsync(fileno(file)) != 0))
        error = "cannot write the upright copy " + copy + Because(errno);
    if (std::fclose(file) != 0 && error.empty()) error = "cannot write the upright copy " + copy + Because(errno);
    if (error.empty() && renameat(folder, fresh.c_str(), folder, name.c_str()) != 0)
        error = "cannot write the upright copy " + copy + Because(errno);
    if (!error.empty()) {
        unlinkat(folder, fresh.c_str(), 0);
        return Status::Failure(path + ": " + error, kind);
    }
    return Status::Ok();
}

// The program's own copies beyond the newest few go; `keep` always stays.
void RemoveOldCopies(int folder, const std::string& keep, const char* prefix = kCopyPrefix) {
    struct Copy {
        std::string name;
        timespec changed;
    };
    std::vector<Copy> copies;
    if (int listing = dup(folder); listing >= 0) {
        if (DIR* dir = fdopendir(listing)) {
            while (dirent* entry = readdir(dir)) {
                struct stat st {};
                if (IsCopyName(entry->d_name, prefix) && entry->d_name != keep &&
                    fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                    copies.push_back({entry->d_name, st.st_mtim});
            }
            closedir(dir);
        } else {
            close(listing);
        }
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.changed.tv_sec != b.changed.tv_sec ? a.changed.tv_sec > b.changed.tv_sec
                                                    : a.changed.tv_nsec > b.changed.tv_nsec;
    });
    for (size_t i = kKeptCopies - 1; i < copies.size(); ++i) unlinkat(folder, copies[i].name.c_str(), 0);
}

// Whether the picture decodes whole, so that no desktop shows half of it
// grey: read through as it would be shown, but into a few pixels.
Status DecodesWhole(const std::string& path) {
    const Status decoded = DecodePictureRows(
        path, {kCheckedSide, kCheckedSide}, PictureFit::Stretch, [](PictureSize) { return std::string(); },
        [](int, const uint32_t*, int) {});
    if (decoded) return decoded;
    return Status::Failure(path + ": " + decoded.message(), decoded.kind());
}

}  // namespace

DesktopPictureReading PictureReadingOf(DesktopSession session) {
    switch (session) {
    case DesktopSession::Xfce:  // xfdesktop turns JPEGs itself, but shows no WebP, HEIC or AVIF
        return {true, false, false};
    case DesktopSession::X11RootWindow:  // our own decoder
    case DesktopSession::NoSession:
        return {true, true, true};
    default:
        return {};
    }
}

Status PathForDesktop(const std::string& path, DesktopPictureReading reading, std::string& handed) {
    handed = path;
    struct stat st {};
    const Needs needs = NeedsOf(path, st);
    if (!(needs.turn && !reading.turnsByOrientation) && !(needs.webp && !reading.readsWebp) &&
        !(needs.heif && !reading.readsHeif))
        return DecodesWhole(path);

    std::string folder, failure;
    const int fd = OpenCopyFolder(folder, failure);
    if (fd < 0) return Status::Failure(path + ": " + failure);
    // A new version of the picture gets a new name, so that the desktop,
    // which does nothing when told the name it shows, shows it.
    const std::string version = path + '\n' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
                                std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
                                std::to_string(st.st_mtim.tv_nsec);
    const std::string name = kCopyPrefix + PathKey(version) + kCopySuffix;
    const std::string copy = folder + "/" + name;
    struct stat existing {};
    Status status = Status::Ok();
    // A copy is made only of a picture that decodes whole; one made earlier
    // of the same version need not be decoded again.
    if (fstatat(fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode) &&
        existing.st_uid == geteuid())
        utimensat(fd, name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);  // the newest again
    else
        status = WriteCopy(fd, name, copy, path,
                           [&](FILE* file, FailureKind& kind) { return WriteUprightPng(path, file, kind); });
    if (status) {
        RemoveOldCopies(fd, name);
        handed = copy;
    }
    close(fd);
    return status;
}

Status ComposedPictureForDesktop(const std::vector<ComposedPart>& parts, int width, int height, std::string& handed) {
    handed.clear();
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxCopiedPixels)
        return Status::Failure("the monitors' layout is too large for one picture (" + std::to_string(width) + "x" +
                               std::to_string(height) + " pixels)");
    // The name says which versions of which pictures cover which places, so
    // that a change of any of them gets a new name the desktop shows.
    std::string version = std::to_string(width) + "x" + std::to_string(height);
    for (const ComposedPart& part : parts) {
        struct stat st {};
        if (stat(part.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Status::Failure(part.path + ": no such picture file", FailureKind::MissingFile);
        version += '\n' + part.path + '\n' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
                   std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
                   std::to_string(st.st_mtim.tv_nsec) + '@' + std::to_string(part.rect.left) + ',' +
                   std::to_string(part.rect.top) + ',' + std::to_string(part.rect.right) + ',' +
                   std::to_string(part.rect.bottom);
    }
    std::string folder, failure;
    const int fd = OpenCopyFolder(folder, failure);
    if (fd < 0) return Status::Failure(failure);
    const std::string name = kComposedPrefix + PathKey(version) + kCopySuffix;
    const std::string copy = folder + "/" + name;
    struct stat existing {};
    Status status = Status::Ok();
    if (fstatat(fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(existing.st_mode) &&
        existing.st_uid == geteuid()) {
        utimensat(fd, name.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    } else {
        // Decoded before anything is written: a picture that is not whole
        // leaves the folder as it was.
        std::vector<uint32_t> pixels;
        status = ComposePixels(parts, width, height, pixels);
        if (status)
            status = WriteCopy(fd, name, copy, copy,
                               [&](FILE* file, FailureKind&) { return WritePixelsPng(pixels, width, height, file); });
    }
    if (status) {
        RemoveOldCopies(fd, name, kComposedPrefix);
        handed = copy;
    }
    close(fd);
    return status;
}

bool IsComposedPicture(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !IsCopyName(path.substr(slash + 1), kComposedPrefix)) return false;
    std::string folder, failure;
    const int fd = OpenCopyFolder(folder, failure);
    if (fd < 0) return false;
    close(fd);
    return path.substr(0, slash) == folder;
}

}  // namespace hinatamado::platform::freedesktop
