#include "platform/JpegDcPicture.h"

#include <algorithm>
#include <array>

#include "platform/ByteOrder.h"
#include "platform/JpegCoding.h"
#include "platform/PictureLimits.h"

namespace hinatamado::platform {
namespace {

using namespace jpeg;

constexpr int64_t kMaxPixels = kMaxPicturePixels;
// A progressive file has about ten scans; more is garbage.
constexpr int kMaxScans = 100;
constexpr int kMaxHuffmanTables = 4 * kMaxScans;
// The most blocks one unit of an interleaved scan may hold.
constexpr int kMaxBlocksInUnit = 10;

struct Component {
    int h = 1, v = 1, quantTable = 0;
    int blocksWide = 0, blocksHigh = 0;  // the blocks the picture covers
    int stride = 0;                      // with the blocks that pad an interleaved scan's last units
    std::vector<int16_t> dc;
    int quant = 0;          // the DC quantiser, fixed at the component's first scan
    bool scanned = false;   // in a scan yet
    int knownFrom = -1;     // progressive: the lowest bit of the DC terms read so far (-1: none)
    int prediction = 0;
};

enum class Mode { Sequential, DcFirst, DcRefine };

// A component of a scan and its tables.
struct ScanPart {
    Component* component = nullptr;
    const HuffmanTable* dc = nullptr;
    const HuffmanTable* ac = nullptr;
};

class Reduction {
public:
    Reduction(const uint8_t* data, size_t size, int coverWidth, int coverHeight)
        : data_(data), end_(data + size), coverWidth_(coverWidth), coverHeight_(coverHeight) {}

    JpegDcPicture Run() {
        JpegDcPicture picture;
        const Step step = Read();
        picture.storedWidth = width_;
        picture.storedHeight = height_;
        if (step == Step::Go) {
            picture.outcome = JpegDcPicture::Outcome::Reduced;
            Compose(picture);
        } else if (step != Step::NotHandled) {
            picture.outcome = JpegDcPicture::Outcome::Failed;
            picture.failure = step == Step::TooLarge ? FailureKind::TooLarge : FailureKind::Unreadable;
        }
        return picture;
    }

private:
    // The segments up to where every component's DC terms are complete.
    Step Read() {
        Segments segments(data_, end_);
        if (!segments.Start()) return Step::NotHandled;
        for (;;) {
            uint8_t marker = 0;
            const uint8_t* payload = nullptr;
            int size = 0;
            Step step = segments.Next(marker, payload, size);
            if (step != Step::Go) return step;
            switch (marker) {
            case 0xD9:
                return Step::Unreadable;  // ended before its pixels
            case 0xC0:
            case 0xC1:
            case 0xC2:
                step = ReadFrame(marker == 0xC2, payload, size);
                break;
            case 0xC4:
                step = ReadHuffmanTables(huffman_, payload, size, huffmanTables_, kMaxHuffmanTables);
                break;
            case 0xDB:
                step = ReadQuantTables(quant_, payload, size);
                break;
            case 0xDD:
                if (size != 2) return Step::Unreadable;
                restartInterval_ = Read16(payload);
                break;
            case 0xEE:
                // Adobe's segment says whether three components are RGB.
                if (const int transform = AdobeTransform(payload, size); transform >= 0) adobeTransform_ = transform;
                break;
            case 0xDA: {
                const uint8_t* at = segments.At();
                step = Scan(payload, size, at);
                if (step != Step::Go) return step;
                if (Complete()) return Step::Go;
                segments.Resume(at);
                break;
            }
            default:
                // Application segments and comments say nothing of the
                // pixels; any other marker (arithmetic coding, lossless,
                // hierarchical, a height given only after the first scan)
                // is for another decoder.
                if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) return Step::NotHandled;
            }
            if (step != Step::Go) return step;
        }
    }

    Step ReadFrame(bool progressive, const uint8_t* p, int size) {
        if (!components_.empty()) return Step::Unreadable;
        Frame frame;
        Step step = ReadFrameSize(p, size, kMaxPixels, frame);
        width_ = frame.width;
        height_ = frame.height;
        if (step != Step::Go) return step;
        if ((width_ + 7) / 8 < coverWidth_ || (height_ + 7) / 8 < coverHeight_) return Step::NotHandled;
        step = ReadFrameComponents(p, frame);
        if (step != Step::Go) return step;
        progressive_ = progressive;
        frame_ = frame;
        components_.resize(static_cast<size_t>(frame.count));
        for (int i = 0; i < frame.count; ++i) {
            const FrameComponent& from = frame.components[static_cast<size_t>(i)];
            Component& component = components_[static_cast<size_t>(i)];
            component.h = from.h;
            component.v = from.v;
            component.quantTable = from.quantTable;
        }
        maxH_ = frame.maxH;
        maxV_ = frame.maxV;
        if (frame.count == 1) maxH_ = maxV_ = components_[0].h = components_[0].v = 1;  // one component: no units
        unitsWide_ = (width_ + 8 * maxH_ - 1) / (8 * maxH_);
        unitsHigh_ = (height_ + 8 * maxV_ - 1) / (8 * maxV_);
        for (Component& component : components_) {
            component.blocksWide = static_cast<int>((int64_t{width_} * component.h + 8 * maxH_ - 1) / (8 * maxH_));
            component.blocksHigh = static_cast<int>((int64_t{height_} * component.v + 8 * maxV_ - 1) / (8 * maxV_));
            component.stride = unitsWide_ * component.h;
            component.dc.assign(static_cast<size_t>(component.stride) * unitsHigh_ * component.v, 0);
        }
        return Step::Go;
    }

    bool Complete() const {
        return std::all_of(components_.begin(), components_.end(), [this](const Component& c) {
            return progressive_ ? c.knownFrom == 0 : c.scanned;
        });
    }

    // Whether three components are in RGB rather than YCbCr, as libjpeg
    // tells: an Adobe segment saying so, or components named R, G and B.
    bool ComponentsAreRgb() const {
        if (components_.size() != 3) return false;
        if (adobeTransform_ == 0) return true;
        return frame_.components[0].id == 'R' && frame_.components[1].id == 'G' && frame_.components[2].id == 'B';
    }

    // One scan: its header, then its entropy-coded data up to the next marker.
    Step Scan(const uint8_t* p, int size, const uint8_t*& at) {
        if (components_.empty()) return Step::Unreadable;
        if (++scans_ > kMaxScans) return Step::Unreadable;
        if (ComponentsAreRgb()) return Step::NotHandled;
        ScanHeader header;
        if (const Step step = ReadScanHeader(p, size, frame_, header); step != Step::Go) return step;
        const int count = header.count;
        std::array<ScanPart, 4> parts{};
        int blocksInUnit = 0;
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<size_t>(i);
            Component& component = components_[static_cast<size_t>(header.components[n])];
            parts[n] = {&component, &huffman_[0][header.dcTable[n]], &huffman_[1][header.acTable[n]]};
            blocksInUnit += component.h * component.v;
        }
        const int start = header.start, stop = header.stop, high = header.high, low = header.low;
        if (count > 1 && blocksInUnit > kMaxBlocksInUnit) return Step::Unreadable;

        Mode mode = Mode::Sequential;
        if (!progressive_) {
            // A sequential scan past the first coefficient or with successive
            // approximation is not one libjpeg reads as such.
            if (start != 0 || stop != 63 || high != 0 || low != 0) return Step::NotHandled;
            for (int i = 0; i < count; ++i)
                if (parts[static_cast<size_t>(i)].component->scanned) return Step::Unreadable;
        } else if (start != 0) {
            // A scan of AC coefficients: skipped whole. One before the
            // component's first DC scan is out of order.
            if (count != 1 || stop < start || stop > 63 || low > 13 || high > 13 || parts[0].component->knownFrom < 0)
                return Step::Unreadable;
            parts[0].component->scanned = true;
            at = NextMarker(at, end_);
            return Step::Go;
        } else {
            if (stop != 0 || low > 13) return Step::Unreadable;
            mode = high == 0 ? Mode::DcFirst : Mode::DcRefine;
            for (int i = 0; i < count; ++i) {
                const Component& c = *parts[static_cast<size_t>(i)].component;
                if (mode == Mode::DcFirst ? c.knownFrom >= 0 : (c.knownFrom != high || low != high - 1))
                    return Step::Unreadable;
            }
        }
        for (int i = 0; i < count; ++i) {
            const ScanPart& part = parts[static_cast<size_t>(i)];
            if (!part.component->scanned) {
                const QuantTable& quant = quant_[part.component->quantTable];
                if (!quant.defined) return Step::Unreadable;
                part.component->quant = quant.natural[0];
            }
            // A table the file never gives is one libjpeg would make up.
            if (mode != Mode::DcRefine && !part.dc->defined) return Step::NotHandled;
            if (mode == Mode::Sequential && !part.ac->defined) return Step::NotHandled;
        }
        const Step step = mode == Mode::Sequential ? Entropy<Mode::Sequential>(parts, count, low, at)
                          : mode == Mode::DcFirst  ? Entropy<Mode::DcFirst>(parts, count, low, at)
                                                   : Entropy<Mode::DcRefine>(parts, count, low, at);
        if (step != Step::Go) return step;
        for (int i = 0; i < count; ++i) {
            parts[static_cast<size_t>(i)].component->scanned = true;
            parts[static_cast<size_t>(i)].component->knownFrom = low;
        }
        return Step::Go;
    }

    // One block: its DC term read (or refined), its AC coefficients passed over.
    template <Mode kMode>
    static bool Block(BitReader& bits, ScanPart& part, int low, int16_t& term) {
        if (bits.Count() < 16 + kMaxValueBits) bits.Fill();
        if constexpr (kMode == Mode::DcRefine) {
            if (bits.Get(1)) term = static_cast<int16_t>(term | (1 << low));
            return true;
        }
        const int size = bits.Decode(*part.dc);
        if (size < 0 || size > kMaxValueBits) return false;
        if (size) part.component->prediction += Extend(bits.Get(size), size);
        const int value = part.component->prediction * (1 << low);
        if (value < INT16_MIN || value > INT16_MAX) return false;
        term = static_cast<int16_t>(value);
        if constexpr (kMode == Mode::DcFirst) return true;
        // Past the 63rd coefficient libjpeg reads on as well: it does not
        // touch the DC term.
        const HuffmanTable& ac = *part.ac;
        for (int k = 1; k < 64;) {
            if (bits.Count() < 16 + kMaxValueBits) bits.Fill();
            if (const unsigned entry = ac.skip[bits.Peek(kSkipBits)]) {
                bits.Skip(static_cast<int>(entry & 31));
                k += static_cast<int>(entry >> 5);
                continue;
            }
            const int symbol = bits.Decode(ac);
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

    template <Mode kMode>
    Step Entropy(std::array<ScanPart, 4>& parts, int count, int low, const uint8_t*& at) {
        BitReader bits(at, end_);
        for (int i = 0; i < count; ++i) parts[static_cast<size_t>(i)].component->prediction = 0;
        const bool single = count == 1;
        const int unitsWide = single ? parts[0].component->blocksWide : unitsWide_;
        const int unitsHigh = single ? parts[0].component->blocksHigh : unitsHigh_;
        int untilRestart = restartInterval_, nextRestart = 0;
        for (int y = 0; y < unitsHigh; ++y)
            for (int x = 0; x < unitsWide; ++x) {
                if (restartInterval_ && untilRestart-- == 0) {
                    if (!NextRestart(bits, nextRestart)) return Step::Unreadable;
                    for (int i = 0; i < count; ++i) parts[static_cast<size_t>(i)].component->prediction = 0;
                    untilRestart = restartInterval_ - 1;
                }
                for (int i = 0; i < count; ++i) {
                    ScanPart& part = parts[static_cast<size_t>(i)];
                    Component& c = *part.component;
                    // A scan of one component has a unit a block, and no
                    // blocks that pad.
                    const int h = single ? 1 : c.h, v = single ? 1 : c.v;
                    int16_t* row = c.dc.data() + static_cast<size_t>(y * v) * c.stride + x * h;
                    for (int dy = 0; dy < v; ++dy, row += c.stride)
                        for (int dx = 0; dx < h; ++dx)
                            if (!Block<kMode>(bits, part, low, row[dx])) return Step::Unreadable;
                }
                if (bits.Overran()) return Step::Unreadable;
            }
        at = NextMarker(bits.At(), end_);
        return Step::Go;
    }

    // A component's samples, one a block.
    struct Plane {
        std::vector<uint8_t> samples;
        int wide = 0;
        int stepX = 1, stepY = 1;  // the reduced picture's pixels a sample covers
    };

    Plane PlaneOf(const Component& c) const {
        Plane plane;
        plane.stepX = maxH_ / c.h;
        plane.stepY = maxV_ / c.v;
        plane.wide = c.blocksWide;
        plane.samples.resize(static_cast<size_t>(c.blocksWide) * c.blocksHigh);
        for (int y = 0; y < c.blocksHigh; ++y)
            for (int x = 0; x < c.blocksWide; ++x) {
                // The block's mean, as libjpeg's 1x1 inverse transform gives it.
                const int64_t mean = (int64_t{c.dc[static_cast<size_t>(y) * c.stride + x]} * c.quant + 4) >> 3;
                plane.samples[static_cast<size_t>(y) * plane.wide + x] =
                    static_cast<uint8_t>(std::clamp<int64_t>(mean + 128, 0, 255));
            }
        return plane;
    }

    // One pixel a block, each component's samples replicated over the
    // pixels they cover (where a component has half the samples both ways,
    // libjpeg makes 2x2 of each block from its lowest coefficients instead,
    // which differs only where the chroma changes within 16 pixels), turned
    // into RGB.
    void Compose(JpegDcPicture& picture) const {
        static const ColourTables kColour;
        picture.width = (width_ + 7) / 8;
        picture.height = (height_ + 7) / 8;
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
        std::vector<Plane> planes;
        for (const Component& c : components_) planes.push_back(PlaneOf(c));
        const bool grey = planes.size() == 1;
        auto sample = [&planes](size_t i, int x, int y) {
            const Plane& plane = planes[i];
            return plane.samples[static_cast<size_t>(y / plane.stepY) * plane.wide + x / plane.stepX];
        };
        for (int y = 0; y < picture.height; ++y) {
            uint32_t* out = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
            for (int x = 0; x < picture.width; ++x) {
                const int luma = sample(0, x, y);
                if (grey) {
                    const auto level = static_cast<uint32_t>(luma);
                    out[x] = level << 16 | level << 8 | level;
                    continue;
                }
                const int cb = sample(1, x, y), cr = sample(2, x, y);
                const uint32_t r = Clamp(luma + kColour.crToR[cr]);
                const uint32_t g = Clamp(luma + ((kColour.cbToG[cb] + kColour.crToG[cr]) >> 16));
                const uint32_t b = Clamp(luma + kColour.cbToB[cb]);
                out[x] = r << 16 | g << 8 | b;
            }
        }
    }

    const uint8_t* data_;
    const uint8_t* end_;
    int coverWidth_, coverHeight_;
    int width_ = 0, height_ = 0;
    Frame frame_;
    bool progressive_ = false;
    std::vector<Component> components_;
    int maxH_ = 1, maxV_ = 1, unitsWide_ = 0, unitsHigh_ = 0;
    HuffmanTable huffman_[2][4];
    QuantTable quant_[4];
    int restartInterval_ = 0;
    int adobeTransform_ = -1;
    int scans_ = 0, huffmanTables_ = 0;
};

}  // namespace

JpegDcPicture DecodeJpegDc(const uint8_t* data, size_t size, int coverWidth, int coverHeight) {
    return Reduction(data, size, coverWidth, coverHeight).Run();
}

}  // namespace hinatamado::platform
