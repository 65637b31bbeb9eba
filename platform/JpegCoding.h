#pragma once
// The pieces of reading a Huffman-coded JPEG that every decoder of the
// program's own shares: its code tables, the bits of an entropy-coded
// segment, the sign extension of a value, and JFIF's YCbCr to RGB.
#include <algorithm>
#include <array>
#include <cstdint>

namespace hinatamado::platform::jpeg {

constexpr int kLookaheadBits = 9;
// AC coefficients are passed over a code and its value's bits at once where
// both fit in so many bits, as most do.
constexpr int kSkipBits = 10;
// A DC difference or AC value of up to 15 bits is read, as libjpeg does.
constexpr int kMaxValueBits = 15;

struct HuffmanTable {
    bool defined = false;
    int total = 0;  // values
    // For each 9-bit lookahead: the code's length << 8 | its value, or 0
    // where the code is longer (or none).
    std::array<uint16_t, 1 << kLookaheadBits> fast{};
    std::array<int32_t, 17> maxCode{};  // the largest code of each length, -1 for none
    std::array<int32_t, 17> offset{};   // from a code of each length to its value's index
    std::array<uint8_t, 256> values{};
    // For AC tables, for each 10-bit lookahead: how far a code and its
    // value's bits move the coefficient index << 5 | how many bits they
    // take, or 0 where they take more (or the code is not there).
    std::array<uint16_t, 1 << kSkipBits> skip{};
};

// The canonical codes of a table as DHT gives it: `counts` of each length
// from 1 to 16, then the values. A table whose codes overflow their lengths
// (or use an all-ones code, which no encoder may) is refused.
bool Build(HuffmanTable& table, const uint8_t* counts, const uint8_t* values, int total);

// Where a BitReader that holds only some of its segment's bytes at a time
// takes more.
class SegmentSource {
public:
    // Keeps the bytes from `at` to `end` not yet read, and reads as many more
    // after them as it has room for (at least a chunk, unless the segment
    // ends sooner): `at` and `end` then bound the bytes at hand.
    virtual void More(const uint8_t*& at, const uint8_t*& end) = 0;

protected:
    ~SegmentSource() = default;
};

// The bits of one entropy-coded segment, with the stuffed zero after each
// 0xFF taken out. Past the segment's end (a marker, or the end of the data)
// it gives zeros and counts them, so that a unit that needed them is known
// to be cut short. Its bytes are all in memory from `at` to `end`, or they
// come from a source as they are needed.
class BitReader {
public:
    // The most bytes a filling takes (a stuffed 0xFF is two): with so many at
    // hand, a reader fed by a source reads as one with the whole segment.
    static constexpr int kMostFilled = 16;

    BitReader(const uint8_t* at, const uint8_t* end, SegmentSource* more = nullptr) : at_(at), end_(end), more_(more) {}

    // At least 57 bits at hand.
    void Fill() {
        if (count_ > 56) return;
        if (end_ - at_ >= 8) {
            uint64_t ahead = 0;
            for (int i = 0; i < 8; ++i) ahead = ahead << 8 | at_[i];
            // No 0xFF among the next eight bytes: as many as fit, at once.
            const uint64_t inverse = ~ahead;
            if (((inverse - 0x0101010101010101) & ahead & 0x8080808080808080) == 0) {
                const int bytes = (64 - count_) >> 3;
                buffer_ |= bytes == 8 ? ahead : (ahead >> (64 - 8 * bytes)) << (64 - 8 * bytes - count_);
                at_ += bytes;
                count_ += 8 * bytes;
                return;
            }
        }
        FillByBytes();
    }
    // Near a 0xFF or the end of the bytes at hand.
    [[gnu::noinline]] void FillByBytes() {
        Ensure(kMostFilled);
        while (count_ <= 56) {
            uint64_t byte = 0;
            if (at_ < end_ && *at_ != 0xFF)
                byte = *at_++;
            else if (end_ - at_ >= 2 && at_[1] == 0)
                byte = 0xFF, at_ += 2;
            else
                padding_ += 8;
            buffer_ |= byte << (56 - count_);
            count_ += 8;
        }
    }
    int Count() const { return count_; }
    unsigned Peek(int n) const { return static_cast<unsigned>(buffer_ >> (64 - n)); }
    // The next `n` bits (1 to 16).
    int Get(int n) {
        const auto value = static_cast<int>(buffer_ >> (64 - n));
        Skip(n);
        return value;
    }
    void Skip(int n) {
        buffer_ <<= n;
        count_ -= n;
    }
    // A value of a Huffman table; -1 for a code the table does not have.
    int Decode(const HuffmanTable& table) {
        const unsigned entry = table.fast[buffer_ >> (64 - kLookaheadBits)];
        if (entry) {
            Skip(static_cast<int>(entry >> 8));
            return static_cast<int>(entry & 0xFF);
        }
        for (int length = kLookaheadBits + 1; length <= 16; ++length) {
            const auto code = static_cast<int32_t>(buffer_ >> (64 - length));
            if (code <= table.maxCode[length]) {
                Skip(length);
                return table.values[static_cast<size_t>(code + table.offset[length])];
            }
        }
        return -1;
    }
    // The bits at hand that came from the segment's bytes, not used yet.
    int UnusedBits() const { return count_ > padding_ ? count_ - padding_ : 0; }
    // Whether bits past the segment's end have been used.
    bool Overran() const { return count_ < padding_; }
    // Whether a whole byte read from the segment is not used yet: at the
    // end of a unit, data that no unit wanted.
    bool HoldsAByte() const { return count_ - padding_ >= 8; }
    // Whether nothing is left of the segment after the bytes read but 0xFF
    // that fill before its marker.
    bool Ended() {
        for (;;) {
            Ensure(1);
            if (at_ >= end_) return true;
            if (*at_ != 0xFF) return false;
            ++at_;
        }
    }
    // Where the segment's bytes not yet read start.
    const uint8_t* At() const { return at_; }
    // The marker `marker` right where the segment's bytes end (after any
    // 0xFF that fill), and the bits of the segment after it from then on;
    // false where anything else stands there.
    bool PassMarker(uint8_t marker) {
        Ensure(1);
        if (at_ >= end_ || *at_ != 0xFF) return false;
        while (*at_ == 0xFF) {
            ++at_;
            Ensure(1);
            if (at_ >= end_) return false;
        }
        if (*at_ != marker) return false;
        ++at_;
        buffer_ = 0;
        count_ = padding_ = 0;
        return true;
    }

private:
    // At least `n` bytes at hand, where the segment has them.
    void Ensure(int n) {
        if (more_ && end_ - at_ < n) more_->More(at_, end_);
    }

    const uint8_t* at_;
    const uint8_t* end_;
    SegmentSource* more_;
    uint64_t buffer_ = 0;  // the next bit is the highest
    int count_ = 0;
    int padding_ = 0;
};

// A DC difference of `size` bits as the coding extends its sign.
inline int Extend(int bits, int size) { return bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits; }

// libjpeg's fixed-point YCbCr to RGB, as JFIF gives it.
struct ColourTables {
    std::array<int, 256> crToR{}, cbToB{}, crToG{}, cbToG{};
    ColourTables() {
        constexpr int64_t kHalf = int64_t{1} << 15;
        for (int i = 0; i < 256; ++i) {
            const int64_t x = i - 128;
            crToR[i] = static_cast<int>((91881 * x + kHalf) >> 16);
            cbToB[i] = static_cast<int>((116130 * x + kHalf) >> 16);
            crToG[i] = static_cast<int>(-46802 * x);
            cbToG[i] = static_cast<int>(-22554 * x + kHalf);
        }
    }
};

inline uint32_t Clamp(int value) { return static_cast<uint32_t>(std::clamp(value, 0, 255)); }

// Where each coefficient of the zigzag order sits in a block's natural (row
// by row) order.
inline constexpr std::array<uint8_t, 64> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// What reading a header tells its caller.
enum class Step { Go, NotHandled, Unreadable, TooLarge };

// The segments of a JPEG after its start (SOI), one at a time.
class Segments {
public:
    // Real files hold a few dozen segments before their pixels (big ICC
    // profiles take a few more) and a progressive one about ten scans; more
    // is garbage.
    static constexpr int kMaxSegments = 1024;

    Segments(const uint8_t* data, const uint8_t* end) : at_(data), end_(end) {}
    // Whether the data starts as a JPEG does.
    bool Start() {
        if (end_ - at_ < 2 || at_[0] != 0xFF || at_[1] != 0xD8) return false;
        at_ += 2;
        return true;
    }
    // The next marker and its payload; markers without one that stand
    // between segments (restarts) are passed over. An end of the picture
    // (EOI) gives `marker` 0xD9 and no payload.
    Step Next(uint8_t& marker, const uint8_t*& payload, int& size);
    // Where the segments go on after a scan's entropy-coded data.
    void Resume(const uint8_t* at) { at_ = at; }
    // The same segments, going on from `at` in other bytes that end at `end`
    // (where a reader of the file a window at a time has moved its window).
    void Rebase(const uint8_t* at, const uint8_t* end) {
        at_ = at;
        end_ = end;
    }
    // Where the last segment read ends.
    const uint8_t* At() const { return at_; }

private:
    const uint8_t* at_;
    const uint8_t* end_;
    int count_ = 0;
};

// The Huffman tables of a DHT segment, [class: 0 DC, 1 AC][slot]; `defined`
// counts the tables defined so far against `maxDefined`.
Step ReadHuffmanTables(HuffmanTable (&tables)[2][4], const uint8_t* p, int size, int& defined, int maxDefined);

struct QuantTable {
    bool defined = false;
    std::array<uint16_t, 64> natural{};  // row by row
};

// The quantisers of a DQT segment.
Step ReadQuantTables(QuantTable (&tables)[4], const uint8_t* p, int size);

struct FrameComponent {
    int id = 0, h = 1, v = 1, quantTable = 0;
};

struct Frame {
    int width = 0, height = 0;
    int count = 0;  // components: 1 or 3
    std::array<FrameComponent, 3> components{};
    int maxH = 1, maxV = 1;
};

// A SOF segment of 8-bit samples in grey or three components, of at most
// `maxPixels`: first its sides and count, then its components, whose
// sampling ratios must be whole; anything else is NotHandled.
Step ReadFrameSize(const uint8_t* p, int size, int64_t maxPixels, Frame& frame);
Step ReadFrameComponents(const uint8_t* p, Frame& frame);

struct ScanHeader {
    int count = 0;
    std::array<int, 4> components{};  // indices into the frame's
    std::array<int, 4> dcTable{}, acTable{};
    int start = 0, stop = 0, high = 0, low = 0;  // Ss, Se, Ah, Al
};

// A SOS segment's header, its components found in `frame`.
Step ReadScanHeader(const uint8_t* p, int size, const Frame& frame, ScanHeader& scan);

// An APP14 segment's colour transform; -1 when it is not Adobe's.
inline int AdobeTransform(const uint8_t* p, int size) {
    static constexpr uint8_t kAdobe[5] = {'A', 'd', 'o', 'b', 'e'};
    return size >= 12 && std::equal(kAdobe, kAdobe + 5, p) ? p[11] : -1;
}

// The next marker that is not a restart, from within entropy-coded data.
const uint8_t* NextMarker(const uint8_t* at, const uint8_t* end);

// The restart marker due next (`next`, 0 to 7), right where the segment the
// bits came from ends; the bits then go on after it.
bool NextRestart(BitReader& bits, int& next);


}  // namespace hinatamado::platform::jpeg
