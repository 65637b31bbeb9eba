#include "platform/freedesktop/pictures/PictureDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <jerror.h>
#include <pixman.h>
#include <png.h>

#include "platform/freedesktop/pictures/HeifPicture.h"
#include "platform/freedesktop/pictures/JpegLimits.h"
#include "platform/freedesktop/pictures/JpegRows.h"
#include "platform/freedesktop/pictures/OrientedPicture.h"
#include "platform/freedesktop/pictures/PlainPng.h"
#include "platform/freedesktop/pictures/ProgressiveJpeg.h"
#include "platform/freedesktop/pictures/ReadAt.h"
#include "platform/freedesktop/pictures/Premultiply.h"
#include "platform/freedesktop/pictures/WebpPicture.h"
#include "platform/PictureLimits.h"

namespace hinatamado::platform::freedesktop {
namespace {

constexpr int64_t kMaxPixels = kMaxPicturePixels;
constexpr int kMaxSide = kMaxPictureSide;
// Markers begin with 0xFF, and entropy-coded data without one for this long
// is beyond any picture of at most kMaxPixels: a longer run is garbage,
// which libjpeg would otherwise skip to the end of the file looking for a
// marker.
constexpr size_t kMaxJpegRunWithoutFF = 16 * 1024 * 1024;
// A picture whose rows come in passes (interlaced PNG) is decoded whole
// first, as the toolkit's readers do, within the same bound.
constexpr int64_t kMaxWholePictureBytes = int64_t{128} << 20;
// A picture that is being copied into place is read again once it may be
// whole; one that still changes then is refused. The pause holds a logon
// change back little longer than the reading itself.
constexpr const char* kChangedWhileRead = "the picture file changed while it was read";
constexpr int kReadings = 2;
constexpr std::chrono::milliseconds kPauseBeforeReadingAgain{150};

enum class Format { Jpeg, Png, Gif, Bmp, Webp, Heif };

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// What a picture file was when it was opened: the same file, of the same
// size, not written since, if all of this is the same at the end.
bool SameVersion(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Only an ordinary file is opened: a FIFO would wait for a writer, a device
// could do anything on open. The stat comes first so that nothing else is
// opened at all; the non-blocking open and fstat close the gap in between.
// `st` is what the open file was then.
int OpenOrdinaryFile(const std::string& path, std::string& error, FailureKind& kind, struct stat& st) {
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) kind = FailureKind::MissingFile;
        error = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        kind = FailureKind::NotTaken;
        error = "not an ordinary file";
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "not an ordinary file";
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<Format> Sniff(int fd) {
    unsigned char head[12] = {};
    const size_t got = ReadAt(fd, 0, head, sizeof head);
    if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) return Format::Jpeg;
    if (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return Format::Png;
    if (got >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) return Format::Gif;
    if (got >= 2 && head[0] == 'B' && head[1] == 'M') return Format::Bmp;
    if (got == 12 && IsWebpHeader(head, 12)) return Format::Webp;
    if (got == 12 && IsHeifHeader(head, 12)) return Format::Heif;
    return std::nullopt;
}

std::string CheckSize(int64_t width, int64_t height, FailureKind& kind) {
    if (width <= 0 || height <= 0) return "the picture has no size";
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return kind = FailureKind::TooLarge, "the picture claims " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels, more than any camera makes";
    return {};
}

// For one direction: which source pixels make each output pixel, and with
// what weights (a tent filter as wide as the reduction, so shrinking averages
// and enlarging interpolates). Weights are fixed point, summing to 1 << 8,
// so that a weighted sum of 8-bit channels fits 16 bits.
struct Axis {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int32_t> weights;  // `stride` per output pixel
    int stride = 1;
    bool identity = true;  // every output pixel is exactly one source pixel
    // Source pixels per output pixel, and the source coordinate of output
    // pixel 0's left edge. At most one source pixel per output pixel, the
    // weights interpolate between the two nearest ones.
    double scale = 1, offset = 0;
    bool interpolates() const { return scale <= 1.0; }

    int begin() const { return first.front(); }
    int end() const { return first.back() + count.back(); }
};

constexpr int kWeightBits = 8;

// `scale` source pixels per output pixel; output pixel 0 starts at source
// coordinate `offset`.
Axis MakeAxis(int sourceSize, int outputSize, double scale, double offset) {
    Axis axis;
    if (std::abs(scale - 1.0) < 1e-9) {
        scale = 1.0;
        offset = std::floor(offset + 1e-9);
    }
    axis.scale = scale;
    axis.offset = offset;
    const double radius = std::max(1.0, scale);
    axis.stride = static_cast<int>(std::ceil(radius)) * 2 + 1;
    axis.first.resize(static_cast<size_t>(outputSize));
    axis.count.resize(static_cast<size_t>(outputSize));
    axis.weights.assign(static_cast<size_t>(outputSize) * static_cast<size_t>(axis.stride), 0);
    std::vector<double> taps(static_cast<size_t>(axis.stride));
    for (int x = 0; x < outputSize; ++x) {
        const double centre = (x + 0.5) * scale + offset;
        int lo = std::max(0, static_cast<int>(std::floor(centre - radius)));
        int hi = std::min(sourceSize, static_cast<int>(std::ceil(centre + radius)));
        double total = 0;
        int n = 0, start = -1;
        for (int i = lo; i < hi && n < axis.stride; ++i) {
            double w = 1.0 - std::abs(i + 0.5 - centre) / radius;
            if (w <= 1e-9) {
                if (start >= 0) break;
                continue;
            }
            if (start < 0) start = i;
            taps[static_cast<size_t>(n++)] = w;
            total += w;
        }
        if (n == 0) {  // beyond the edge: the nearest pixel
            start = std::clamp(static_cast<int>(centre), 0, sourceSize - 1);
            taps[0] = total = 1;
            n = 1;
        }
        int32_t* out = &axis.weights[static_cast<size_t>(x) * static_cast<size_t>(axis.stride)];
        // Each weight is the step between the rounded running sums, so that
        // none is negative and they make exactly 1 << kWeightBits, however
        // many there are.
        double running = 0;
        int32_t before = 0;
        for (int k = 0; k < n; ++k) {
            running += taps[static_cast<size_t>(k)];
            const int32_t upTo = k == n - 1 ? 1 << kWeightBits
                                            : static_cast<int32_t>(std::lround(running / total * (1 << kWeightBits)));
            out[k] = std::max(0, upTo - before);
            before = std::max(before, upTo);
        }
        axis.first[static_cast<size_t>(x)] = start;
        axis.count[static_cast<size_t>(x)] = n;
        if (n != 1 || scale != 1.0) axis.identity = false;
    }
    return axis;
}

// The scaler works on all four channels of a pixel at once: each in a 16-bit
// lane of one 64-bit word, where a channel times a weight, summed over
// weights that make 1 << 8, never carries into the next lane.
uint64_t Spread(uint32_t p) {
    const uint64_t v = p;
    return (v & 0xff) | (v & 0xff00) << 8 | (v & 0xff0000) << 16 | (v & 0xff000000) << 24;
}

constexpr uint64_t kEveryLane = 0x0001000100010001u;
constexpr uint64_t kHalfInEveryLane = uint64_t{1 << (kWeightBits - 1)} * kEveryLane;

// A weighted sum, rounded, back to one 8-bit channel in each lane.
uint64_t Round(uint64_t sum) { return (sum + kHalfInEveryLane) >> kWeightBits & 0xff * kEveryLane; }

// Spread channels as 0xAARRGGBB.
uint32_t Pack(uint64_t v) {
    return static_cast<uint32_t>((v & 0xff) | (v >> 8 & 0xff00) | (v >> 16 & 0xff0000) | (v >> 24 & 0xff000000));
}

// Eight 16-bit lanes: two spread pixels, blended a pair at a time.
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes __attribute__((vector_size(8)));

// Runs one piece of work split in parts on a few threads of its own beside
// the calling one, which takes part 0 and waits for the rest; everything in
// turn when no thread can be had.
class PartTeam {
public:
    explicit PartTeam(int helpers) {
        try {
            for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Work(i + 1); });
        } catch (const std::system_error&) {  // fewer helpers, or none
        }
    }
    ~PartTeam() {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    PartTeam(const PartTeam&) = delete;
    PartTeam& operator=(const PartTeam&) = delete;

    int parts() const { return static_cast<int>(threads_.size()) + 1; }

    // part(i) for every i below parts(), at once; part must not throw.
    template <class Part>
    void Run(const Part& part) {
        if (threads_.empty()) return part(0);
        {
            std::lock_guard lock(mutex_);
            part_ = [&part](int i) { part(i); };
            pending_ = static_cast<int>(threads_.size());
            ++round_;
        }
        wake_.notify_all();
        part(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void Work(int index) {
        uint64_t seen = 0;
        for (;;) {
            std::function<void(int)> part;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return ending_ || round_ != seen; });
                if (ending_) return;
                seen = round_;
                part = part_;
            }
            part(index);
            std::lock_guard lock(mutex_);
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void(int)> part_;
    uint64_t round_ = 0;
    int pending_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// Enlarging, where every output pixel is interpolated between the two
// nearest source pixels in each direction, is done by pixman's SIMD bilinear
// filter (on a 4K screen nearly twice as fast as the general scaler below,
// the same weights to a level or two). It takes a band of output rows at a
// time from the few source rows that band needs, kept in a window; a band of
// a large output is shared out between a few threads.
class InterpolatingScaler {
public:
    // pixman's coordinates are 16.16 fixed point.
    static bool Takes(const Axis& columns, const Axis& rows) {
        constexpr size_t kLargest = 32767;
        return columns.interpolates() && rows.interpolates() && columns.first.size() <= kLargest &&
               rows.first.size() <= kLargest && static_cast<size_t>(columns.end() - columns.begin()) <= kLargest;
    }

    // `place`: nullptr, or one that may give room for the output rows.
    InterpolatingScaler(const Axis& columns, const Axis& rows, int width, const PicturePlace* place)
        : columns_(columns), rows_(rows), width_(width), sourceWidth_(columns.end() - columns.begin()), place_(place) {
        const int64_t outputPixels = int64_t{width} * static_cast<int64_t>(rows.first.size());
        if (outputPixels >= kPixelsForTeam) {
            team_.emplace(kTeamHelpers);
            bandRows_ = kBandRows * team_->parts();
        }
        // Enlarging, a band of n output rows needs at most n + 1 source rows.
        window_.resize(static_cast<size_t>(sourceWidth_) * static_cast<size_t>(bandRows_ + 2));
        band_.resize(static_cast<size_t>(width_) * static_cast<size_t>(bandRows_));
    }

    // Source row `y`, from the first source column in use; returns how many
    // output rows have been handed on.
    int Push(int y, const uint32_t* source, const PictureRow& out) {
        if (windowRows_ == 0) windowFirst_ = y;
        if (y != windowFirst_ + windowRows_) return next_;  // rows come in order, each once
        const size_t rowPixels = static_cast<size_t>(sourceWidth_);
        if (window_.size() < (static_cast<size_t>(windowRows_) + 1) * rowPixels)
            window_.resize((static_cast<size_t>(windowRows_) + 1) * rowPixels);
        std::memcpy(&window_[static_cast<size_t>(windowRows_) * rowPixels], source, rowPixels * 4);
        ++windowRows_;
        const int outputRows = static_cast<int>(rows_.first.size());
        while (next_ < outputRows) {
            const int count = std::min(bandRows_, outputRows - next_);
            const size_t last = static_cast<size_t>(next_ + count - 1);
            if (rows_.first[last] + rows_.count[last] > windowFirst_ + windowRows_) break;
            uint32_t* band = place_ ? (*place_)(next_, count) : nullptr;
            if (!band) band = band_.data();
            Band(count, band);
            for (int i = 0; i < count; ++i) out(next_ + i, band + static_cast<size_t>(i) * static_cast<size_t>(width_), width_);
            next_ += count;
            if (next_ < outputRows) Drop(rows_.first[static_cast<size_t>(next_)] - windowFirst_);
        }
        return next_;
    }

private:
    static constexpr int kBandRows = 16;
    // From about a 1080p screen on, pixman's work outweighs waking a few
    // threads for every band.
    static constexpr int64_t kPixelsForTeam = 1 << 20;
    static constexpr int kTeamHelpers = 3;

    struct ImageUnref {
        void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
    };
    using Image = std::unique_ptr<pixman_image_t, ImageUnref>;

    // Output rows next_ to next_ + count - 1 into `band`, a share of them on
    // each thread of the team.
    void Band(int count, uint32_t* band) {
        if (!team_) {
            if (!Composite(band, 0, count)) throw std::bad_alloc();
            return;
        }
        const int parts = team_->parts(), share = (count + parts - 1) / parts;
        std::atomic<bool> failed = false;
        team_->Run([&](int part) {
            const int from = std::min(count, part * share), to = std::min(count, from + share);
            if (from < to && !Composite(band, from, to - from)) failed = true;
        });
        if (failed) throw std::bad_alloc();
    }

    // Output rows next_ + from to next_ + from + count - 1; false when pixman
    // has no memory for its images.
    bool Composite(uint32_t* rows, int from, int count) {
        Image source(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, sourceWidth_, windowRows_, window_.data(),
                                                        sourceWidth_ * 4));
        Image band(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width_, count,
                                                      rows + static_cast<size_t>(from) * static_cast<size_t>(width_),
                                                      width_ * 4));
        if (!source || !band) return false;
        // Output pixel (x, y), sampled at its centre, comes from the source
        // point (x + 0.5) * scale + offset, in the window's own coordinates.
        pixman_transform_t transform;
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(columns_.scale),
                                    pixman_double_to_fixed(rows_.scale));
        pixman_transform_translate(&transform, nullptr, pixman_double_to_fixed(columns_.offset - columns_.begin()),
                                   pixman_double_to_fixed(rows_.offset - windowFirst_));
        pixman_image_set_transform(source.get(), &transform);
        pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Beyond the picture's edge the edge pixel, as the general scaler
        // weighs it; beyond the window's edge only with weight 0.
        pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, band.get(), 0, next_ + from, 0, 0, 0, 0,
                                 width_, count);
        return true;
    }

    // The first `rows` rows of the window are needed no more.
    void Drop(int rows) {
        if (rows <= 0) return;
        rows = std::min(rows, windowRows_);
        const size_t rowPixels = static_cast<size_t>(sourceWidth_);
        std::memmove(window_.data(), &window_[static_cast<size_t>(rows) * rowPixels],
                     static_cast<size_t>(windowRows_ - rows) * rowPixels * 4);
        windowFirst_ += rows;
        windowRows_ -= rows;
    }

    const Axis& columns_;
    const Axis& rows_;
    const int width_, sourceWidth_;
    std::vector<uint32_t> window_;  // source rows windowFirst_ on, sourceWidth_ pixels each
    int windowFirst_ = 0, windowRows_ = 0;
    const PicturePlace* place_;
    std::vector<uint32_t> band_;  // where the band goes when it cannot go in place
    int next_ = 0;
    int bandRows_ = kBandRows;
    std::optional<PartTeam> team_;
};

// Takes the source rows one after the other and hands each output row on as
// soon as its last source row has come; keeps only as many scaled rows as one
// output row needs.
class RowScaler {
public:
    // Output rows go to `out`; where `place` (if any) has room for them, they
    // are written there.
    RowScaler(Axis columns, Axis rows, int sourceLeft, const PictureRow& out, const PicturePlace* place = nullptr)
        : columns_(std::move(columns)), rows_(std::move(rows)), left_(sourceLeft), out_(out),
          place_(place && *place ? place : nullptr) {
        width_ = static_cast<int>(columns_.first.size());
        if (scales() && InterpolatingScaler::Takes(columns_, rows_)) {
            interpolated_.emplace(columns_, rows_, width_, place_);
            return;
        }
        int kept = 1;
        for (int n : rows_.count) kept = std::max(kept, n);
        ring_.assign(static_cast<size_t>(kept), std::vector<uint64_t>(static_cast<size_t>(width_)));
        if (!rows_.identity) sums_.resize(static_cast<size_t>(width_));
        if (!columns_.identity) spread_.resize(static_cast<size_t>(columns_.end() - columns_.begin()));
        packed_.resize(static_cast<size_t>(width_));
    }
    // The interpolating scaler keeps references to the axes.
    RowScaler(const RowScaler&) = delete;
    RowScaler& operator=(const RowScaler&) = delete;

    int firstRow() const { return rows_.begin(); }
    int endRow() const { return rows_.end(); }
    int firstColumn() const { return columns_.begin(); }
    int endColumn() const { return columns_.end(); }
    bool scales() const { return !columns_.identity || !rows_.identity; }
    bool done() const { return next_ >= static_cast<int>(rows_.first.size()); }

    // Where the decoder may put source row `y` of `sourceWidth` pixels (from
    // the scaler's first source column), when it goes on unscaled and can go
    // in place; else nullptr.
    uint32_t* InPlace(int y, int sourceWidth) {
        if (!place_ || scales() || done() || rows_.first[static_cast<size_t>(next_)] != y) return nullptr;
        if (columns_.first[0] != left_ || sourceWidth != width_) return nullptr;
        return (*place_)(next_, 1);
    }

    // Source row `y`, starting at source column `sourceLeft`.
    void Push(int y, const uint32_t* source) {
        if (interpolated_) {
            next_ = interpolated_->Push(y, source + (columns_.begin() - left_), out_);
            return;
        }
        if (columns_.identity && rows_.identity) {  // nothing to scale: the row goes on as it is
            if (!done() && rows_.first[static_cast<size_t>(next_)] == y)
                out_(next_++, source + (columns_.first[0] - left_), width_);
            return;
        }
        std::vector<uint64_t>& scaled = ring_[static_cast<size_t>(y) % ring_.size()];
        ScaleRow(source, scaled.data());
        while (!done() && rows_.first[static_cast<size_t>(next_)] + rows_.count[static_cast<size_t>(next_)] <= y + 1) {
            if (rows_.identity)
                Emit(next_, scaled.data());
            else
                EmitBlended(next_);
            ++next_;
        }
    }

private:
    // Each source pixel is spread once, then weighed for every output pixel
    // it takes part in.
    void ScaleRow(const uint32_t* source, uint64_t* scaled) {
        const uint32_t* from = source + (columns_.begin() - left_);
        if (columns_.identity) {
            for (int x = 0; x < width_; ++x) scaled[x] = Spread(from[x]);
            return;
        }
        for (size_t i = 0; i < spread_.size(); ++i) spread_[i] = Spread(from[i]);
        for (int x = 0; x < width_; ++x) {
            const uint64_t* s = &spread_[static_cast<size_t>(columns_.first[static_cast<size_t>(x)] - columns_.begin())];
            const int32_t* w = &columns_.weights[static_cast<size_t>(x) * static_cast<size_t>(columns_.stride)];
            uint64_t sum = 0;
            for (int k = 0, n = columns_.count[static_cast<size_t>(x)]; k < n; ++k)
                sum += s[k] * static_cast<uint64_t>(w[k]);
            scaled[x] = Round(sum);
        }
    }

    // Where output row `y` is packed: in place if it can be.
    uint32_t* Packed(int y) {
        uint32_t* placed = place_ ? (*place_)(y, 1) : nullptr;
        return placed ? placed : packed_.data();
    }

    void Emit(int y, const uint64_t* row) {
        uint32_t* packed = Packed(y);
        for (int x = 0; x < width_; ++x) packed[x] = Pack(row[x]);
        out_(y, packed, width_);
    }

    // The kept rows weighed, two pixels at a time in one vector; the last
    // row's weighing rounds and packs them.
    void EmitBlended(int y) {
        const size_t at = static_cast<size_t>(y), width = static_cast<size_t>(width_), pairs = width / 2;
        const int32_t* w = &rows_.weights[at * static_cast<size_t>(rows_.stride)];
        const int count = rows_.count[at];
        uint64_t* sum = sums_.data();
        uint32_t* packed = Packed(y);
        constexpr uint16_t half = 1 << (kWeightBits - 1);
        const Lanes halves = {half, half, half, half, half, half, half, half};
        for (int k = 0; k < count; ++k) {
            const uint64_t* row = ring_[static_cast<size_t>(rows_.first[at] + k) % ring_.size()].data();
            const auto weight = static_cast<uint16_t>(w[k]);
            const Lanes weights = {weight, weight, weight, weight, weight, weight, weight, weight};
            const bool first = k == 0, last = k == count - 1;
            for (size_t i = 0; i < pairs; ++i) {
                Lanes pixels, total = first ? halves : Lanes{};
                std::memcpy(&pixels, row + 2 * i, sizeof pixels);
                if (!first) std::memcpy(&total, sum + 2 * i, sizeof total);
                total += pixels * weights;
                if (last) {
                    // The lanes' order in memory is the channels' order in
                    // 0xAARRGGBB on either byte order.
                    const Bytes bytes = __builtin_convertvector(total >> kWeightBits, Bytes);
                    std::memcpy(packed + 2 * i, &bytes, sizeof bytes);
                } else {
                    std::memcpy(sum + 2 * i, &total, sizeof total);
                }
            }
            if (width % 2) {
                uint64_t& odd = sum[width - 1];
                odd = (first ? kHalfInEveryLane : odd) + row[width - 1] * weight;
                if (last) packed[width - 1] = Pack(odd >> kWeightBits & 0xff * kEveryLane);
            }
        }
        out_(y, packed, width_);
    }

    Axis columns_, rows_;
    int left_;
    const PictureRow& out_;
    const PicturePlace* place_;
    int width_ = 0;
    int next_ = 0;
    std::optional<InterpolatingScaler> interpolated_;
    std::vector<std::vector<uint64_t>> ring_;  // source rows scaled across, spread
    std::vector<uint64_t> sums_;
    std::vector<uint64_t> spread_;  // the source row's columns in use
    std::vector<uint32_t> packed_;
};

// Rows of one size from the one thread that fills them to the one that
// takes them, in order, through a ring of slots: the giver waits while every
// slot is full, the taker while none is.
template <class T>
class SlotRing {
public:
    SlotRing(size_t slotSize, size_t slots) : slotSize_(slotSize), slots_(slots), storage_(slotSize * slots) {}
    SlotRing(const SlotRing&) = delete;
    SlotRing& operator=(const SlotRing&) = delete;

    // The giver's: where the next row goes, nullptr once the ring is stopped.
    T* Slot() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return waiting_ < slots_ || stopped_; });
        return stopped_ ? nullptr : &storage_[(taken_ + waiting_) % slots_ * slotSize_];
    }
    // The slot holds its row now.
    void Commit() {
        {
            std::lock_guard lock(mutex_);
            ++waiting_;
        }
        filled_.notify_one();
    }
    // No more rows, with why when early.
    void End(std::string why = {}) {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
            why_ = std::move(why);
        }
        filled_.notify_one();
    }

    // The taker's: the next row; nullptr once the ring is stopped, or when
    // the giver has ended and every row is taken (then with its why).
    T* Next(std::string* why = nullptr) {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [this] { return waiting_ > 0 || ended_ || stopped_; });
        if (stopped_) return nullptr;
        if (waiting_ == 0) {
            if (why) *why = why_;
            return nullptr;
        }
        return &storage_[taken_ % slots_ * slotSize_];
    }
    // The row from Next is done with; its slot is free.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            ++taken_;
            --waiting_;
        }
        freed_.notify_one();
    }

    // Either side's: the rows are not wanted any more; both sides stop
    // waiting.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        freed_.notify_one();
        filled_.notify_one();
    }

private:
    const size_t slotSize_, slots_;
    std::vector<T> storage_;
    std::mutex mutex_;
    std::condition_variable filled_, freed_;
    size_t taken_ = 0, waiting_ = 0;  // slots taken in all; slots committed and not yet taken
    bool ended_ = false, stopped_ = false;
    std::string why_;
};

// Takes the decoded source rows to the scaler. When there is scaling to do,
// the scaler runs on a second thread and the decoder goes on with the next
// rows meanwhile (enlarging for a 4K screen takes the scaler longer than the
// decoder takes for the picture); the rows wait in a ring of a few dozen, as
// the JPEG decoder hands them over in bursts of up to sixteen. The output
// rows are handed over on that thread, one at a time, all before Finish
// returns.
class RowPipe {
public:
    RowPipe(RowScaler& scaler, int width) : scaler_(scaler) {
        const size_t pixels = static_cast<size_t>(width);
        if (scaler.scales()) {
            const size_t slots = std::clamp<size_t>(kRingBytes / (pixels * 4), 32, 64);
            ring_.emplace(pixels, slots);
            ys_.resize(slots);
            try {
                worker_ = std::thread([this] { Work(); });
                return;
            } catch (const std::system_error&) {  // no thread to be had: the scaler runs in turn with the decoder
                ring_.reset();
            }
        }
        row_.resize(pixels);  // the scaler takes each row in turn (a row that goes on as it is is worth no thread)
    }
    ~RowPipe() {
        if (!worker_.joinable()) return;
        ring_->Stop();
        worker_.join();
    }
    RowPipe(const RowPipe&) = delete;
    RowPipe& operator=(const RowPipe&) = delete;

    // Where the next source row goes, `width` pixels.
    uint32_t* Slot() { return worker_.joinable() ? ring_->Slot() : row_.data(); }

    // The slot holds source row `y` now.
    void Commit(int y) {
        if (!worker_.joinable()) return scaler_.Push(y, row_.data());
        ys_[committed_++ % ys_.size()] = y;
        ring_->Commit();
    }

    // Waits for every committed row to be scaled; passes on what the scaler
    // or the receiver of its rows threw.
    void Finish() {
        if (!worker_.joinable()) return;
        ring_->End();
        worker_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    static constexpr size_t kRingBytes = 256 * 1024;

    void Work() {
        for (size_t scaled = 0;; ++scaled) {
            const uint32_t* row = ring_->Next();
            if (!row) return;
            // After a failure the rows are taken and dropped, so the decoder
            // never waits for a slot.
            if (!failure_) try {
                    scaler_.Push(ys_[scaled % ys_.size()], row);
                } catch (...) {
                    failure_ = std::current_exception();
                }
            ring_->Release();
        }
    }

    RowScaler& scaler_;
    std::vector<uint32_t> row_;  // the one slot while the scaler runs in turn
    std::optional<SlotRing<uint32_t>> ring_;
    std::vector<int> ys_;   // which source row each slot holds
    size_t committed_ = 0;  // the decoder's own count
    std::exception_ptr failure_;  // the worker's own until it is joined
    std::thread worker_;
};

// Where the output comes from in a source of `source` pixels.
struct Fitting {
    PictureSize output;
    double scaleX, scaleY, offsetX, offsetY;  // source pixels per output pixel; source origin of the output
};

Fitting Fit(PictureSize source, PictureSize target, PictureFit fit) {
    if (target.empty()) target = source;
    switch (fit) {
    case PictureFit::Cover: {
        double f = std::max(double(target.width) / source.width, double(target.height) / source.height);
        double s = 1.0 / f;
        return {target, s, s, (source.width * f - target.width) / 2 * s, (source.height * f - target.height) / 2 * s};
    }
    case PictureFit::Stretch:
        return {target, double(source.width) / target.width, double(source.height) / target.height, 0, 0};
    case PictureFit::Clip:
        break;
    }
    return {{std::min(source.width, target.width), std::min(source.height, target.height)}, 1, 1, 0, 0};
}

// The smallest of libjpeg's reductions 1/8, 2/8 and 4/8 that still gives at
// least as many pixels as the fitted output needs in both directions, else
// the full size. The other reductions (3/8, 5/8, 6/8, 7/8) go through a
// slower inverse DCT: libjpeg takes 1.5 to 1.8 times as long for them as for
// the full picture, which the scaler then reduces faster.
int JpegScale(PictureSize source, PictureSize target, PictureFit fit) {
    if (fit == PictureFit::Clip || target.empty()) return 8;
    double needed = std::max(double(target.width) / source.width, double(target.height) / source.height);
    for (int n : {1, 2, 4})
        if (n / 8.0 >= needed - 1e-9) return n;
    return 8;
}

// libjpeg-turbo 2.1.5 crops a picture whose chroma it upsamples four times
// one way and twice the other (4x2 or 2x4 luma sampling) at a reduced scale
// with the wrong chroma, up to solid green: such a picture is decoded at its
// whole width.
bool CropsRightly(const jpeg_decompress_struct& info) {
    if (info.scale_num >= info.scale_denom) return true;
    for (int i = 0; i < info.num_components; ++i) {
        const jpeg_component_info& c = info.comp_info[i];
        const int across = info.max_h_samp_factor / c.h_samp_factor, down = info.max_v_samp_factor / c.v_samp_factor;
        if ((across == 4 && down == 2) || (across == 2 && down == 4)) return false;
    }
    return true;
}

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    std::string message;
    bool damaged = false;  // the data is missing or corrupt, rather than unreadable to libjpeg
};

void JpegErrorExit(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    failure->message = text;
    std::longjmp(failure->jump, 1);
}

// Ends the decoding from within libjpeg's callbacks, as its own errors do;
// `why` is a literal, as nothing may need destroying on the way out.
[[noreturn]] void JpegRefuse(j_common_ptr info, const char* why, bool damaged = false) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    failure->message = why;
    failure->damaged = damaged;
    std::longjmp(failure->jump, 1);
}

// libjpeg's warnings that the picture's data is missing or corrupt: it goes
// on past them, making up what is missing (zeros, a grey band, the scans
// before), and such a picture is refused. Its other warnings are about what
// the header says of itself (an unknown JFIF revision, an unknown Adobe
// transform, a bad ICC profile, which is never read here, SOS parameters a
// sequential JPEG ignores) or about this program's own calls, and the picture
// is whole.
bool IsDamageWarning(int code) {
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

// In place of libjpeg's printing of its messages: traces (level 0 and up)
// and warnings of no damage pass unsaid; damage ends the decoding.
void JpegMessage(j_common_ptr info, int level) {
    if (level >= 0 || !IsDamageWarning(info->err->msg_code)) return;
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    failure->message = text;
    failure->damaged = true;
    std::longjmp(failure->jump, 1);
}

// Counts the coefficients each scan reads or refines as it begins.
struct JpegWork {
    jpeg_progress_mgr manager {};
    int scan = 0;
    uint64_t coefficients = 0;
    uint64_t budget = 0;  // kMaxJpegCoefficientReads times the picture's coefficients
};

void LimitJpegWork(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* work = reinterpret_cast<JpegWork*>(info->progress);
    if (info->input_scan_number == work->scan) return;
    work->scan = info->input_scan_number;
    if (work->scan > kMaxJpegScans) JpegRefuse(common, "the picture has more scans than any camera or program writes");
    const auto band = static_cast<uint64_t>(std::max(0, info->Se - info->Ss + 1));
    for (int i = 0; i < info->comps_in_scan; ++i)
        work->coefficients +=
            uint64_t{info->cur_comp_info[i]->width_in_blocks} * info->cur_comp_info[i]->height_in_blocks * band;
    if (work->coefficients > work->budget)
        JpegRefuse(common, "the picture's scans read its coefficients more often than any camera or program has them read");
}

// Reads the file as the decoder goes, in pieces large enough that its fast
// Huffman path (which wants a few hundred bytes at hand) nearly always runs.
struct JpegSource {
    jpeg_source_mgr manager {};
    int fd = -1;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(64 * 1024);
    size_t sinceLastFF = 0;  // bytes read since the last 0xFF
    bool ended = false;      // the file's end was met before its end marker
};

boolean FillJpegInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    ssize_t got;
    do got = read(source->fd, source->buffer.data(), source->buffer.size());
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // The file ends before its end marker: libjpeg is given one. Where it
        // looks for the next marker, between scans or after the last, the
        // picture is whole; amid a scan's data its decoder finds the marker
        // where it wants bits, and warns of the damage (a scan that is whole
        // wants none); amid a segment the marker is read as the segment's
        // bytes, and more are asked for.
        if (source->ended)
            JpegRefuse(reinterpret_cast<j_common_ptr>(info), "Premature end of JPEG file", true);
        source->ended = true;
        static const JOCTET kEnd[2] = {0xff, JPEG_EOI};
        source->manager.next_input_byte = kEnd;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    const size_t count = static_cast<size_t>(got);
    const void* lastFF = memrchr(source->buffer.data(), 0xff, count);
    source->sinceLastFF = lastFF ? count - 1 - static_cast<size_t>(static_cast<const unsigned char*>(lastFF) -
                                                                 source->buffer.data())
                                 : source->sinceLastFF + count;
    if (source->sinceLastFF > kMaxJpegRunWithoutFF)
        JpegRefuse(reinterpret_cast<j_common_ptr>(info), "the picture is followed by a long run of garbage");
    source->manager.next_input_byte = source->buffer.data();
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void SkipJpegInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillJpegInput(info);
    }
    if (count > 0) {
        source->next_input_byte += count;
        source->bytes_in_buffer -= static_cast<size_t>(count);
    }
}

void NoJpegAction(j_decompress_ptr) {}

// libjpeg reports errors by jumping out; everything that needs destroying
// lives in this object, created before the jump target.
struct JpegJob {
    jpeg_decompress_struct info {};
    JpegFailure failure;
    JpegSource source;
    JpegWork work;
    bool created = false;
    std::optional<Axis> columns, rows;
    std::optional<RowScaler> scaler;
    std::optional<RowPipe> pipe;  // ends before the scaler it feeds
    std::vector<unsigned char> line;

    ~JpegJob() {
        if (created) jpeg_destroy_decompress(&info);
        if (source.fd >= 0) close(source.fd);
    }
};

// A progressive JPEG through the program's own reader, whose scans run on
// threads of their own (libjpeg reads them one after the other, and that is
// nearly all its time), and whose rows are made on several threads while
// this one scales them. nullopt where that reader does not take the file:
// then libjpeg reads it as before.
std::optional<bool> RunOwnProgressiveJpeg(JpegJob& job, PictureSize natural, PictureSize target, PictureFit fit,
                                          const PictureStart& begin, const PictureRow& row,
                                          const PicturePlace& place, std::string& error) {
    // The reader goes through the whole file a chunk at a time; one larger
    // than a picture decoded whole may be is left to libjpeg, as when the
    // reader held the file whole.
    const int fd = job.source.fd;
    struct stat facts {};
    if (fstat(fd, &facts) != 0 || facts.st_size <= 0 || facts.st_size > kMaxWholePictureBytes) return std::nullopt;
    ProgressiveJpeg picture = DecodeProgressiveJpeg(
        [fd](uint64_t offset, uint8_t* into, size_t count) { return ReadAt(fd, offset, into, count); });
    if (picture.outcome == ProgressiveJpeg::Outcome::Changed) return error = kChangedWhileRead, false;
    if (picture.outcome != ProgressiveJpeg::Outcome::Decoded) return std::nullopt;
    const int eighths = JpegScale(natural, target, fit);
    const PictureSize decoded{JpegScaledSide(natural.width, eighths), JpegScaledSide(natural.height, eighths)};
    const Fitting fitting = Fit(decoded, target, fit);
    job.columns = MakeAxis(decoded.width, fitting.output.width, fitting.scaleX, fitting.offsetX);
    job.rows = MakeAxis(decoded.height, fitting.output.height, fitting.scaleY, fitting.offsetY);
    job.scaler.emplace(*job.columns, *job.rows, 0, row, &place);
    error = begin(fitting.output);
    if (!error.empty()) return false;
    try {
        MakeJpegRows(std::move(picture.coefficients), eighths, job.scaler->firstRow(),
                     std::min(decoded.height, job.scaler->endRow()),
                     [&](int y, const uint32_t* pixels) { job.scaler->Push(y, pixels); });
    } catch (const std::invalid_argument&) {  // the reader's coefficients disagree with themselves: never shown
        error = "the picture's data is damaged";
        return false;
    }
    if (!job.scaler->done()) {
        error = "the picture ends early";
        return false;
    }
    return true;
}

bool RunJpeg(JpegJob& job, PictureSize target, PictureFit fit, const PictureStart& begin,
             const PictureRow& row, const PicturePlace& place, std::string& error, FailureKind& kind) {
    jpeg_decompress_struct& info = job.info;
    info.err = jpeg_std_error(&job.failure.manager);
    job.failure.manager.error_exit = JpegErrorExit;
    job.failure.manager.emit_message = JpegMessage;
    if (setjmp(job.failure.jump)) {
        error = job.failure.message;
        if (job.failure.damaged) kind = FailureKind::Damaged;
        return false;
    }
    jpeg_create_decompress(&info);
    job.created = true;
    info.mem->max_memory_to_use = kMaxJpegMemory;
    job.source.manager.init_source = NoJpegAction;
    job.source.manager.fill_input_buffer = FillJpegInput;
    job.source.manager.skip_input_data = SkipJpegInput;
    job.source.manager.resync_to_restart = jpeg_resync_to_restart;
    job.source.manager.term_source = NoJpegAction;
    info.src = &job.source.manager;
    jpeg_read_header(&info, TRUE);
    error = CheckSize(info.image_width, info.image_height, kind);
    if (!error.empty()) return false;
    for (int i = 0; i < info.num_components; ++i)
        job.work.budget += uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks * 64;
    job.work.budget *= kMaxJpegCoefficientReads;
    job.work.manager.progress_monitor = LimitJpegWork;
    info.progress = &job.work.manager;

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : (std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    const PictureSize natural{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    if (info.progressive_mode && !cmyk)
        if (std::optional<bool> own = RunOwnProgressiveJpeg(job, natural, target, fit, begin, row, place, error))
            return *own;
    info.scale_num = static_cast<unsigned>(JpegScale(natural, target, fit));
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    const PictureSize decoded{static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
    const Fitting fitting = Fit(decoded, target, fit);
    job.columns = MakeAxis(decoded.width, fitting.output.width, fitting.scaleX, fitting.offsetX);
    job.rows = MakeAxis(decoded.height, fitting.output.height, fitting.scaleY, fitting.offsetY);

    jpeg_start_decompress(&info);
    // Only the columns and rows that the output uses are made into pixels.
    JDIMENSION left = static_cast<JDIMENSION>(job.columns->begin());
    JDIMENSION width = static_cast<JDIMENSION>(job.columns->end() - job.columns->begin());
    if (width < info.output_width && CropsRightly(info))
        jpeg_crop_scanline(&info, &left, &width);
    else
        left = 0;
    job.scaler.emplace(*job.columns, *job.rows, static_cast<int>(left), row, &place);
    if (job.scaler->firstRow() > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(job.scaler->firstRow()));

    error = begin(fitting.output);
    if (!error.empty()) return false;
    if (cmyk) job.line.resize(static_cast<size_t>(info.output_width) * 4);
    job.pipe.emplace(*job.scaler, static_cast<int>(info.output_width));
    // The rows below the last one the output uses are not decoded.
    const JDIMENSION end = std::min(info.output_height, static_cast<JDIMENSION>(job.scaler->endRow()));
    while (info.output_scanline < end) {
        const int y = static_cast<int>(info.output_scanline);
        // A row shown as it is decoded goes straight where it is shown.
        uint32_t* const placed = cmyk ? nullptr : job.scaler->InPlace(y, static_cast<int>(info.output_width));
        uint32_t* pixels = placed ? placed : job.pipe->Slot();
        JSAMPROW lines[1] = {cmyk ? job.line.data() : reinterpret_cast<JSAMPROW>(pixels)};
        if (jpeg_read_scanlines(&info, lines, 1) != 1) break;
        if (cmyk) {  // Adobe's inverted CMYK, as every JPEG writer stores it
            const unsigned char* p = job.line.data();
            for (JDIMENSION x = 0; x < info.output_width; ++x, p += 4) {
                unsigned k = p[3];
                pixels[x] = 0xff000000u | (p[0] * k / 255) << 16 | (p[1] * k / 255) << 8 | (p[2] * k / 255);
            }
        }
        if (placed)
            job.scaler->Push(y, placed);  // (only a row that is not scaled goes in place; no thread scales it)
        else
            job.pipe->Commit(y);
    }
    job.pipe->Finish();
    if (!job.scaler->done()) {
        error = "the picture ends early";
        return false;
    }
    // The rows below the last one the output uses are decoded too, without
    // their pixels, and the file is read to its end marker: a picture shown
    // is one whose data is all there and sound. (Skipping to the very end
    // would skip the reading as well; the last row is made.)
    if (info.output_scanline + 1 < info.output_height)
        jpeg_skip_scanlines(&info, info.output_height - 1 - info.output_scanline);
    if (info.output_scanline < info.output_height) {
        job.line.resize(static_cast<size_t>(info.output_width) * 4);
        JSAMPROW lines[1] = {job.line.data()};
        jpeg_read_scanlines(&info, lines, 1);
    }
    jpeg_finish_decompress(&info);
    // Arithmetic coding reads zeros past the data's end and says nothing, so
    // a file of it that ends before its end marker cannot be told whole.
    if (job.source.ended && info.arith_code) {
        error = "Premature end of JPEG file";
        kind = FailureKind::Damaged;
        return false;
    }
    return true;
}

std::string DecodeJpeg(int fd, PictureSize target, PictureFit fit, const PictureStart& begin,
                       const PictureRow& row, const PicturePlace& place, FailureKind& kind) {
    JpegJob job;
    job.source.fd = fd;
    std::string error;
    RunJpeg(job, target, fit, begin, row, place, error, kind);
    return error;
}

// The PNGs PlainPng does not take, through libpng: scaled as they are read;
// an interlaced one, whose rows come in passes, is decoded whole first.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    std::string message;
    std::optional<RowScaler> scaler;
    std::optional<RowPipe> pipe;  // ends before the scaler it feeds
    std::unique_ptr<uint32_t[]> picture;  // an interlaced one, whole

    ~PngJob() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

void PngError(png_structp png, png_const_charp text) {
    static_cast<PngJob*>(png_get_error_ptr(png))->message = text;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool RunPng(PngJob& job, PictureSize target, PictureFit fit, const PictureStart& begin, const PictureRow& row,
            const PicturePlace& place,
            std::string& error, FailureKind& kind) {
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (!job.png) return error = "not enough memory", false;
    job.info = png_create_info_struct(job.png);
    if (!job.info) return error = "not enough memory", false;
    if (setjmp(png_jmpbuf(job.png))) {
        error = job.message;
        return false;
    }
    png_set_user_limits(job.png, kMaxSide, kMaxSide);
    // No chunk but the picture's own and its transparency is of use: text,
    // colour profiles and the rest are skipped unread, never inflated or
    // kept, and none is accepted longer than this.
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(job.png, 16);
    png_set_chunk_malloc_max(job.png, 16 * 1024 * 1024);
    png_init_io(job.png, job.file);
    png_read_info(job.png, job.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    error = CheckSize(width, height, kind);
    if (!error.empty()) return false;
    const bool whole = interlace != PNG_INTERLACE_NONE;
    if (whole && int64_t{width} * height * 4 > kMaxWholePictureBytes)
        return error = "the interlaced picture is too large to decode whole (" + std::to_string(width) + "x" +
                       std::to_string(height) + " pixels)",
               kind = FailureKind::TooLarge, false;

    png_set_expand(job.png);
    png_set_strip_16(job.png);
    png_set_gray_to_rgb(job.png);
    if (std::endian::native == std::endian::little)
        png_set_bgr(job.png);
    else
        png_set_swap_alpha(job.png);
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(job.png, job.info, PNG_INFO_tRNS);
    if (!alpha)
        png_set_filler(job.png, 0xff, std::endian::native == std::endian::little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    const int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != static_cast<size_t>(width) * 4)
        return error = "unexpected PNG pixel layout", false;

    const PictureSize natural{static_cast<int>(width), static_cast<int>(height)};
    const Fitting fitting = Fit(natural, target, fit);
    job.scaler.emplace(MakeAxis(natural.width, fitting.output.width, fitting.scaleX, fitting.offsetX),
                       MakeAxis(natural.height, fitting.output.height, fitting.scaleY, fitting.offsetY), 0, row,
                       &place);
    error = begin(fitting.output);
    if (!error.empty()) return false;
    auto premultiply = [&](uint32_t* pixels) {
        if (alpha)
            for (uint32_t *p = pixels, *end = pixels + width; p < end; ++p) *p = Premultiply(*p);
    };
    if (whole) {
        // Each pass adds pixels all over the picture; the seven of them
        // write every pixel, so the memory is not cleared first.
        job.picture.reset(new uint32_t[size_t{width} * height]);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(job.png, reinterpret_cast<png_bytep>(&job.picture[size_t{y} * width]), nullptr);
        for (int y = job.scaler->firstRow(); y < natural.height && !job.scaler->done(); ++y) {
            uint32_t* pixels = &job.picture[static_cast<size_t>(y) * width];
            premultiply(pixels);
            job.scaler->Push(y, pixels);
        }
    } else {
        job.pipe.emplace(*job.scaler, static_cast<int>(width));
        // Rows above the output are read into the slot and dropped, those
        // below it not read at all.
        const int end = std::min(natural.height, job.scaler->endRow());
        for (int y = 0; y < end; ++y) {
            uint32_t* pixels = job.pipe->Slot();
            png_read_row(job.png, reinterpret_cast<png_bytep>(pixels), nullptr);
            if (y < job.scaler->firstRow()) continue;
            premultiply(pixels);
            job.pipe->Commit(y);
        }
        job.pipe->Finish();
    }
    if (!job.scaler->done()) return error = "the picture ends early", false;
    return true;
}

// One unfiltered row of PlainPng's samples as this decoder's pixels.
void ConvertPlainRow(const uint8_t* from, int channels, uint32_t* to, int width) {
    switch (channels) {
    case 1:
        for (int x = 0; x < width; ++x) to[x] = 0xff000000u | uint32_t{from[x]} * 0x010101u;
        break;
    case 2:
        for (int x = 0; x < width; ++x, from += 2)
            to[x] = Premultiply(uint32_t{from[1]} << 24 | uint32_t{from[0]} * 0x010101u);
        break;
    case 3:
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = 0xff000000u | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
        break;
    default:
        for (int x = 0; x < width; ++x, from += 4)
            to[x] = Premultiply(uint32_t{from[3]} << 24 | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2]);
        break;
    }
}

// The common PNG without libpng, inflated on a thread of its own; nullopt
// when PlainPng does not take the file, else "" or why not.
std::optional<std::string> DecodePlainPng(int fd, PictureSize target, PictureFit fit, const PictureStart& begin,
                                          const PictureRow& row, const PicturePlace& place, FailureKind& kind) {
    PlainPng png(fd);
    if (!png.Open()) return std::nullopt;
    if (std::string error = CheckSize(png.width(), png.height(), kind); !error.empty()) return error;
    const PictureSize natural{png.width(), png.height()};
    const Fitting fitting = Fit(natural, target, fit);
    RowScaler scaler(MakeAxis(natural.width, fitting.output.width, fitting.scaleX, fitting.offsetX),
                     MakeAxis(natural.height, fitting.output.height, fitting.scaleY, fitting.offsetY), 0, row,
                     &place);
    if (std::string error = begin(fitting.output); !error.empty()) return error;

    // The inflated rows, their filters not yet undone, go from the thread that
    // reads and inflates to this one, which unfilters them: with libpng both
    // were one thread's work, each about half of it. Each slot has room past
    // its row for what Unfilter reads beyond it.
    const size_t bytes = png.rowBytes() + 1;
    SlotRing<uint8_t> rows(bytes + kUnfilterSlack, std::clamp<size_t>(512 * 1024 / bytes, 4, 64));
    std::thread inflater;
    try {
        inflater = std::thread([&] {
            try {
                std::string error;
                for (int y = 0; y < natural.height && error.empty(); ++y) {
                    uint8_t* slot = rows.Slot();
                    if (!slot) return rows.End("stopped");
                    error = png.NextRow(slot);
                    if (error.empty()) rows.Commit();
                }
                rows.End(error.empty() ? png.Finish() : error);
            } catch (const std::bad_alloc&) {
                rows.End("not enough memory for the picture");
            }
        });
    } catch (const std::system_error&) {
        return "no thread to be had for the picture";
    }
    struct Joined {
        std::thread& thread;
        SlotRing<uint8_t>& rows;
        ~Joined() {
            rows.Stop();
            thread.join();
        }
    } joined{inflater, rows};

    std::string error;
    std::vector<uint8_t> above(bytes - 1 + kUnfilterSlack), current(bytes - 1 + kUnfilterSlack);
    RowPipe pipe(scaler, natural.width);
    for (int y = 0; y < natural.height; ++y) {
        const uint8_t* filtered = rows.Next(&error);
        if (!filtered) break;  // the inflater has said why
        const uint8_t filter = filtered[0];
        const bool known = Unfilter(filter, filtered + 1, current.data(), above.data(), bytes - 1, png.channels());
        rows.Release();
        if (!known) {
            error = "the PNG picture data is damaged (unknown filter " + std::to_string(filter) + ")";
            break;
        }
        if (y >= scaler.firstRow() && y < scaler.endRow()) {
            uint32_t* pixels = pipe.Slot();
            ConvertPlainRow(current.data(), png.channels(), pixels, natural.width);
            pipe.Commit(y);
        }
        std::swap(above, current);
    }
    // Past the last row the inflater checks the stream's end and ends.
    if (error.empty()) rows.Next(&error);
    pipe.Finish();
    if (error.empty() && !scaler.done()) error = "the picture ends early";
    return error;
}

std::string DecodePng(int fd, PictureSize target, PictureFit fit, const PictureStart& begin,
                      const PictureRow& row, const PicturePlace& place, FailureKind& kind) {
    if (std::optional<std::string> plain = DecodePlainPng(fd, target, fit, begin, row, place, kind)) {
        close(fd);
        return *plain;
    }
    PngJob job;
    job.file = fdopen(fd, "rb");
    if (!job.file) {
        close(fd);
        return std::strerror(errno);
    }
    std::setvbuf(job.file, nullptr, _IOFBF, 64 * 1024);
    std::string error;
    RunPng(job, target, fit, begin, row, place, error, kind);
    return error;
}

// GIF, BMP, WebP, HEIC and AVIF through a reader that decodes the whole
// picture; the header is checked before it allocates it, and the picture it
// delivers is taken at its own size, which must be the size announced.
std::string DecodeWhole(std::unique_ptr<WholePicture> picture, PictureSize target, PictureFit fit,
                        const PictureStart& begin, const PictureRow& row, FailureKind& kind) {
    std::string error;
    const PictureSize natural = picture->Size();
    if (natural.empty()) return picture->Error();
    error = CheckSize(natural.width, natural.height, kind);
    if (!error.empty()) return error;
    error = picture->Read();
    if (!error.empty()) return error;
    const PictureSize decoded = picture->Decoded();
    if (decoded.width != natural.width || decoded.height != natural.height)
        return DecodedAtAnotherSize(natural, decoded);

    const Fitting fitting = Fit(decoded, target, fit);
    Axis columns = MakeAxis(decoded.width, fitting.output.width, fitting.scaleX, fitting.offsetX);
    // Only the columns that the output uses are converted.
    const int left = columns.begin(), width = columns.end() - columns.begin();
    RowScaler scaler(std::move(columns),
                     MakeAxis(decoded.height, fitting.output.height, fitting.scaleY, fitting.offsetY), left, row);
    if (std::string refused = begin(fitting.output); !refused.empty()) return refused;
    std::vector<uint32_t> line(static_cast<size_t>(width));
    for (int y = scaler.firstRow(); y < scaler.endRow() && !scaler.done(); ++y) {
        picture->Row(y, left, line.data(), width);
        scaler.Push(y, line.data());
    }
    return scaler.done() ? std::string() : "the picture could not be scaled";
}

std::string DecodeWhole(int fd, WholePictureFormat format, PictureSize target, PictureFit fit,
                        const PictureStart& begin, const PictureRow& row, FailureKind& kind) {
    std::string error;
    std::unique_ptr<WholePicture> picture = OpenWholePicture(fd, format, error);
    if (!picture) return error;
    return DecodeWhole(std::move(picture), target, fit, begin, row, kind);
}

std::string DecodeStored(FileDescriptor& fd, Format format, PictureSize target, PictureFit fit,
                         const PictureStart& begin, const PictureRow& row, const PicturePlace& place,
                         FailureKind& kind) {
    switch (format) {
    case Format::Jpeg:
        return DecodeJpeg(fd.release(), target, fit, begin, row, place, kind);
    case Format::Png:
        return DecodePng(fd.release(), target, fit, begin, row, place, kind);
    case Format::Gif:
        return DecodeWhole(fd.release(), WholePictureFormat::Gif, target, fit, begin, row, kind);
    case Format::Webp:
        return DecodeWhole(OpenWebpPicture(fd.release()), target, fit, begin, row, kind);
    case Format::Heif:
        return DecodeWhole(fd.release(), WholePictureFormat::Heif, target, fit, begin, row, kind);
    case Format::Bmp:
        break;
    }
    return DecodeWhole(fd.release(), WholePictureFormat::Bmp, target, fit, begin, row, kind);
}

std::string DecodeOpenFile(FileDescriptor& fd, PictureSize target, PictureFit fit, const PictureStart& begin,
                           const PictureRow& row, const PicturePlace& place, FailureKind& kind) {
    std::optional<Format> format = Sniff(fd.get());
    if (!format) return kind = FailureKind::NotTaken, "not a JPEG, PNG, GIF, BMP, WebP, HEIC or AVIF picture";
    const ExifOrientation orientation = OrientationOfPictureFile(fd.get());
    // A picture turned upright goes through the turn's own rows.
    static const PicturePlace kNowhere;
    const PicturePlace& where = orientation == ExifOrientation::Upright ? place : kNowhere;
    return DecodeUpright(orientation, target, fit, begin, row,
                         [&](PictureSize stored, PictureFit storedFit, const PictureStart& start, const PictureRow& out) {
                             return DecodeStored(fd, *format, stored, storedFit, start, out, where, kind);
                         });
}

// One reading of the file at `path`; `changed` when the file was written,
// cut, or replaced under its name while it was read, whatever the reading
// made of it.
std::string DecodeFile(const std::string& path, PictureSize target, PictureFit fit, const PictureStart& begin,
                       const PictureRow& row, const PicturePlace& place, FailureKind& kind, bool& changed) {
    std::string error;
    struct stat opened {};
    FileDescriptor fd(OpenOrdinaryFile(path, error, kind, opened));
    if (fd.get() < 0) return error;
    // The readers close the descriptor they are given; this one stays to
    // be asked at the end.
    FileDescriptor kept(fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (kept.get() < 0) return std::strerror(errno);
    error = DecodeOpenFile(fd, target, fit, begin, row, place, kind);
    struct stat now {}, named {};
    changed = error == kChangedWhileRead || fstat(kept.get(), &now) != 0 || !SameVersion(opened, now) ||
              stat(path.c_str(), &named) != 0 || !SameVersion(opened, named);
    return error;
}

}  // namespace

Status DecodePictureRows(const std::string& path, PictureSize target, PictureFit fit, const PictureStart& begin,
                         const PictureRow& row, const PicturePlace& place) {
    // Whatever is not named where it is refused is a file that cannot be read.
    FailureKind kind = FailureKind::Unreadable;
    std::string error;
    // A reading the file changed under is never the result, whatever it made
    // of the file: its rows are followed by those of the next reading, which
    // starts again with `begin`, or by the refusal.
    for (int reading = 1;; ++reading) {
        kind = FailureKind::Unreadable;
        bool changed = false;
        try {
            error = DecodeFile(path, target, fit, begin, row, place, kind, changed);
        } catch (const std::bad_alloc&) {
            error = "not enough memory for the picture";
        }
        if (!changed) break;
        if (reading == kReadings) {
            error = kChangedWhileRead;
            kind = FailureKind::Damaged;
            break;
        }
        std::this_thread::sleep_for(kPauseBeforeReadingAgain);
    }
    return error.empty() ? Status::Ok() : Status::Failure(error, kind);
}

namespace {

uint32_t BigEndian16(const uint8_t* at) { return uint32_t{at[0]} << 8 | at[1]; }
uint32_t BigEndian32(const uint8_t* at) { return BigEndian16(at) << 16 | BigEndian16(at + 2); }
uint32_t LittleEndian16(const uint8_t* at) { return uint32_t{at[1]} << 8 | at[0]; }
uint32_t LittleEndian32(const uint8_t* at) { return LittleEndian16(at + 2) << 16 | LittleEndian16(at); }

// A JPEG's sides are in its frame header, after whatever segments come
// first (Exif, thumbnails, tables): walked marker by marker, a bounded
// number of them, without reading any segment's body.
PictureSize JpegFrameSize(int fd) {
    PictureSize sides;
    WalkJpegSegments([fd](uint64_t offset, uint8_t* into, size_t count) { return ReadAt(fd, offset, into, count); },
                     [&](uint8_t marker, uint64_t payload, uint16_t length) {
                         const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                                            marker != 0xcc;
                         if (!frame) return true;
                         uint8_t header[6];
                         if (length >= 8 && ReadAt(fd, payload, header, 6) == 6)
                             sides = {static_cast<int>(BigEndian16(header + 3)), static_cast<int>(BigEndian16(header + 1))};
                         return false;
                     });
    return sides;
}

PictureSize HeaderSize(int fd, Format format) {
    uint8_t head[26] = {};
    const size_t got = ReadAt(fd, 0, head, sizeof head);
    switch (format) {
    case Format::Jpeg:
        return JpegFrameSize(fd);
    case Format::Png:
        if (got < 24 || std::memcmp(head + 12, "IHDR", 4) != 0) return {};
        if (BigEndian32(head + 16) > uint32_t{INT32_MAX} || BigEndian32(head + 20) > uint32_t{INT32_MAX}) return {};
        return {static_cast<int>(BigEndian32(head + 16)), static_cast<int>(BigEndian32(head + 20))};
    case Format::Gif:
        if (got < 10) return {};
        return {static_cast<int>(LittleEndian16(head + 6)), static_cast<int>(LittleEndian16(head + 8))};
    case Format::Bmp: {
        if (got < 22) return {};
        if (LittleEndian32(head + 14) == 12)  // the old core header: 16-bit sides
            return {static_cast<int>(LittleEndian16(head + 18)), static_cast<int>(LittleEndian16(head + 20))};
        if (got < 26) return {};
        // A negative height is a picture stored top row first.
        const auto width = static_cast<int32_t>(LittleEndian32(head + 18));
        const auto height = static_cast<int32_t>(LittleEndian32(head + 22));
        if (width <= 0 || height == INT32_MIN) return {};
        return {width, height < 0 ? -height : height};
    }
    case Format::Webp:
        return OpenWebpPicture(fcntl(fd, F_DUPFD_CLOEXEC, 0))->Size();
    case Format::Heif: {
        std::string error;
        std::unique_ptr<WholePicture> picture =
            OpenWholePicture(fcntl(fd, F_DUPFD_CLOEXEC, 0), WholePictureFormat::Heif, error);
        return picture ? picture->Size() : PictureSize{};
    }
    }
    return {};
}

}  // namespace

bool UprightPictureFileSize(const std::string& path, PictureSize& size) {
    std::string error;
    FailureKind kind = FailureKind::Unreadable;
    struct stat opened {};
    FileDescriptor fd(OpenOrdinaryFile(path, error, kind, opened));
    if (fd.get() < 0) return false;
    const std::optional<Format> format = Sniff(fd.get());
    if (!format) return false;
    PictureSize sides = HeaderSize(fd.get(), *format);
    if (sides.empty()) return false;
    // HEIC and AVIF say their turn in boxes of their own, which their reader
    // has applied to the size already.
    if (*format != Format::Heif && SwapsSides(OrientationOfPictureFile(fd.get())))
        std::swap(sides.width, sides.height);
    size = sides;
    return true;
}

std::string DecodedAtAnotherSize(PictureSize announced, PictureSize decoded) {
    return "the picture's reader announced " + std::to_string(announced.width) + "x" +
           std::to_string(announced.height) + " pixels but decodes " + std::to_string(decoded.width) + "x" +
           std::to_string(decoded.height);
}

}  // namespace hinatamado::platform::freedesktop
