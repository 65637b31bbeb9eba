#include "platform/freedesktop/pictures/BaselineJpeg.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/JpegCoding.h"
#include "platform/PictureLimits.h"

namespace hinatamado::platform::freedesktop {
namespace {

using namespace platform::jpeg;

// Real files define a few tables; more is garbage.
constexpr int kMaxHuffmanTables = 64;
constexpr int kMaxBlocksInMcu = 10;  // as libjpeg allows
constexpr int kMaxThreads = 8;
// Below this much data one thread decodes it sooner than several can start.
constexpr size_t kParallelBytes = 256 * 1024;
constexpr size_t kBytesPerPart = 32 * 1024;
// The most bits one block may take: a code and a value of 16 and 15 bits
// for each of its 64 coefficients.
constexpr uint64_t kMaxBlockBits = 64 * 31;
// Zeros after the data, so that a reader may run past its end by a whole
// MCU (and load eight bytes ahead) before its position is checked.
constexpr size_t kPadding = kMaxBlocksInMcu * kMaxBlockBits / 8 + 16;

struct Component : FrameComponent {
    int blocksWide = 0, blocksHigh = 0, stride = 0, rows = 0;
    // In one MCU: blocks across and down (one block in a scan of one component).
    int mcuWide = 1, mcuHigh = 1;
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
};

// Where an MCU starts: its first bit and each component's DC predictor before
// it (kept modulo 2^32: a speculative decoder's sums are of differences only).
struct Mark {
    uint64_t position = 0;
    std::array<uint32_t, 3> dc{};
};

// A speculative decoder's share of the data and the MCU starts it found.
struct Part {
    uint64_t begin = 0, end = 0;
    std::vector<Mark> marks;
};

class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}

    bool Read() { return Header(); }

    // Finds where every MCU row starts; then decodes bands of rows, into
    // `whole` or handed to `band`.
    BaselineJpegOutcome Run(int bandMcuRows, const BaselineJpegBand* band, JpegCoefficients* whole,
                            const BaselineJpegOptions& options) {
        band_ = band;
        whole_ = whole;
        rowStarts_.assign(static_cast<size_t>(mcuRows_) + 1, Mark{});
        int threads = options.threads > 0 ? options.threads
                                          : static_cast<int>(std::min<unsigned>(std::thread::hardware_concurrency(), kMaxThreads));
        threads = std::clamp(threads, 1, kMaxThreads);
        // 0: many bands for each thread, so that they end at about the same time.
        bandRows_ = std::clamp(bandMcuRows > 0 ? bandMcuRows : (mcuRows_ + 8 * threads - 1) / (8 * threads), 1, mcuRows_);
        bands_ = (mcuRows_ + bandRows_ - 1) / bandRows_;
        const auto bytes = static_cast<size_t>(end_ - scanData_);
        int parts = options.parts > 0 ? options.parts
                    : bytes < kParallelBytes || threads < 2
                        ? 1
                        : static_cast<int>(std::clamp<size_t>(bytes / kBytesPerPart, 2, 2 * static_cast<size_t>(threads)));
        parts = std::clamp(parts, 1, 64);
        synchronise_ = options.synchronise;
        if (parts == 1 && options.threads <= 0) threads = 1;  // small: in turn
        threads = std::min(threads, std::max(parts, bands_));
        // The data in chunks, their stuffed zeros taken out on all threads.
        const size_t chunks = std::min<size_t>(threads == 1 ? 1 : 2 * static_cast<size_t>(threads), bytes);
        if (chunks == 0) return BaselineJpegOutcome::NotHandled;
        for (size_t c = 0; c < chunks; ++c)
            chunks_.push_back({scanData_ + bytes * c / chunks, scanData_ + bytes * (c + 1) / chunks});
        Allocate();
        parts_.assign(static_cast<size_t>(parts), Part{});

        if (threads == 1) {
            Count(chunks_[0]);
            if (!Place()) return BaselineJpegOutcome::NotHandled;
            Copy(chunks_[0]);
            if (!Finish()) return BaselineJpegOutcome::NotHandled;
        }
        if (threads == 1 && parts == 1) {
            // In turn: each band starts where the one before found its rows
            // to start.
            sequential_ = ok_ = true;
            Work();
            ok_ = ok_ && !failed_ && bits_ - rowStarts_.back().position < 8;
        } else if (threads == 1) {
            for (Part& part : parts_) Speculate(part);
            ok_ = Resolve();
            Work();
        } else {
            Together(threads);
        }
        if (options.met) *options.met = met_;
        if (failure_) std::rethrow_exception(failure_);
        return ok_ && !failed_ ? BaselineJpegOutcome::Decoded : BaselineJpegOutcome::NotHandled;
    }

private:
    // What one thread does between the others' steps.
    struct Meeting {
        Decoder* decoder;
        void operator()() noexcept { decoder->Meet(); }
    };

    void Together(int threads) {
        std::barrier<Meeting> meeting(threads, Meeting{this});
        meeting_ = &meeting;
        std::vector<std::thread> workers;
        workers.reserve(static_cast<size_t>(threads));
        for (int t = 1; t < threads; ++t) {
            try {
                workers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // No more threads to be had: the rest is shared by those there are.
                for (int missing = t; missing < threads; ++missing) meeting.arrive_and_drop();
                break;
            }
        }
        Work();
        for (std::thread& worker : workers) worker.join();
        meeting_ = nullptr;
    }

    void Meet() noexcept {
        try {
            const int step = step_++;
            if (!ok_ && step > 0) return;
            if (step == 0)
                ok_ = Place();
            else if (step == 1)
                ok_ = Finish();
            else
                ok_ = Resolve();
        } catch (...) {
            ok_ = false;
            Fail(std::current_exception());
        }
    }

    void Fail(std::exception_ptr exception) {
        std::lock_guard lock(failureMutex_);
        if (!failure_) failure_ = exception;
        failed_ = true;
    }

    // One worker: parts of the data to decode speculatively, then (once one
    // of them has put them together) bands of rows.
    void Work() {
        if (meeting_) {
            for (size_t c; (c = nextCount_.fetch_add(1)) < chunks_.size();) Count(chunks_[c]);
            meeting_->arrive_and_wait();
            if (ok_)
                for (size_t c; (c = nextCopy_.fetch_add(1)) <= lastChunk_;) Copy(chunks_[c]);
            meeting_->arrive_and_wait();
            for (;;) {
                if (!ok_) break;
                const int i = nextPart_.fetch_add(1);
                if (i >= static_cast<int>(parts_.size())) break;
                try {
                    Speculate(parts_[static_cast<size_t>(i)]);
                } catch (...) {
                    Fail(std::current_exception());
                }
            }
            meeting_->arrive_and_wait();
        }
        if (!ok_) return;
        JpegCoefficients part;
        for (;;) {
            if (failed_.load()) return;
            const int b = nextBand_.fetch_add(1);
            if (b >= bands_) return;
            const int first = b * bandRows_, count = std::min(bandRows_, mcuRows_ - first);
            try {
                if (whole_) {
                    if (!Rows(first, count, *whole_, 0)) failed_.store(true);
                    continue;
                }
                const int heldFirst = std::max(0, first - 1), heldEnd = std::min(mcuRows_, first + count + 1);
                Prepare(part, heldFirst, heldEnd);
                if (!Rows(heldFirst, heldEnd - heldFirst, part, heldFirst)) {
                    failed_.store(true);
                    continue;
                }
                (*band_)(part, first, count);
            } catch (...) {
                Fail(std::current_exception());
            }
        }
    }

    // The segments up to the scan.
    bool Header() {
        Segments segments(data_, end_);
        if (!segments.Start()) return false;
        for (;;) {
            uint8_t marker = 0;
            const uint8_t* payload = nullptr;
            int size = 0;
            if (segments.Next(marker, payload, size) != Step::Go) return false;
            switch (marker) {
            case 0xC0:
            case 0xC1:
                if (!Frame(payload, size)) return false;
                break;
            case 0xC4:
                if (ReadHuffmanTables(huffman_, payload, size, huffmanTables_, kMaxHuffmanTables) != Step::Go)
                    return false;
                break;
            case 0xDB:
                if (ReadQuantTables(quant_, payload, size) != Step::Go) return false;
                break;
            case 0xDD:
                // Restart markers give places to start at; libjpeg keeps them for now.
                if (size != 2 || Read16(payload) != 0) return false;
                break;
            case 0xEE:
                // Adobe's transform 0 is RGB (or CMYK), 2 YCCK.
                if (const int transform = AdobeTransform(payload, size); transform >= 0 && transform != 1) return false;
                break;
            case 0xDA:
                if (!Scan(payload, size)) return false;
                scanData_ = segments.At();
                return true;
            default:
                // Application segments and comments say nothing of the
                // pixels; any other marker (the end among them) is for libjpeg.
                if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) return false;
            }
        }
    }

    bool Frame(const uint8_t* p, int size) {
        if (count_ != 0) return false;
        jpeg::Frame frame;
        if (ReadFrameSize(p, size, kMaxPicturePixels, frame) != Step::Go || ReadFrameComponents(p, frame) != Step::Go)
            return false;
        height_ = frame.height;
        width_ = frame.width;
        count_ = frame.count;
        maxH_ = frame.maxH;
        maxV_ = frame.maxV;
        for (int i = 0; i < count_; ++i)
            static_cast<FrameComponent&>(components_[static_cast<size_t>(i)]) = frame.components[static_cast<size_t>(i)];
        // Components named R, G and B are in RGB, as libjpeg takes them.
        if (count_ == 3 && components_[0].id == 'R' && components_[1].id == 'G' && components_[2].id == 'B')
            return false;
        const bool single = count_ == 1;
        mcusWide_ = (width_ + 8 * maxH_ - 1) / (8 * maxH_);
        mcusHigh_ = (height_ + 8 * maxV_ - 1) / (8 * maxV_);
        for (int i = 0; i < count_; ++i) {
            Component& c = components_[static_cast<size_t>(i)];
            if (maxH_ % c.h != 0 || maxV_ % c.v != 0) return false;
            c.blocksWide = static_cast<int>((int64_t{width_} * c.h + 8 * maxH_ - 1) / (8 * maxH_));
            c.blocksHigh = static_cast<int>((int64_t{height_} * c.v + 8 * maxV_ - 1) / (8 * maxV_));
            // libjpeg holds whole MCUs of each component.
            c.stride = (c.blocksWide + c.h - 1) / c.h * c.h;
            c.rows = (c.blocksHigh + c.v - 1) / c.v * c.v;
            c.mcuWide = single ? 1 : c.h;
            c.mcuHigh = single ? 1 : c.v;
        }
        // A scan of one component has an MCU a block.
        if (single) {
            mcusWide_ = components_[0].blocksWide;
            mcusHigh_ = components_[0].blocksHigh;
        }
        mcuRows_ = mcusHigh_;
        totalMcus_ = uint64_t(mcusWide_) * uint64_t(mcusHigh_);
        return true;
    }

    bool Scan(const uint8_t* p, int size) {
        if (count_ == 0 || size < 1 || p[0] != count_ || size != 4 + 2 * count_) return false;
        blocksInMcu_ = 0;
        for (int i = 0; i < count_; ++i) {
            const uint8_t* s = p + 1 + 2 * i;
            int found = -1;
            for (int j = 0; j < count_; ++j)
                if (components_[static_cast<size_t>(j)].id == s[0]) found = j;
            if (found < 0) return false;
            for (int j = 0; j < i; ++j)
                if (scanOrder_[static_cast<size_t>(j)] == found) return false;
            scanOrder_[static_cast<size_t>(i)] = found;
            Component& c = components_[static_cast<size_t>(found)];
            const int dc = s[1] >> 4, ac = s[1] & 15;
            // A table the file does not give is one libjpeg would make up.
            if (dc > 3 || ac > 3 || !huffman_[0][dc].defined || !huffman_[1][ac].defined) return false;
            if (!quant_[c.quantTable].defined) return false;
            c.dc = &huffman_[0][dc];
            c.ac = &huffman_[1][ac];
            for (int b = 0; b < c.mcuWide * c.mcuHigh; ++b) {
                if (blocksInMcu_ == kMaxBlocksInMcu) return false;
                blockComponent_[static_cast<size_t>(blocksInMcu_++)] = static_cast<uint8_t>(found);
            }
        }
        const uint8_t* tail = p + 1 + 2 * count_;
        return tail[0] == 0 && tail[1] == 63 && tail[2] == 0;
    }

    // The scan's data up to the end of the picture, with its stuffed zeros
    // taken out, chunk by chunk: each counts its stuffed zeros and finds
    // where the data ends, then (each knowing where its bytes go) copies. A
    // marker other than the end (a restart, another scan) or the file ending
    // first is for libjpeg.
    struct Chunk {
        const uint8_t* begin;
        const uint8_t* end;
        size_t stuffed = 0;             // pairs of 0xFF 0x00 that begin here
        const uint8_t* stop = nullptr;  // a 0xFF not followed by 0x00
        size_t out = 0;                 // where its bytes go
    };

    void Allocate() {
        uint64_t blocks = 0;
        for (int i = 0; i < count_; ++i) {
            const Component& c = components_[static_cast<size_t>(i)];
            blocks += uint64_t(c.stride) * uint64_t(c.rows);
        }
        const uint64_t most = blocks * kMaxBlockBits / 8 + 1024;
        room_ = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(end_ - scanData_), most));
        plain_.reset(new uint8_t[room_ + kPadding]);
    }

    // Whether the chunk begins with the zero of a pair begun before it.
    size_t Straddles(const Chunk& chunk) const { return chunk.begin > scanData_ && chunk.begin[-1] == 0xFF ? 1 : 0; }

    void Count(Chunk& chunk) const {
        for (const uint8_t* at = chunk.begin + Straddles(chunk); at < chunk.end;) {
            const auto* mark = static_cast<const uint8_t*>(std::memchr(at, 0xFF, static_cast<size_t>(chunk.end - at)));
            if (!mark) return;
            if (end_ - mark < 2 || mark[1] != 0) {
                chunk.stop = mark;
                return;
            }
            ++chunk.stuffed;
            at = mark + 2;
        }
    }

    // Where each chunk's bytes go, up to the first that stops: there the
    // picture's end marker must be.
    bool Place() {
        size_t stuffed = 0;
        for (size_t c = 0; c < chunks_.size(); ++c) {
            Chunk& chunk = chunks_[c];
            chunk.out = static_cast<size_t>(chunk.begin - scanData_) - (stuffed - Straddles(chunk));
            stuffed += chunk.stuffed;
            if (!chunk.stop) continue;
            if (end_ - chunk.stop < 2 || chunk.stop[1] != 0xD9) return false;
            plainBytes_ = static_cast<size_t>(chunk.stop - scanData_) - stuffed;
            lastChunk_ = c;
            return plainBytes_ <= room_;
        }
        return false;
    }

    void Copy(const Chunk& chunk) const {
        uint8_t* out = plain_.get() + chunk.out;
        const uint8_t* end = chunk.stop ? chunk.stop : chunk.end;
        for (const uint8_t* at = chunk.begin + Straddles(chunk); at < end;) {
            const auto* mark = static_cast<const uint8_t*>(std::memchr(at, 0xFF, static_cast<size_t>(end - at)));
            const uint8_t* run = mark ? mark : end;
            std::memcpy(out, at, static_cast<size_t>(run - at));
            out += run - at;
            if (!mark) return;
            *out++ = 0xFF;
            at = mark + 2;
        }
    }

    // The data complete: the parts it is split into, and the whole, if asked
    // for, made ready.
    bool Finish() {
        std::memset(plain_.get() + plainBytes_, 0, kPadding);
        bits_ = uint64_t{plainBytes_} * 8;
        // Each block takes two bits at least (a DC code and the end of block):
        // a picture claiming more blocks than the data can hold is not
        // allocated for.
        if (totalMcus_ * uint64_t(blocksInMcu_) * 2 > bits_) return false;
        const auto parts = static_cast<uint64_t>(parts_.size());
        for (uint64_t i = 0; i < parts; ++i) {
            parts_[i].begin = bits_ * i / parts;
            parts_[i].end = bits_ * (i + 1) / parts;
        }
        marksLeft_ = static_cast<int64_t>(std::min<uint64_t>(2 * totalMcus_ + 1024, INT64_MAX / 2));
        if (whole_) Prepare(*whole_, 0, mcuRows_);
        return true;
    }

    // Passes over one MCU, adding its DC differences to `dc`. Strict: false
    // for a code the tables do not have or coefficients past a block's end.
    // Otherwise, as a speculative decoder not yet in step meets such things
    // all the time, it takes them for the block's end and goes on (what it
    // finds is used only where it has been met in step, and the rows are
    // decoded strictly again after).
    template <bool kStrict>
    bool SkipMcu(PlainBitReader& bits, std::array<uint32_t, 3>& dc) const {
        for (int b = 0; b < blocksInMcu_; ++b) {
            const int ci = blockComponent_[static_cast<size_t>(b)];
            const Component& c = components_[static_cast<size_t>(ci)];
            if (bits.Count() < 32) bits.Fill();
            const int size = bits.Decode(*c.dc);
            if (size < 0 || size > kMaxValueBits) [[unlikely]] {
                if (kStrict) return false;
                bits.Skip(1);
                continue;
            }
            if (size) dc[static_cast<size_t>(ci)] += static_cast<uint32_t>(Extend(bits.Get(size), size));
            if (!SkipAc<kStrict ? AcPass::Strict : AcPass::Lenient>(bits, *c.ac)) return false;
        }
        return true;
    }

    // A speculative decoder: from its part's first bit, taken for an MCU's
    // start, to the first MCU start at or past its end, marking every MCU
    // start.
    // Where the parts together have marked twice the picture's MCUs (far
    // more than data in step gives), a part stops: the one before decodes
    // the rest of it.
    void Speculate(Part& part) {
        PlainBitReader bits(plain_.get(), part.begin);
        Mark mark{part.begin, {}};
        const int64_t chunk = std::clamp<int64_t>(static_cast<int64_t>(totalMcus_ / (4 * parts_.size())), 64, 4096);
        int64_t granted = 0;
        part.marks.reserve(static_cast<size_t>(std::min<uint64_t>(totalMcus_ / parts_.size() * 5 / 4 + 16, 1 << 20)));
        for (;;) {
            if (static_cast<int64_t>(part.marks.size()) == granted) {
                const int64_t left = marksLeft_.fetch_sub(chunk);
                if (left <= 0) return;
                granted += std::min(chunk, left);
            }
            part.marks.push_back(mark);
            if (mark.position >= part.end) return;
            if (!SkipMcu<false>(bits, mark.dc) || bits.Position() > bits_) return;
            mark.position = bits.Position();
        }
    }

    void RowStart(uint64_t mcu, const Mark& mark) {
        if (mcu % static_cast<uint64_t>(mcusWide_) == 0) rowStarts_[static_cast<size_t>(mcu / mcusWide_)] = mark;
    }

    // From the start, where the first part is right: the decoder that is
    // right goes on past its part's end until it meets an MCU start the next
    // part's decoder found at the same bit, from where that one is right too;
    // or, where they never meet, it decodes that part itself. So at most the
    // whole data is decoded once more. Then every MCU row's start is known.
    bool Resolve() {
        Mark truth;  // of MCU `mcu`, known right
        uint64_t mcu = 0;
        PlainBitReader bits(plain_.get(), 0);
        const size_t count = parts_.size();
        for (size_t i = 0; i < count && mcu < totalMcus_; ++i) {
            const Part& part = parts_[i];
            const std::vector<Mark>& marks = part.marks;
            size_t j = 0;
            bool met = false;
            bits.Seek(truth.position);
            while (mcu < totalMcus_) {
                while (j < marks.size() && marks[j].position < truth.position) ++j;
                if (synchronise_ && j < marks.size() && marks[j].position == truth.position) {
                    met = true;
                    break;
                }
                if (truth.position >= part.end && i + 1 < count) break;
                RowStart(mcu, truth);
                if (!SkipMcu<true>(bits, truth.dc) || bits.Position() > bits_) return false;
                truth.position = bits.Position();
                ++mcu;
            }
            if (!met) continue;
            if (i > 0) ++met_;
            // The part's marks from j on are right: only their DC predictors
            // are to be set off by the truth's at the meeting.
            const Mark base = marks[j];
            const size_t last = static_cast<size_t>(std::min<uint64_t>(marks.size() - 1, j + (totalMcus_ - mcu)));
            const Mark offset = truth;
            for (size_t k = j; k <= last; ++k) {
                Mark right = marks[k];
                for (size_t c = 0; c < 3; ++c) right.dc[c] = offset.dc[c] + (marks[k].dc[c] - base.dc[c]);
                RowStart(mcu + (k - j), right);
                truth = right;
            }
            mcu += last - j;
        }
        if (mcu != totalMcus_) return false;
        RowStart(mcu, truth);
        // Only the bits that fill the last byte may follow the last MCU.
        return bits_ - truth.position < 8;
    }

    // `part` shaped for MCU rows first .. end - 1; zeros where nothing is
    // decoded (the blocks that pad a grey picture to whole MCUs of its own).
    void Prepare(JpegCoefficients& part, int first, int end) const {
        const bool single = count_ == 1;
        // A grey picture's MCU is one block of its only component.
        const int mcuPixels = single ? 8 : 8 * maxV_;
        part.width = width_;
        part.height = std::min(height_, end * mcuPixels) - first * mcuPixels;
        part.maxH = maxH_;
        part.maxV = maxV_;
        part.components.resize(static_cast<size_t>(count_));
        for (int i = 0; i < count_; ++i) {
            const Component& c = components_[static_cast<size_t>(i)];
            JpegComponent& out = part.components[static_cast<size_t>(i)];
            out.h = c.h;
            out.v = c.v;
            out.blocksWide = c.blocksWide;
            out.blocksHigh = std::min(c.blocksHigh, end * c.mcuHigh) - first * c.mcuHigh;
            out.stride = c.stride;
            out.rows = (end - first) * c.mcuHigh;
            if (end == mcuRows_) out.rows = c.rows - first * c.mcuHigh;
            out.quant = quant_[c.quantTable].natural;
            const size_t blocks = size_t(out.stride) * size_t(out.rows);
            if (single)
                out.coefficients.assign(blocks * 64, 0);
            else
                out.coefficients.resize(blocks * 64);
        }
    }

    // MCU rows first .. first + count - 1 decoded into `out`, whose block
    // row 0 is that of MCU row `top`; they must end where the next row starts.
    bool Rows(int first, int count, JpegCoefficients& out, int top) {
        const Mark& start = rowStarts_[static_cast<size_t>(first)];
        PlainBitReader bits(plain_.get(), start.position);
        std::array<int32_t, 3> dc{};
        for (size_t c = 0; c < 3; ++c) {
            dc[c] = static_cast<int32_t>(start.dc[c]);
            if (dc[c] < INT16_MIN || dc[c] > INT16_MAX) return false;
        }
        for (int row = first; row < first + count; ++row) {
            if (sequential_) rowStarts_[static_cast<size_t>(row)] = RowMark(bits, dc);
            for (int x = 0; x < mcusWide_; ++x) {
                for (int i = 0; i < count_; ++i) {
                    const int ci = scanOrder_[static_cast<size_t>(i)];
                    const Component& c = components_[static_cast<size_t>(ci)];
                    JpegComponent& to = out.components[static_cast<size_t>(ci)];
                    for (int by = 0; by < c.mcuHigh; ++by)
                        for (int bx = 0; bx < c.mcuWide; ++bx)
                            if (!Block(bits, c, dc[static_cast<size_t>(ci)],
                                       to.Block(x * c.mcuWide + bx, (row - top) * c.mcuHigh + by)))
                                return false;
                }
                if (bits.Position() > bits_) return false;
            }
        }
        Mark& next = rowStarts_[static_cast<size_t>(first + count)];
        if (sequential_) next = RowMark(bits, dc);
        if (bits.Position() != next.position) return false;
        for (size_t c = 0; c < 3; ++c)
            if (static_cast<uint32_t>(dc[c]) != next.dc[c]) return false;
        return true;
    }

    static Mark RowMark(const PlainBitReader& bits, const std::array<int32_t, 3>& dc) {
        Mark mark{bits.Position(), {}};
        for (size_t c = 0; c < 3; ++c) mark.dc[c] = static_cast<uint32_t>(dc[c]);
        return mark;
    }

    static bool Block(PlainBitReader& bits, const Component& c, int32_t& dc, int16_t* block) {
        std::memset(block, 0, 64 * sizeof(int16_t));
        if (bits.Count() < 32) bits.Fill();
        const int size = bits.Decode(*c.dc);
        if (size < 0 || size > kMaxValueBits) return false;
        if (size) dc += Extend(bits.Get(size), size);
        if (dc < INT16_MIN || dc > INT16_MAX) return false;
        block[0] = static_cast<int16_t>(dc);
        const HuffmanTable& ac = *c.ac;
        for (int k = 1; k < 64;) {
            if (bits.Count() < 32) bits.Fill();
            if (const int32_t entry = ac.coefficient[bits.Peek(kSkipBits)]) [[likely]] {
                bits.Skip(entry & 0xFF);
                const int advance = (entry >> 8) & 0xFF, value = entry >> 16;
                if (value) {
                    k += advance - 1;
                    if (k > 63) return false;
                    block[kNaturalOrder[static_cast<size_t>(k)]] = static_cast<int16_t>(value);
                    ++k;
                } else if (advance == 64) {
                    break;
                } else {
                    k += 16;
                    if (k > 64) return false;
                }
                continue;
            }
            const int symbol = bits.Decode(ac);
            if (symbol < 0) return false;
            const int run = symbol >> 4, valueBits = symbol & 15;
            if (valueBits) {
                k += run;
                if (k > 63) return false;
                block[kNaturalOrder[static_cast<size_t>(k)]] =
                    static_cast<int16_t>(Extend(bits.Get(valueBits), valueBits));
                ++k;
            } else if (run == 15) {
                k += 16;
                if (k > 64) return false;
            } else {
                break;
            }
        }
        return true;
    }

    const uint8_t* data_;
    const uint8_t* end_;
    const uint8_t* scanData_ = nullptr;
    int width_ = 0, height_ = 0, count_ = 0, maxH_ = 1, maxV_ = 1;
    std::array<Component, 3> components_{};
    std::array<int, 3> scanOrder_{};
    std::array<uint8_t, kMaxBlocksInMcu> blockComponent_{};
    int blocksInMcu_ = 0;
    int mcusWide_ = 0, mcusHigh_ = 0, mcuRows_ = 0;
    uint64_t totalMcus_ = 0;
    HuffmanTable huffman_[2][4];
    int huffmanTables_ = 0;
    QuantTable quant_[4];

    std::vector<Chunk> chunks_;
    size_t lastChunk_ = 0;  // the one where the data ends
    size_t room_ = 0;
    std::unique_ptr<uint8_t[]> plain_;
    size_t plainBytes_ = 0;
    uint64_t bits_ = 0;

    std::vector<Part> parts_;
    bool synchronise_ = true;
    bool sequential_ = false;  // one thread, no parts: rows found as they are decoded
    int met_ = 0;
    std::vector<Mark> rowStarts_;
    int bandRows_ = 1, bands_ = 0;
    const BaselineJpegBand* band_ = nullptr;
    JpegCoefficients* whole_ = nullptr;

    std::barrier<Meeting>* meeting_ = nullptr;
    int step_ = 0;  // of the meetings
    std::atomic<size_t> nextCount_{0}, nextCopy_{0};
    std::atomic<int> nextPart_{0}, nextBand_{0};
    std::atomic<int64_t> marksLeft_{0};
    bool ok_ = false;  // written before the meeting ends, read after
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
};

}  // namespace

BaselineJpegOutcome DecodeBaselineJpegBands(const uint8_t* data, size_t size, int bandMcuRows,
                                            const BaselineJpegBand& band, const BaselineJpegOptions& options) {
    Decoder decoder(data, size);
    if (!decoder.Read()) return BaselineJpegOutcome::NotHandled;
    return decoder.Run(bandMcuRows, &band, nullptr, options);
}

BaselineJpegOutcome DecodeBaselineJpeg(const uint8_t* data, size_t size, JpegCoefficients& whole,
                                       const BaselineJpegOptions& options) {
    Decoder decoder(data, size);
    if (!decoder.Read()) return BaselineJpegOutcome::NotHandled;
    const BaselineJpegOutcome outcome = decoder.Run(0, nullptr, &whole, options);
    if (outcome != BaselineJpegOutcome::Decoded) whole = {};
    return outcome;
}

}  // namespace hinatamado::platform::freedesktop
