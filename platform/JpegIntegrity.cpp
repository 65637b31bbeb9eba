#include "platform/JpegIntegrity.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/JpegCoding.h"
#include "platform/PictureLimits.h"

namespace hinatamado::platform {
namespace {

using namespace jpeg;

// A progressive file has about ten scans; more is garbage.
constexpr int kMaxScans = 100;
constexpr int kMaxHuffmanTables = 4 * kMaxScans;
// libjpeg's bound on the blocks of one unit of an interleaved scan.
constexpr int kMaxBlocksInUnit = 10;
// Real progressive photos pass over their blocks four to six times; an end
// of block run lets a few bytes of a scan pass over a whole picture, so the
// passes are bounded.
constexpr int64_t kMaxPasses = 32;

struct Component {
    int h = 1, v = 1, quantTable = 0;
    int blocksWide = 0, blocksHigh = 0;
    int stride = 0;  // blocks a row, with those that pad an interleaved scan's last units
    // libjpeg's record of each coefficient's lowest bit read so far (-1 for
    // none), by which it tells an inconsistent progression.
    std::array<int, 64> knownFrom{};
    // Progressive: which coefficients of each block (bit k for zigzag place
    // k) are not zero, all a refinement needs to know to read its bits.
    std::vector<uint64_t> nonzero;
};

enum class Mode { Sequential, DcFirst, DcRefine, AcFirst, AcRefine };

enum class Verdict { Go, Damaged, NotJudged };

Verdict Of(Step step) {
    switch (step) {
    case Step::Go: return Verdict::Go;
    case Step::NotHandled:
    case Step::TooLarge: return Verdict::NotJudged;
    case Step::Unreadable: break;
    }
    return Verdict::Damaged;
}

struct ScanPart {
    Component* component = nullptr;
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
};

class Check {
public:
    Check(const uint8_t* data, size_t size) : data_(data), end_(data + size) {}

    JpegIntegrity Run() {
        switch (Read()) {
        case Verdict::Go: return JpegIntegrity::Whole;
        case Verdict::Damaged: return JpegIntegrity::Damaged;
        case Verdict::NotJudged: break;
        }
        return JpegIntegrity::NotJudged;
    }

private:
    // Whole once the data ends (or its end marker stands) after a whole scan.
    Verdict Read() {
        Segments segments(data_, end_);
        if (!segments.Start()) return Verdict::Damaged;
        for (;;) {
            if (segments.At() >= end_) return wholeScans_ > 0 ? Verdict::Go : Verdict::Damaged;
            uint8_t marker = 0;
            const uint8_t* payload = nullptr;
            int size = 0;
            Verdict verdict = Of(segments.Next(marker, payload, size));
            if (verdict != Verdict::Go) return verdict;
            switch (marker) {
            case 0xD9:
                return wholeScans_ > 0 ? Verdict::Go : Verdict::Damaged;
            case 0xC0:
            case 0xC1:
            case 0xC2:
                verdict = ReadFrame(marker == 0xC2, payload, size);
                break;
            case 0xC4:
                verdict = Of(ReadHuffmanTables(huffman_, payload, size, huffmanTables_, kMaxHuffmanTables));
                break;
            case 0xDB:
                verdict = Of(ReadQuantTables(quant_, payload, size));
                break;
            case 0xDD:
                if (size != 2) return Verdict::Damaged;
                restartInterval_ = Read16(payload);
                break;
            case 0xDA: {
                const uint8_t* at = segments.At();
                verdict = Scan(payload, size, at);
                if (verdict != Verdict::Go) return verdict;
                ++wholeScans_;
                segments.Resume(at);
                break;
            }
            default:
                // Application segments and comments say nothing of the
                // pixels; any other coding (arithmetic, lossless,
                // hierarchical, a height given after the first scan) is the
                // decoder's to judge.
                if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) return Verdict::NotJudged;
            }
            if (verdict != Verdict::Go) return verdict;
        }
    }

    Verdict ReadFrame(bool progressive, const uint8_t* p, int size) {
        if (!components_.empty()) return Verdict::Damaged;
        Verdict verdict = Of(ReadFrameSize(p, size, kMaxPicturePixels, frame_));
        if (verdict == Verdict::Go) verdict = Of(ReadFrameComponents(p, frame_));
        if (verdict != Verdict::Go) return verdict;
        progressive_ = progressive;
        int maxH = frame_.maxH, maxV = frame_.maxV;
        components_.resize(static_cast<size_t>(frame_.count));
        for (int i = 0; i < frame_.count; ++i) {
            const FrameComponent& from = frame_.components[static_cast<size_t>(i)];
            Component& component = components_[static_cast<size_t>(i)];
            component.h = from.h;
            component.v = from.v;
            component.quantTable = from.quantTable;
            component.knownFrom.fill(-1);
        }
        if (frame_.count == 1) maxH = maxV = components_[0].h = components_[0].v = 1;  // one component: no units
        unitsWide_ = (frame_.width + 8 * maxH - 1) / (8 * maxH);
        unitsHigh_ = (frame_.height + 8 * maxV - 1) / (8 * maxV);
        for (Component& component : components_) {
            component.blocksWide = static_cast<int>((int64_t{frame_.width} * component.h + 8 * maxH - 1) / (8 * maxH));
            component.blocksHigh = static_cast<int>((int64_t{frame_.height} * component.v + 8 * maxV - 1) / (8 * maxV));
            component.stride = unitsWide_ * component.h;
            blocks_ += int64_t{component.stride} * unitsHigh_ * component.v;
        }
        return Verdict::Go;
    }

    // The scan's progression as libjpeg checks it: a parameter out of its
    // range is an error, a coefficient refined other than from where the
    // scans before left it an inconsistency; both are damage.
    Verdict Progression(const ScanHeader& header, const std::array<ScanPart, 4>& parts, Mode& mode) {
        const int start = header.start, stop = header.stop, high = header.high, low = header.low;
        if (!progressive_) {
            if (start != 0 || stop != 63 || high != 0 || low != 0) return Verdict::Damaged;
            mode = Mode::Sequential;
            return Verdict::Go;
        }
        const bool dc = start == 0;
        bool bad = dc ? stop != 0 : start > stop || stop > 63 || header.count != 1;
        if (high != 0 && low != high - 1) bad = true;
        if (low > 13) bad = true;
        if (bad) return Verdict::Damaged;
        for (int i = 0; i < header.count; ++i) {
            std::array<int, 64>& known = parts[static_cast<size_t>(i)].component->knownFrom;
            if (!dc && known[0] < 0) return Verdict::Damaged;
            for (int k = start; k <= stop; ++k) {
                if (high != std::max(known[static_cast<size_t>(k)], 0)) return Verdict::Damaged;
                known[static_cast<size_t>(k)] = low;
            }
        }
        mode = dc ? (high == 0 ? Mode::DcFirst : Mode::DcRefine) : (high == 0 ? Mode::AcFirst : Mode::AcRefine);
        return Verdict::Go;
    }

    // One scan: its header, then its entropy-coded data, up to the marker
    // after it (`at` then points there) or the end of the data.
    Verdict Scan(const uint8_t* p, int size, const uint8_t*& at) {
        if (components_.empty()) return Verdict::Damaged;
        if (++scans_ > kMaxScans) return Verdict::NotJudged;
        ScanHeader header;
        if (const Verdict verdict = Of(ReadScanHeader(p, size, frame_, header)); verdict != Verdict::Go)
            return verdict;
        std::array<ScanPart, 4> parts{};
        int blocksInUnit = 0;
        for (int i = 0; i < header.count; ++i) {
            const auto n = static_cast<size_t>(i);
            Component& component = components_[static_cast<size_t>(header.components[n])];
            parts[n] = {&component, &huffman_[0][header.dcTable[n]], &huffman_[1][header.acTable[n]]};
            blocksInUnit += component.h * component.v;
            if (!quant_[component.quantTable].defined) return Verdict::Damaged;
        }
        if (header.count > 1 && blocksInUnit > kMaxBlocksInUnit) return Verdict::Damaged;
        Mode mode = Mode::Sequential;
        if (const Verdict verdict = Progression(header, parts, mode); verdict != Verdict::Go) return verdict;
        for (int i = 0; i < header.count; ++i) {
            ScanPart& part = parts[static_cast<size_t>(i)];
            const bool usesDc = mode == Mode::Sequential || mode == Mode::DcFirst;
            const bool usesAc = mode == Mode::Sequential || mode == Mode::AcFirst || mode == Mode::AcRefine;
            // A table the file never gives is one libjpeg makes up.
            if ((usesDc && !part.dc->defined) || (usesAc && !part.ac->defined)) return Verdict::NotJudged;
            // libjpeg refuses a DC table with a difference of more than 15 bits.
            if (usesDc && std::any_of(part.dc->values.begin(), part.dc->values.begin() + part.dc->total,
                                      [](uint8_t value) { return value > 15; }))
                return Verdict::Damaged;
            Component& c = *part.component;
            if ((mode == Mode::AcFirst || mode == Mode::AcRefine) && c.nonzero.empty())
                c.nonzero.assign(static_cast<size_t>(c.stride) * unitsHigh_ * c.v, 0);
        }
        const bool single = header.count == 1;
        const int64_t unitBlocks = single ? int64_t{parts[0].component->blocksWide} * parts[0].component->blocksHigh
                                          : int64_t{unitsWide_} * unitsHigh_ * blocksInUnit;
        visited_ += unitBlocks;
        if (visited_ > kMaxPasses * blocks_) return Verdict::NotJudged;
        return Entropy(parts, header, mode, at);
    }

    static int Take(BitReader& bits, int n) {
        if (bits.Count() < n) bits.Fill();
        return bits.Get(n);
    }
    static int Code(BitReader& bits, const HuffmanTable& table) {
        if (bits.Count() < 16) bits.Fill();
        return bits.Decode(table);
    }

    // A sequential block: its DC difference and AC coefficients passed over.
    static bool SequentialBlock(BitReader& bits, const ScanPart& part) {
        const int size = Code(bits, *part.dc);
        if (size < 0) return false;
        if (size) Take(bits, size);
        for (int k = 1; k < 64;) {
            if (bits.Count() < 16 + kMaxValueBits) bits.Fill();
            if (const unsigned entry = part.ac->skip[bits.Peek(kSkipBits)]) {
                bits.Skip(static_cast<int>(entry & 31));
                k += static_cast<int>(entry >> 5);
                continue;
            }
            const int symbol = bits.Decode(*part.ac);
            if (symbol < 0) return false;
            const int run = symbol >> 4, bitsOfValue = symbol & 15;
            if (bitsOfValue) {
                bits.Skip(bitsOfValue);
                k += run + 1;
            } else if (run == 15) {
                k += 16;
            } else {
                break;
            }
        }
        return true;
    }

    static void Mark(uint64_t& nonzero, int k, bool set) {
        const uint64_t bit = uint64_t{1} << std::min(k, 63);
        nonzero = set ? nonzero | bit : nonzero & ~bit;
    }

    // A block of a first AC scan, as libjpeg reads it.
    bool AcFirstBlock(BitReader& bits, const ScanPart& part, const ScanHeader& header, uint64_t& nonzero) {
        if (endOfBands_ > 0) {
            --endOfBands_;
            return true;
        }
        for (int k = header.start; k <= header.stop; ++k) {
            const int symbol = Code(bits, *part.ac);
            if (symbol < 0) return false;
            const int run = symbol >> 4, size = symbol & 15;
            if (size) {
                k += run;
                const int value = Extend(Take(bits, size), size);
                // libjpeg keeps the coefficient in 16 bits.
                Mark(nonzero, k, static_cast<int16_t>(static_cast<uint32_t>(value) << header.low) != 0);
            } else if (run == 15) {
                k += 15;
            } else {
                endOfBands_ = 1 << run;
                if (run) endOfBands_ += Take(bits, run);
                --endOfBands_;
                break;
            }
        }
        return true;
    }

    // A block of an AC refinement, as libjpeg reads it: a correction bit for
    // each coefficient already known not to be zero, new ones among the rest.
    bool AcRefineBlock(BitReader& bits, const ScanPart& part, const ScanHeader& header, uint64_t& nonzero) {
        int k = header.start;
        auto known = [&nonzero](int at) { return (nonzero >> at & 1) != 0; };
        if (endOfBands_ == 0) {
            for (; k <= header.stop; ++k) {
                const int symbol = Code(bits, *part.ac);
                if (symbol < 0) return false;
                int run = symbol >> 4;
                const int size = symbol & 15;
                // A new coefficient is one bit in a refinement: libjpeg warns
                // of a bad code and reads on.
                if (size > 1) return false;
                if (size) {
                    Take(bits, 1);
                } else if (run != 15) {
                    endOfBands_ = 1 << run;
                    if (run) endOfBands_ += Take(bits, run);
                    break;
                }
                do {
                    if (known(k)) {
                        Take(bits, 1);
                    } else if (--run < 0) {
                        break;
                    }
                    ++k;
                } while (k <= header.stop);
                if (size) Mark(nonzero, k, true);
            }
        }
        if (endOfBands_ > 0) {
            for (; k <= header.stop; ++k)
                if (known(k)) Take(bits, 1);
            --endOfBands_;
        }
        return true;
    }

    bool Block(BitReader& bits, const ScanPart& part, const ScanHeader& header, Mode mode, size_t block) {
        switch (mode) {
        case Mode::Sequential: return SequentialBlock(bits, part);
        case Mode::DcFirst: {
            const int size = Code(bits, *part.dc);
            if (size < 0) return false;
            if (size) Take(bits, size);
            return true;
        }
        case Mode::DcRefine: Take(bits, 1); return true;
        case Mode::AcFirst: return AcFirstBlock(bits, part, header, part.component->nonzero[block]);
        case Mode::AcRefine: return AcRefineBlock(bits, part, header, part.component->nonzero[block]);
        }
        return false;
    }

    // Bytes the scan's bits did not use (fill bits aside) stand before the
    // marker after it.
    static bool UnusedBytes(const BitReader& bits) { return bits.UnusedBits() >= 8; }

    Verdict Entropy(std::array<ScanPart, 4>& parts, const ScanHeader& header, Mode mode, const uint8_t*& at) {
        BitReader bits(at, end_);
        const int count = header.count;
        const bool single = count == 1;
        const int unitsWide = single ? parts[0].component->blocksWide : unitsWide_;
        const int unitsHigh = single ? parts[0].component->blocksHigh : unitsHigh_;
        int untilRestart = restartInterval_, nextRestart = 0;
        endOfBands_ = 0;
        for (int y = 0; y < unitsHigh; ++y)
            for (int x = 0; x < unitsWide; ++x) {
                if (restartInterval_ && untilRestart-- == 0) {
                    if (UnusedBytes(bits) || !NextRestart(bits, nextRestart)) return Verdict::Damaged;
                    untilRestart = restartInterval_ - 1;
                    endOfBands_ = 0;
                }
                for (int i = 0; i < count; ++i) {
                    const ScanPart& part = parts[static_cast<size_t>(i)];
                    const Component& c = *part.component;
                    const int h = single ? 1 : c.h, v = single ? 1 : c.v;
                    for (int dy = 0; dy < v; ++dy)
                        for (int dx = 0; dx < h; ++dx) {
                            const size_t block =
                                static_cast<size_t>(y * v + dy) * static_cast<size_t>(c.stride) +
                                static_cast<size_t>(x * h + dx);
                            if (!Block(bits, part, header, mode, block)) return Verdict::Damaged;
                        }
                }
                if (bits.Overran()) return Verdict::Damaged;
            }
        if (UnusedBytes(bits)) return Verdict::Damaged;
        // Only fill bytes (0xFF) and restart markers may stand between the
        // scan and the next marker.
        const uint8_t* p = bits.At();
        for (;;) {
            if (p >= end_) {
                at = end_;
                return Verdict::Go;
            }
            if (*p != 0xFF) return Verdict::Damaged;
            while (p < end_ && *p == 0xFF) ++p;
            if (p >= end_) {
                at = end_;
                return Verdict::Go;
            }
            if (*p == 0x00) return Verdict::Damaged;
            if (*p >= 0xD0 && *p <= 0xD7) {
                ++p;
                continue;
            }
            at = p - 1;
            return Verdict::Go;
        }
    }

    const uint8_t* data_;
    const uint8_t* end_;
    Frame frame_;
    bool progressive_ = false;
    std::vector<Component> components_;
    int unitsWide_ = 0, unitsHigh_ = 0;
    HuffmanTable huffman_[2][4];
    QuantTable quant_[4];
    int restartInterval_ = 0;
    int scans_ = 0, wholeScans_ = 0, huffmanTables_ = 0;
    int endOfBands_ = 0;
    int64_t blocks_ = 0, visited_ = 0;
};

}  // namespace

JpegIntegrity CheckJpegIntegrity(const uint8_t* data, size_t size) {
    // The coefficients' record is on the heap: the tables alone are tens of
    // kilobytes.
    auto check = std::make_unique<Check>(data, size);
    return check->Run();
}

}  // namespace hinatamado::platform
