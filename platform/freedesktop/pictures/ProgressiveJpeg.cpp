#include "platform/freedesktop/pictures/ProgressiveJpeg.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/JpegCoding.h"
#include "platform/PictureLimits.h"
#include "platform/freedesktop/pictures/JpegLimits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hinatamado::platform::freedesktop {
namespace {

using namespace jpeg;

// The most blocks one unit of an interleaved scan may hold, as libjpeg has it.
constexpr int kMaxBlocksInUnit = 10;
constexpr int kMaxHuffmanTables = 4 * kMaxJpegScans;
// libjpeg's largest side.
constexpr int kMaxSide = 65500;
// Where the processor deposits bits fast (BMI2's pdep, which AMD's first
// Zen processors run in microcode), the refinement scans pick the zero
// coefficient a code means at once rather than walking to it.
bool FastDeposit() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool fast = [] {
        __builtin_cpu_init();  // the answers may be asked for before the runtime's own constructors ran
        return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2");
    }();
    return fast;
#else
    return false;
#endif
}
// So many threads at most ask the kernel for the coefficients' pages at once;
// more only wait for each other there.
constexpr int kPopulatingThreads = 4;
constexpr size_t kBytesForPopulating = size_t{16} << 20;
// Below so many blocks, threads cost more than they give.
constexpr uint64_t kBlocksForThreads = 4096;
constexpr int kMaxThreads = 16;
// The largest chunk the file is read in.
constexpr size_t kMostChunk = size_t{16} << 20;
// The most bytes a segment takes (its marker, its length and its payload),
// with room for some 0xFF that fill before it.
constexpr size_t kSegmentRoom = (size_t{1} << 16) + 256;
// A scan's progress: rows done, plus these once it is over or once any scan
// has failed (which wakes every scan that waits).
constexpr int kRowsDone = 1 << 24;
constexpr int kFailed = 1 << 28;

enum class Kind { DcFirst, DcRefine, AcFirst, AcRefine };

struct Scan {
    Kind kind = Kind::DcFirst;
    int count = 0;
    std::array<int, 4> components{};
    std::array<HuffmanTable, 4> dc;  // of each component, for a first DC scan
    HuffmanTable ac;
    // For a first AC scan, for each lookahead: a code and its value's bits
    // at once, as the value (shifted) << 16 | the zeros before it << 8 | the
    // bits they take; 0 where they take more.
    std::array<int32_t, 1 << kLookaheadBits> values{};
    int start = 0, stop = 0, low = 0;
    int restartInterval = 0;
    // Where the entropy-coded segments lie in the file, and their digest.
    uint64_t begin = 0, end = 0, digest = 0;
    // The earlier scans of each of its components, which it follows.
    struct Earlier {
        int scan, component;
    };
    std::vector<Earlier> earlier;
    // Rows done: units if interleaved, else rows of its component's blocks.
    std::atomic<int> rows{0};
};

// Where a scan takes its next bits and what it carries from block to block.
struct ScanState {
    BitReader bits;
    int prediction[4] = {};
    int endOfBands = 0;  // blocks still to pass over in a run of ends of band
    int untilRestart = 0, nextRestart = 0;
};

// A digest of a run of bytes, the same however the run comes in pieces: a
// scan's bytes as the scan reads them against those the first pass found.
class Digest {
public:
    void Add(const uint8_t* p, size_t n) {
        if (!n) return;
        length_ += n;
        if (held_) {
            const size_t take = std::min(n, kPiece - held_);
            std::memcpy(piece_.data() + held_, p, take);
            held_ += take;
            p += take;
            n -= take;
            if (held_ < kPiece) return;
            Mix(piece_.data());
        }
        for (; n >= kPiece; p += kPiece, n -= kPiece) Mix(p);
        if (n) std::memcpy(piece_.data(), p, n);
        held_ = n;
    }
    uint64_t Value() const {
        Digest last = *this;
        std::fill(last.piece_.begin() + static_cast<std::ptrdiff_t>(held_), last.piece_.end(), uint8_t{0});
        last.Mix(last.piece_.data());
        uint64_t value = length_;
        for (const uint64_t lane : last.lanes_) value = (value ^ Round(0, lane)) * kPrime1 + kPrime4;
        value = (value ^ (value >> 33)) * kPrime2;
        value = (value ^ (value >> 29)) * kPrime3;
        return value ^ (value >> 32);
    }

private:
    // Four lanes of 64 bits, which the processor mixes side by side.
    static constexpr size_t kPiece = 32;
    static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87, kPrime2 = 0xC2B2AE3D27D4EB4F,
                              kPrime3 = 0x165667B19E3779F9, kPrime4 = 0x85EBCA77C2B2AE63;
    static uint64_t Round(uint64_t lane, uint64_t word) { return std::rotl(lane + word * kPrime2, 31) * kPrime1; }
    void Mix(const uint8_t* p) {
        for (size_t i = 0; i < lanes_.size(); ++i) {
            uint64_t word;
            std::memcpy(&word, p + 8 * i, sizeof word);
            lanes_[i] = Round(lanes_[i], word);
        }
    }

    std::array<uint64_t, 4> lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    std::array<uint8_t, kPiece> piece_{};
    size_t held_ = 0;
    uint64_t length_ = 0;
};

// The file read forward a window at a time, for the first pass: the bytes
// of a segment or more, and a chunk more whenever they run out.
class Window {
public:
    Window(const ProgressiveJpegSource& source, size_t chunk)
        : source_(source), chunk_(chunk), bytes_(new uint8_t[kSegmentRoom + chunk]) {}

    const uint8_t* End() const { return bytes_.get() + held_; }
    uint64_t Offset(const uint8_t* at) const { return start_ + static_cast<uint64_t>(at - bytes_.get()); }
    // A chunk more after the bytes from `from` on, which are kept (`from`
    // then points to them where they are now); false at the file's end (or
    // where it reads short), and where a segment would be longer than any.
    bool More(const uint8_t*& from) {
        const auto keep = static_cast<size_t>(End() - from);
        if (ended_ || keep > kSegmentRoom) return false;
        start_ = Offset(from);
        if (keep) std::memmove(bytes_.get(), from, keep);
        const size_t got = std::min(source_(start_ + keep, bytes_.get() + keep, chunk_), chunk_);
        held_ = keep + got;
        ended_ = got < chunk_;
        from = bytes_.get();
        return got > 0;
    }

private:
    const ProgressiveJpegSource& source_;
    const size_t chunk_;
    std::unique_ptr<uint8_t[]> bytes_;
    uint64_t start_ = 0;  // the offset in the file of the window's first byte
    size_t held_ = 0;
    bool ended_ = false;
};

// A scan's entropy-coded bytes, read a chunk at a time into a buffer of the
// thread's own as its bits need them.
class ScanBytes final : public SegmentSource {
public:
    // `buffer` holds a chunk and the bytes a reader may keep.
    static size_t Room(size_t chunk) { return chunk + BitReader::kMostFilled; }

    ScanBytes(const ProgressiveJpegSource& source, const Scan& scan, uint8_t* buffer, size_t chunk)
        : source_(source), next_(scan.begin), end_(scan.end), buffer_(buffer), chunk_(chunk) {}

    void More(const uint8_t*& at, const uint8_t*& end) override {
        const auto kept = static_cast<size_t>(end - at);
        if (kept) std::memmove(buffer_, at, kept);
        at = buffer_;
        end = buffer_ + kept + Read(buffer_ + kept);
    }
    // Whether the scan's bytes, to the last, read as the first pass found them.
    bool Whole(uint64_t digest) {
        while (next_ < end_) Read(buffer_);
        return !failed_ && digest_.Value() == digest;
    }
    // Whether the file ended before the scan's bytes did.
    bool Short() const { return failed_; }

private:
    // The next chunk of the scan; where the file reads short, nothing more
    // (the scan then ends there, and fails).
    size_t Read(uint8_t* into) {
        const auto want = static_cast<size_t>(std::min<uint64_t>(chunk_, end_ - next_));
        if (!want) return 0;
        if (source_(next_, into, want) != want) {
            failed_ = true;
            next_ = end_;
            return 0;
        }
        digest_.Add(into, want);
        next_ += want;
        return want;
    }

    const ProgressiveJpegSource& source_;
    uint64_t next_;
    const uint64_t end_;
    uint8_t* const buffer_;
    const size_t chunk_;
    Digest digest_;
    bool failed_ = false;
};

// For each byte of a block's natural order, the zigzag positions of its
// coefficients.
constexpr auto kZigzagOfByte = [] {
    std::array<std::array<uint64_t, 256>, 8> table{};
    for (size_t k = 0; k < 64; ++k) {
        const size_t at = kNaturalOrder[k];
        for (size_t bits = 0; bits < 256; ++bits)
            if (bits >> (at % 8) & 1) table[at / 8][bits] |= uint64_t{1} << k;
    }
    return table;
}();

// The zigzag positions of a block's coefficients that are not zero: what a
// refinement takes as known, found in the block itself as libjpeg finds it,
// so that no mask of them is kept for every block.
[[gnu::always_inline]] inline uint64_t Nonzero(const int16_t* block) {
    uint64_t natural = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
        // Packing saturates, so a coefficient not zero stays so.
        const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packs_epi16(low, high), zero));
        natural |= uint64_t{static_cast<uint16_t>(~zeros)} << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) natural |= uint64_t{block[i] != 0} << i;
#endif
    uint64_t zigzag = 0;
    for (size_t n = 0; n < 8; ++n) zigzag |= kZigzagOfByte[n][(natural >> (8 * n)) & 255];
    return zigzag;
}

uint64_t Blocks(int wide, int high) { return static_cast<uint64_t>(wide) * static_cast<uint64_t>(high); }

// The whole pages of an allocation.
struct Pages {
    uintptr_t begin = 0, end = 0;
    static Pages Of(const void* data, size_t bytes) {
        constexpr uintptr_t kPage = 4096;
        const auto at = reinterpret_cast<uintptr_t>(data);
        const uintptr_t begin = (at + kPage - 1) & ~(kPage - 1), end = (at + bytes) & ~(kPage - 1);
        return end > begin ? Pages{begin, end} : Pages{};
    }
};

// Has the kernel give `pages` their memory on `threads` threads at once;
// where it cannot, the pages come as they are first written.
void Populate(const std::vector<Pages>& pages, int threads) {
#ifdef MADV_POPULATE_WRITE
    uintptr_t total = 0;
    for (const Pages& p : pages) total += p.end - p.begin;
    if (threads < 2 || total < kBytesForPopulating) return;
    // Each thread an equal share, in pieces of whole pages.
    const uintptr_t share = (total / static_cast<uintptr_t>(threads) + 4095) & ~uintptr_t{4095};
    std::vector<std::vector<Pages>> shares(static_cast<size_t>(threads));
    size_t index = 0;
    uintptr_t left = share;
    for (Pages p : pages)
        while (p.begin < p.end) {
            const uintptr_t take = std::min(left, p.end - p.begin);
            shares[std::min(index, shares.size() - 1)].push_back({p.begin, p.begin + take});
            p.begin += take;
            left -= take;
            if (!left) ++index, left = share;
        }
    auto populate = [](const std::vector<Pages>& mine) {
        for (const Pages& p : mine) madvise(reinterpret_cast<void*>(p.begin), p.end - p.begin, MADV_POPULATE_WRITE);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(shares.size());
    for (size_t i = 1; i < shares.size(); ++i) {
        try {
            helpers.emplace_back(populate, std::cref(shares[i]));
        } catch (const std::system_error&) {
            populate(shares[i]);
        }
    }
    populate(shares[0]);
    for (std::thread& helper : helpers) helper.join();
#else
    (void)pages;
    (void)threads;
#endif
}

class Decoder {
public:
    Decoder(const ProgressiveJpegSource& source, size_t chunk, bool deposit)
        : source_(source), chunk_(std::clamp(chunk, size_t{BitReader::kMostFilled}, kMostChunk)), deposit_(deposit) {}

    ProgressiveJpeg Run(int threads) {
        ProgressiveJpeg result;
        try {
            if (!Find()) return result;
            threads = Threads(threads);
            Allocate(threads);
            Decode(threads);
        } catch (const std::bad_alloc&) {
            return result;  // libjpeg, with its own bound, is to say
        }
        if (changed_.load()) result.outcome = ProgressiveJpeg::Outcome::Changed;
        if (failed_.load()) return result;
        result.outcome = ProgressiveJpeg::Outcome::Decoded;
        result.coefficients = std::move(picture_);
        return result;
    }

private:
    // The frame, and every scan with the tables it uses, in one pass over
    // the markers up to the end of the picture, read a window at a time.
    bool Find() {
        Window window(source_, chunk_);
        Segments segments(window.End(), window.End());
        // A step on the segments, taken again with a chunk more wherever the
        // bytes at hand end too soon for it.
        auto step = [&](auto&& take) {
            for (;;) {
                Segments attempt = segments;
                if (take(attempt)) {
                    segments = attempt;
                    return true;
                }
                const uint8_t* from = segments.At();
                if (!window.More(from)) return false;
                segments.Rebase(from, window.End());
            }
        };
        if (!step([](Segments& s) { return s.Start(); })) return false;
        HuffmanTable huffman[2][4];
        QuantTable quant[4];
        int tablesDefined = 0, restartInterval = 0;
        bool saysRgb = false, haveFrame = false;
        std::array<std::array<int, 64>, 3> knownFrom;  // each coefficient's lowest bit read yet, -1 for none
        for (auto& bits : knownFrom) bits.fill(-1);
        std::array<bool, 3> latched{};
        uint64_t blocks = 0, decoded = 0;  // the picture's blocks; the coefficients the scans read
        for (;;) {
            uint8_t marker = 0;
            const uint8_t* payload = nullptr;
            int size = 0;
            if (!step([&](Segments& s) { return s.Next(marker, payload, size) == Step::Go; })) return false;
            switch (marker) {
            case 0xD9: {
                // Every component in some scan, so that its quantiser is known.
                if (!haveFrame || scans_.empty() || saysRgb) return false;
                for (int c = 0; c < frame_.count; ++c)
                    if (!latched[static_cast<size_t>(c)]) return false;
                // Every coefficient read to its last bit: where the scans
                // stop short, libjpeg smooths the blocks whose coefficients
                // are incomplete, and its picture is the one to show.
                for (int c = 0; c < frame_.count; ++c)
                    for (const int low : knownFrom[static_cast<size_t>(c)])
                        if (low != 0) return false;
                return true;
            }
            case 0xC2: {
                if (haveFrame) return false;
                if (ReadFrameSize(payload, size, kMaxPicturePixels, frame_) != Step::Go ||
                    ReadFrameComponents(payload, frame_) != Step::Go)
                    return false;
                if (frame_.width > kMaxSide || frame_.height > kMaxSide) return false;
                haveFrame = true;
                if (frame_.count == 3) {
                    const auto& c = frame_.components;
                    saysRgb = saysRgb || (c[0].id == 'R' && c[1].id == 'G' && c[2].id == 'B');
                }
                if (!Shape(blocks)) return false;
                break;
            }
            case 0xC4:
                if (ReadHuffmanTables(huffman, payload, size, tablesDefined, kMaxHuffmanTables) != Step::Go)
                    return false;
                break;
            case 0xDB:
                if (ReadQuantTables(quant, payload, size) != Step::Go) return false;
                break;
            case 0xDD:
                if (size != 2) return false;
                restartInterval = Read16(payload);
                break;
            case 0xEE:
                // Adobe's segment may say RGB (0) or YCCK (2): not JFIF's colours.
                if (const int transform = AdobeTransform(payload, size); transform >= 0 && transform != 1)
                    saysRgb = true;
                break;
            case 0xDA: {
                if (!haveFrame || saysRgb || scans_.size() >= static_cast<size_t>(kMaxJpegScans)) return false;
                ScanHeader header;
                if (ReadScanHeader(payload, size, frame_, header) != Step::Go) return false;
                auto scan = std::make_unique<Scan>();
                if (!Describe(header, huffman, *scan, knownFrom)) return false;
                for (int i = 0; i < header.count; ++i) {
                    const int c = header.components[static_cast<size_t>(i)];
                    JpegComponent& component = picture_.components[static_cast<size_t>(c)];
                    if (!latched[static_cast<size_t>(c)]) {
                        // libjpeg takes a component's quantiser as it is at
                        // the component's first scan.
                        const QuantTable& table = quant[frame_.components[static_cast<size_t>(c)].quantTable];
                        if (!table.defined) return false;
                        component.quant = table.natural;
                        latched[static_cast<size_t>(c)] = true;
                    }
                    decoded += Blocks(component.blocksWide, component.blocksHigh) *
                               static_cast<uint64_t>(header.stop - header.start + 1);
                }
                if (decoded > blocks * 64 * kMaxJpegCoefficientReads) return false;
                scan->restartInterval = restartInterval;
                const uint8_t* at = segments.At();
                scan->begin = window.Offset(at);
                Digest digest;
                for (;;) {
                    const uint8_t* end = window.End();
                    const uint8_t* mark = NextMarker(at, end);
                    if (mark < end) {
                        digest.Add(at, static_cast<size_t>(mark - at));
                        at = mark;
                        break;
                    }
                    // A 0xFF at the end of the window may begin a marker.
                    const uint8_t* keep = end > at && end[-1] == 0xFF ? end - 1 : end;
                    digest.Add(at, static_cast<size_t>(keep - at));
                    at = keep;
                    if (!window.More(at)) {
                        digest.Add(at, static_cast<size_t>(window.End() - at));
                        at = window.End();
                        break;
                    }
                }
                scan->end = window.Offset(at);
                scan->digest = digest.Value();
                segments.Rebase(at, window.End());
                // Each block of a DC scan takes a bit at least: a small file
                // that claims a big picture is refused before it is allocated.
                const auto bits = (scan->end - scan->begin) * 8;
                if (header.start == 0 && UnitsOf(*scan) * BlocksInUnit(*scan) > bits) return false;
                for (size_t e = 0; e < scans_.size(); ++e)
                    for (int i = 0; i < scan->count; ++i) {
                        const int c = scan->components[static_cast<size_t>(i)];
                        const Scan& before = *scans_[e];
                        if (std::find(before.components.begin(), before.components.begin() + before.count, c) !=
                            before.components.begin() + before.count)
                            scan->earlier.push_back({static_cast<int>(e), c});
                    }
                scans_.push_back(std::move(scan));
                break;
            }
            default:
                // Application segments and comments say nothing of the
                // coefficients; any other marker (another kind of frame,
                // arithmetic coding, a height given after the first scan) is
                // for libjpeg.
                if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) return false;
            }
        }
    }

    // A scan's units, and the blocks of each: one a unit in a scan of one
    // component, whole MCUs otherwise.
    uint64_t UnitsOf(const Scan& scan) const {
        if (scan.count > 1) return static_cast<uint64_t>(unitsWide_) * static_cast<uint64_t>(unitsHigh_);
        const JpegComponent& component = picture_.components[static_cast<size_t>(scan.components[0])];
        return Blocks(component.blocksWide, component.blocksHigh);
    }
    uint64_t BlocksInUnit(const Scan& scan) const {
        if (scan.count == 1) return 1;
        uint64_t blocks = 0;
        for (int i = 0; i < scan.count; ++i) {
            const auto c = static_cast<size_t>(scan.components[static_cast<size_t>(i)]);
            const JpegComponent& component = picture_.components[c];
            blocks += static_cast<uint64_t>(component.h * component.v);
        }
        return blocks;
    }

    // The components' sides in blocks, as libjpeg has them; `blocks` the
    // picture's blocks of all components.
    bool Shape(uint64_t& blocks) {
        picture_.width = frame_.width;
        picture_.height = frame_.height;
        picture_.maxH = frame_.maxH;
        picture_.maxV = frame_.maxV;
        unitsWide_ = (frame_.width + 8 * frame_.maxH - 1) / (8 * frame_.maxH);
        unitsHigh_ = (frame_.height + 8 * frame_.maxV - 1) / (8 * frame_.maxV);
        uint64_t bytes = 0;
        picture_.components.resize(static_cast<size_t>(frame_.count));
        for (int c = 0; c < frame_.count; ++c) {
            const FrameComponent& from = frame_.components[static_cast<size_t>(c)];
            JpegComponent& component = picture_.components[static_cast<size_t>(c)];
            component.h = from.h;
            component.v = from.v;
            const int64_t wide = int64_t{frame_.width} * from.h, high = int64_t{frame_.height} * from.v;
            component.blocksWide = static_cast<int>((wide + 8 * frame_.maxH - 1) / (8 * frame_.maxH));
            component.blocksHigh = static_cast<int>((high + 8 * frame_.maxV - 1) / (8 * frame_.maxV));
            component.stride = unitsWide_ * from.h;
            component.rows = unitsHigh_ * from.v;
            blocks += Blocks(component.blocksWide, component.blocksHigh);
            bytes += Blocks(component.stride, component.rows) * 64 * 2;
        }
        return bytes <= static_cast<uint64_t>(kMaxJpegMemory);
    }

    // A scan's kind and tables, if it follows the rules of a progression:
    // each coefficient first read, then refined one bit at a time, DC before
    // AC, AC one component at a time.
    bool Describe(const ScanHeader& header, const HuffmanTable (&huffman)[2][4], Scan& scan,
                  std::array<std::array<int, 64>, 3>& knownFrom) const {
        scan.count = header.count;
        scan.components = header.components;
        scan.start = header.start;
        scan.stop = header.stop;
        scan.low = header.low;
        const bool dc = header.start == 0;
        if (dc ? header.stop != 0 : (header.count != 1 || header.stop < header.start || header.stop > 63)) return false;
        if ((header.high != 0 && header.low != header.high - 1) || header.low > 13) return false;
        scan.kind = dc ? (header.high ? Kind::DcRefine : Kind::DcFirst)
                       : (header.high ? Kind::AcRefine : Kind::AcFirst);
        for (int i = 0; i < header.count; ++i) {
            const auto n = static_cast<size_t>(i);
            const auto c = static_cast<size_t>(header.components[n]);
            std::array<int, 64>& known = knownFrom[c];
            if (!dc && known[0] < 0) return false;
            for (int k = header.start; k <= header.stop; ++k) {
                const int expected = std::max(known[static_cast<size_t>(k)], 0);
                if (header.high != expected) return false;
                known[static_cast<size_t>(k)] = header.low;
            }
            if (scan.kind == Kind::DcFirst) {
                const HuffmanTable& table = huffman[0][header.dcTable[n]];
                // libjpeg refuses a DC table with a value past 15 bits.
                if (!table.defined) return false;
                for (int v = 0; v < table.total; ++v)
                    if (table.values[static_cast<size_t>(v)] > 15) return false;
                scan.dc[n] = table;
            } else if (!dc) {
                const HuffmanTable& table = huffman[1][header.acTable[n]];
                if (!table.defined) return false;
                scan.ac = table;
                if (scan.kind == Kind::AcFirst) FastValues(scan);
            }
        }
        return BlocksInUnit(scan) <= kMaxBlocksInUnit;
    }

    static void FastValues(Scan& scan) {
        for (size_t ahead = 0; ahead < scan.values.size(); ++ahead) {
            const unsigned entry = scan.ac.fast[ahead];
            const int length = static_cast<int>(entry >> 8), run = (entry >> 4) & 15, size = entry & 15;
            if (!entry || !size || length + size > kLookaheadBits || size + scan.low > 15) continue;
            const int bits = static_cast<int>(ahead >> (kLookaheadBits - length - size)) & ((1 << size) - 1);
            const int value = Extend(bits, size) * (1 << scan.low);
            scan.values[ahead] = value * 65536 + (run << 8 | (length + size));
        }
    }

    int Threads(int threads) const {
        uint64_t blocks = 0;
        for (const JpegComponent& component : picture_.components)
            blocks += Blocks(component.stride, component.rows);
        if (threads <= 0) {
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            threads = static_cast<int>(std::min<unsigned>(cores, kMaxThreads));
            if (blocks < kBlocksForThreads) threads = 1;
        }
        return std::max(1, std::min(threads, static_cast<int>(scans_.size())));
    }

    // The coefficients, all zero at first. Faulting tens of megabytes in
    // page by page takes one thread longer than most scans, so on several
    // threads the kernel is first asked for the pages, and the zeros are then
    // written to pages that are there.
    void Allocate(int threads) {
        std::vector<Pages> pages;
        for (JpegComponent& component : picture_.components) {
            const size_t blocks = static_cast<size_t>(component.stride) * static_cast<size_t>(component.rows);
            component.coefficients.reserve(blocks * 64);
            pages.push_back(Pages::Of(component.coefficients.data(), blocks * 64 * sizeof(int16_t)));
        }
        Populate(pages, std::min(threads, kPopulatingThreads));
        for (JpegComponent& component : picture_.components) {
            const size_t blocks = static_cast<size_t>(component.stride) * static_cast<size_t>(component.rows);
            component.coefficients.assign(blocks * 64, 0);
        }
    }

    void Decode(int threads) {
        // A buffer of a chunk a thread, whose pages come as the file is read
        // into them.
        const size_t room = ScanBytes::Room(chunk_);
        const std::unique_ptr<uint8_t[]> buffers(new uint8_t[room * static_cast<size_t>(threads)]);
        // Each thread takes the next scan in order, so the earliest scan not
        // done is always running and has nothing left to wait for.
        std::vector<std::thread> helpers;
        helpers.reserve(static_cast<size_t>(threads));  // nothing to throw once threads run but their own failure
        for (int i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back([this, buffer = &buffers[room * static_cast<size_t>(i)]] { Work(buffer); });
            } catch (const std::system_error&) {
                break;  // the threads there are take every scan
            }
        }
        Work(buffers.get());
        for (std::thread& helper : helpers) helper.join();
    }

    void Work(uint8_t* buffer) {
        for (;;) {
            const int next = next_.fetch_add(1);
            if (next >= static_cast<int>(scans_.size()) || failed_.load()) return;
            Scan& scan = *scans_[static_cast<size_t>(next)];
            ScanBytes bytes(source_, scan, buffer, chunk_);
            const bool decoded = RunScan(scan, bytes);
            // A scan that failed, on its own or because a scan it follows
            // did, may have read bytes that changed: the rest of them tell.
            // (A later scan can fail on what such a scan had published
            // before this one found its bytes changed.)
            if (!bytes.Whole(scan.digest) && !bytes.Short()) changed_.store(true);
            if (!decoded || changed_.load()) {
                Fail();
                return;
            }
            scan.rows.fetch_add(kRowsDone, std::memory_order_release);
            scan.rows.notify_all();
        }
    }

    void Fail() {
        failed_.store(true);
        for (auto& scan : scans_) {
            scan->rows.fetch_or(kFailed);
            scan->rows.notify_all();
        }
    }

    // Waits until every earlier scan of `component` has done its first
    // `rows` rows of the component's blocks; false once any scan has failed.
    bool Await(const Scan& scan, int component, int rows) {
        const int v = picture_.components[static_cast<size_t>(component)].v;
        for (const Scan::Earlier& earlier : scan.earlier) {
            if (earlier.component != component) continue;
            const Scan& before = *scans_[static_cast<size_t>(earlier.scan)];
            const int needed = before.count > 1 ? (rows + v - 1) / v : rows;
            int done = before.rows.load(std::memory_order_acquire);
            while (done < needed) {
                before.rows.wait(done, std::memory_order_acquire);
                done = before.rows.load(std::memory_order_acquire);
            }
        }
        return !failed_.load(std::memory_order_relaxed);
    }

    static void Publish(Scan& scan) {
        scan.rows.fetch_add(1, std::memory_order_release);
        scan.rows.notify_all();
    }

    bool RunScan(Scan& scan, ScanBytes& bytes) {
        switch (scan.kind) {
        case Kind::DcFirst: return RunScan<Kind::DcFirst>(scan, bytes);
        case Kind::DcRefine: return RunScan<Kind::DcRefine>(scan, bytes);
        case Kind::AcFirst: return RunScan<Kind::AcFirst>(scan, bytes);
        case Kind::AcRefine:
            return deposit_ ? RunScan<Kind::AcRefine, true>(scan, bytes) : RunScan<Kind::AcRefine, false>(scan, bytes);
        }
        return false;
    }

    // Before each unit where a restart is due: the marker, and every
    // prediction and run of ends of band starts anew.
    static bool Restart(const Scan& scan, ScanState& state) {
        if (!scan.restartInterval) return true;
        if (state.untilRestart-- > 0) return true;
        // Data before the marker that no unit wanted is damage, as libjpeg has it.
        if (state.bits.HoldsAByte() || !NextRestart(state.bits, state.nextRestart)) return false;
        std::fill(std::begin(state.prediction), std::end(state.prediction), 0);
        state.endOfBands = 0;
        state.untilRestart = scan.restartInterval - 1;
        return true;
    }

    // Whether the scan's data ends where its last unit does, as libjpeg
    // wants it: bytes no unit wanted before the next marker are damage.
    static bool Ended(BitReader& bits) { return !bits.HoldsAByte() && bits.Ended(); }

    template <Kind kKind, bool kDeposit = false>
    bool RunScan(Scan& scan, ScanBytes& bytes) {
        ScanState state{BitReader(nullptr, nullptr, &bytes)};
        state.untilRestart = scan.restartInterval;
        if (scan.count == 1) {
            // One component: a unit a block, and no blocks that pad.
            const int c = scan.components[0];
            JpegComponent& component = picture_.components[static_cast<size_t>(c)];
            for (int y = 0; y < component.blocksHigh; ++y) {
                if (!Await(scan, c, y + 1)) return false;
                int16_t* block = component.Block(0, y);
                for (int x = 0; x < component.blocksWide; ++x, block += 64) {
                    if (!Restart(scan, state)) return false;
                    if (!Block<kKind, kDeposit>(scan, state, 0, block)) return false;
                }
                if (state.bits.Overran()) return false;
                Publish(scan);
            }
            return Ended(state.bits);
        }
        for (int y = 0; y < unitsHigh_; ++y) {
            for (int i = 0; i < scan.count; ++i) {
                const int c = scan.components[static_cast<size_t>(i)];
                if (!Await(scan, c, (y + 1) * picture_.components[static_cast<size_t>(c)].v)) return false;
            }
            for (int x = 0; x < unitsWide_; ++x) {
                if (!Restart(scan, state)) return false;
                for (int i = 0; i < scan.count; ++i) {
                    const int c = scan.components[static_cast<size_t>(i)];
                    JpegComponent& component = picture_.components[static_cast<size_t>(c)];
                    for (int dy = 0; dy < component.v; ++dy)
                        for (int dx = 0; dx < component.h; ++dx) {
                            int16_t* block = component.Block(x * component.h + dx, y * component.v + dy);
                            if (!Block<kKind, kDeposit>(scan, state, i, block)) return false;
                        }
                }
            }
            if (state.bits.Overran()) return false;
            Publish(scan);
        }
        return Ended(state.bits);
    }

    template <Kind kKind, bool kDeposit>
    static bool Block(const Scan& scan, ScanState& state, int part, int16_t* block) {
        BitReader& bits = state.bits;
        if constexpr (kKind == Kind::DcFirst) {
            if (bits.Count() < 16 + kMaxValueBits) bits.Fill();
            const int size = bits.Decode(scan.dc[static_cast<size_t>(part)]);
            if (size < 0) return false;
            int& prediction = state.prediction[part];
            if (size) prediction += Extend(bits.Get(size), size);
            const int value = prediction * (1 << scan.low);
            if (prediction < INT16_MIN || prediction > INT16_MAX || value < INT16_MIN || value > INT16_MAX)
                return false;
            block[0] = static_cast<int16_t>(value);
            return true;
        } else if constexpr (kKind == Kind::DcRefine) {
            if (bits.Count() < 1) bits.Fill();
            if (bits.Get(1)) block[0] = static_cast<int16_t>(block[0] | (1 << scan.low));
            return true;
        } else if constexpr (kKind == Kind::AcFirst) {
            return AcFirst(scan, state, block);
        } else {
            return AcRefine<kDeposit>(scan, state, block);
        }
    }

    static bool AcFirst(const Scan& scan, ScanState& state, int16_t* block) {
        if (state.endOfBands) {
            --state.endOfBands;
            return true;
        }
        BitReader& bits = state.bits;
        const HuffmanTable& table = scan.ac;
        const int stop = scan.stop, low = scan.low;
        for (int k = scan.start; k <= stop;) {
            if (bits.Count() < 16 + kMaxValueBits) bits.Fill();
            if (const int32_t fast = scan.values[bits.Peek(kLookaheadBits)]) {
                bits.Skip(fast & 0xFF);
                k += (fast >> 8) & 0xFF;
                if (k > stop) return false;
                block[kNaturalOrder[static_cast<size_t>(k)]] = static_cast<int16_t>(fast >> 16);
                ++k;
                continue;
            }
            const int symbol = bits.Decode(table);
            if (symbol < 0) return false;
            const int run = symbol >> 4, size = symbol & 15;
            if (size) {
                k += run;
                // A value past the band, or one too large for libjpeg's
                // coefficients, is no encoder's.
                if (k > stop || size + low > 15) return false;
                const int value = Extend(bits.Get(size), size) * (1 << low);
                block[kNaturalOrder[static_cast<size_t>(k)]] = static_cast<int16_t>(value);
                ++k;
            } else if (run == 15) {
                k += 16;
            } else {
                state.endOfBands = (1 << run) - 1;
                if (run) state.endOfBands += bits.Get(run);
                break;
            }
        }
        return true;
    }

    // The `n`th (from 0) set bit of `bits` alone; 0 where there are fewer.
    template <bool kDeposit>
    static uint64_t NthSetBit(uint64_t bits, int n) {
#if defined(__x86_64__) && defined(__GNUC__)
        if constexpr (kDeposit) {
            uint64_t nth;
            asm("pdepq %2, %1, %0" : "=r"(nth) : "r"(uint64_t{1} << n), "rm"(bits));
            return nth;
        }
#endif
        for (; n > 0 && bits; --n) bits &= bits - 1;
        return bits & -bits;
    }

    // The next correction bit of each coefficient in `positions` (zigzag,
    // each already nonzero): where it is 1, the coefficient's magnitude
    // grows by the bit being refined.
    static void Correct(BitReader& bits, uint64_t positions, int16_t* block, int p1) {
        while (positions) {
            // Up to 32 bits at a time, from a buffer holding at least so many.
            if (bits.Count() < 32) bits.Fill();
            const unsigned word = bits.Peek(32);
            int used = 0;
            for (; positions && used < 32; ++used) {
                const int k = std::countr_zero(positions);
                positions &= positions - 1;
                int16_t& c = block[kNaturalOrder[static_cast<size_t>(k)]];
                // libjpeg leaves a coefficient whose bit is set already.
                const int grow = static_cast<int>((word >> (31 - used)) & 1) & static_cast<int>((c & p1) == 0);
                c = static_cast<int16_t>(c + ((c >= 0 ? p1 : -p1) & -grow));
            }
            bits.Skip(used);
        }
    }

    template <bool kDeposit>
    static bool AcRefine(const Scan& scan, ScanState& state, int16_t* block) {
        BitReader& bits = state.bits;
        const int stop = scan.stop, p1 = 1 << scan.low;
        const uint64_t band = (~uint64_t{0} >> (63 - stop)) & (~uint64_t{0} << scan.start);
        uint64_t nonzero = Nonzero(block) & band;
        int k = scan.start;
        if (state.endOfBands == 0) {
            const HuffmanTable& table = scan.ac;
            while (k <= stop) {
                if (bits.Count() < 32) bits.Fill();
                const int symbol = bits.Decode(table);
                if (symbol < 0) return false;
                int run = symbol >> 4;
                const int size = symbol & 15;
                int sign = 0;
                if (size) {
                    if (size != 1) return false;  // a new coefficient is ±1 at this bit
                    sign = bits.Get(1);
                } else if (run != 15) {
                    state.endOfBands = 1 << run;
                    if (run) state.endOfBands += bits.Get(run);
                    break;
                }
                // Past `run` coefficients still zero (refining those already
                // not) to the zero that becomes nonzero, or past 16 zeros.
                const uint64_t from = ~uint64_t{0} << k;
                const uint64_t zeros = NthSetBit<kDeposit>(~nonzero & band & from, run);
                if (!zeros) {
                    if (size) return false;  // a new coefficient past the band
                    Correct(bits, nonzero & band & from, block, p1);
                    return true;
                }
                const int target = std::countr_zero(zeros);
                Correct(bits, nonzero & from & ~(~uint64_t{0} << target), block, p1);
                if (size) {
                    block[kNaturalOrder[static_cast<size_t>(target)]] = static_cast<int16_t>(sign ? p1 : -p1);
                    nonzero |= uint64_t{1} << target;
                }
                k = target + 1;
            }
        }
        if (state.endOfBands > 0) {
            // The rest of the band only refines what is there.
            if (k <= stop) Correct(bits, nonzero & band & (~uint64_t{0} << k), block, p1);
            --state.endOfBands;
        }
        return true;
    }

    const ProgressiveJpegSource& source_;
    const size_t chunk_;
    const bool deposit_;
    Frame frame_;
    int unitsWide_ = 0, unitsHigh_ = 0;
    JpegCoefficients picture_;
    std::vector<std::unique_ptr<Scan>> scans_;
    std::atomic<int> next_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> changed_{false};  // some scan's bytes read otherwise than the first pass found them
};

}  // namespace

ProgressiveJpeg DecodeProgressiveJpeg(const ProgressiveJpegSource& source, ProgressiveJpegOptions options) {
    return Decoder(source, options.chunkBytes, options.bitDeposit && FastDeposit()).Run(options.threads);
}

ProgressiveJpeg DecodeProgressiveJpeg(const uint8_t* data, size_t size, ProgressiveJpegOptions options) {
    return DecodeProgressiveJpeg(
        [data, size](uint64_t offset, uint8_t* into, size_t count) -> size_t {
            if (offset >= size) return 0;
            const auto got = static_cast<size_t>(std::min<uint64_t>(count, size - offset));
            std::memcpy(into, data + offset, got);
            return got;
        },
        options);
}

}  // namespace hinatamado::platform::freedesktop
