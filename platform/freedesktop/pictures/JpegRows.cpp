#include "platform/freedesktop/pictures/JpegRows.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/JpegCoding.h"

namespace hinatamado::platform::freedesktop {
namespace {

// The inverse DCTs: the Loeffler-Ligtenberg-Moschytz 8x8 with 13-bit
// constants and two bits more between the passes, and libjpeg's reduced ones
// that make 4x4, 2x2 and 1x1 samples of a block's lowest coefficients. The
// sums are of 32 bits that wrap, so that no coefficient of a damaged file can
// overflow them; a JPEG's own values come nowhere near.
using Sum = uint32_t;
constexpr int kConstBits = 13, kPass1Bits = 2;

// The constants, x * 2^13 rounded; c(k) is cos(k pi / 16).
constexpr Sum k0_298631336 = 2446;   // sqrt(2) (-c1 + c3 + c5 - c7)
constexpr Sum k0_390180644 = 3196;   // sqrt(2) (c3 - c5)
constexpr Sum k0_541196100 = 4433;   // sqrt(2) c6
constexpr Sum k0_765366865 = 6270;   // sqrt(2) (c2 - c6)
constexpr Sum k0_899976223 = 7373;   // sqrt(2) (c3 - c7)
constexpr Sum k1_175875602 = 9633;   // sqrt(2) c3
constexpr Sum k1_501321110 = 12299;  // sqrt(2) (c1 + c3 - c5 - c7)
constexpr Sum k1_847759065 = 15137;  // sqrt(2) (c2 + c6)
constexpr Sum k1_961570560 = 16069;  // sqrt(2) (c3 + c5)
constexpr Sum k2_053119869 = 16819;  // sqrt(2) (c1 + c3 - c5 + c7)
constexpr Sum k2_562915447 = 20995;  // sqrt(2) (c1 + c3)
constexpr Sum k3_072711026 = 25172;  // sqrt(2) (c1 + c3 + c5 - c7)
// Of the reduced ones.
constexpr Sum k0_211164243 = 1730;   // sqrt(2) (c1 - c3)
constexpr Sum k0_509795579 = 4176;   // sqrt(2) (c5 - c7)
constexpr Sum k0_601344887 = 4926;   // sqrt(2) (c1 - c5)
constexpr Sum k0_720959822 = 5906;   // sqrt(2) (c1 - c3 + c5 - c7)
constexpr Sum k0_850430095 = 6967;   // sqrt(2) (-c1 + c3 + c5 + c7)
constexpr Sum k1_061594337 = 8697;   // sqrt(2) (c5 + c7)
constexpr Sum k1_272758580 = 10426;  // sqrt(2) (c1 - c3 + c5 + c7)
constexpr Sum k1_451774981 = 11893;  // sqrt(2) (c3 + c7)
constexpr Sum k2_172734803 = 17799;  // sqrt(2) (c1 + c5)
constexpr Sum k3_624509785 = 29692;  // sqrt(2) (c1 + c3 + c5 + c7)

inline int32_t Descale(Sum x, int n) { return static_cast<int32_t>(x + (Sum{1} << (n - 1))) >> n; }
// +128 and limited to a sample, as the SIMD transforms saturate.
inline uint8_t Sample(int32_t x) { return static_cast<uint8_t>(std::clamp(x, -128, 127) + 128); }

// One dimension of each transform, `x` the eight inputs (those a reduced one
// does not use ignored), `y` its outputs not yet descaled.
template <class T>
inline void Inverse8(const T* x, T* y) {
    const T z1 = (x[2] + x[6]) * k0_541196100;
    const T even2 = z1 - x[6] * k1_847759065, even3 = z1 + x[2] * k0_765366865;
    const T even0 = (x[0] + x[4]) << kConstBits, even1 = (x[0] - x[4]) << kConstBits;
    const T t10 = even0 + even3, t13 = even0 - even3, t11 = even1 + even2, t12 = even1 - even2;
    const T z5 = (x[7] + x[3] + x[5] + x[1]) * k1_175875602;
    const T za = -(x[7] + x[1]) * k0_899976223, zb = -(x[5] + x[3]) * k2_562915447;
    const T zc = z5 - (x[7] + x[3]) * k1_961570560, zd = z5 - (x[5] + x[1]) * k0_390180644;
    const T odd0 = x[7] * k0_298631336 + za + zc, odd1 = x[5] * k2_053119869 + zb + zd;
    const T odd2 = x[3] * k3_072711026 + zb + zc, odd3 = x[1] * k1_501321110 + za + zd;
    y[0] = t10 + odd3, y[7] = t10 - odd3, y[1] = t11 + odd2, y[6] = t11 - odd2;
    y[2] = t12 + odd1, y[5] = t12 - odd1, y[3] = t13 + odd0, y[4] = t13 - odd0;
}

template <class T>
inline void Inverse4(const T* x, T* y) {
    const T even0 = x[0] << (kConstBits + 1);
    const T even2 = x[2] * k1_847759065 - x[6] * k0_765366865;
    const T t10 = even0 + even2, t12 = even0 - even2;
    const T odd0 = x[5] * k1_451774981 + x[1] * k1_061594337 - x[7] * k0_211164243 - x[3] * k2_172734803;
    const T odd2 = x[3] * k0_899976223 + x[1] * k2_562915447 - x[7] * k0_509795579 - x[5] * k0_601344887;
    y[0] = t10 + odd2, y[3] = t10 - odd2, y[1] = t12 + odd0, y[2] = t12 - odd0;
}

template <class T>
inline void Inverse2(const T* x, T* y) {
    const T even = x[0] << (kConstBits + 2);
    const T odd = x[5] * k0_850430095 + x[1] * k3_624509785 - x[7] * k0_720959822 - x[3] * k1_272758580;
    y[0] = even + odd, y[1] = even - odd;
}

// Eight columns or rows at a time, in lanes of eight sums (AVX2 where the
// processor has it), to the same sums as one at a time.
using Lanes = Sum __attribute__((vector_size(32)));
using SignedLanes = int32_t __attribute__((vector_size(32)));
using ShortLanes = int16_t __attribute__((vector_size(16)));
using ByteLanes = uint8_t __attribute__((vector_size(8)));

#if defined(__clang__)
#define HINATAMADO_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define HINATAMADO_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, Lanes{__VA_ARGS__})
#endif

// Rows to columns.
[[gnu::always_inline]] inline void Transpose(Lanes* r) {
    Lanes a[8], b[8];
    for (int i = 0; i < 8; i += 2) {
        a[i] = HINATAMADO_SHUFFLE(r[i], r[i + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        a[i + 1] = HINATAMADO_SHUFFLE(r[i], r[i + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int i = 0; i < 8; i += 4)
        for (int j = 0; j < 2; ++j) {
            b[i + j] = HINATAMADO_SHUFFLE(a[i + j], a[i + j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            b[i + j + 2] = HINATAMADO_SHUFFLE(a[i + j], a[i + j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    // b[0..3] hold columns 0, 1, 2, 3 (and 4 to 7 in their upper halves) of
    // rows 0 to 3, b[4..7] of rows 4 to 7.
    for (int j = 0; j < 4; ++j) {
        r[j] = HINATAMADO_SHUFFLE(b[j], b[j + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[j + 4] = HINATAMADO_SHUFFLE(b[j], b[j + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

#undef HINATAMADO_SHUFFLE

// The N x N samples of a block, rows r0 to r1 - 1 of them, the first to
// `out`, one row `stride` bytes after the other. The columns first, then the
// rows, as libjpeg; the N x N transforms take the inputs they use (4x4 all
// but the fifth, 2x2 the first and the odd ones) and leave the rest.
template <int N>
[[gnu::always_inline]] inline void Idct(const int16_t* in, const int32_t* quant, uint8_t* out, ptrdiff_t stride,
                                        int r0, int r1) {
    const auto inverse = [](const Lanes* x, Lanes* y) {
        if constexpr (N == 8)
            Inverse8(x, y);
        else if constexpr (N == 4)
            Inverse4(x, y);
        else
            Inverse2(x, y);
    };
    constexpr int kExtra = N == 8 ? 0 : N == 4 ? 1 : 2;
    ShortLanes rows[8];
    std::memcpy(rows, in, sizeof rows);
    ShortLanes ac = rows[0] & ShortLanes{0, -1, -1, -1, -1, -1, -1, -1};
    for (int k = 1; k < 8; ++k) ac |= rows[k];
    uint64_t acBits[2];
    std::memcpy(acBits, &ac, sizeof acBits);
    if ((acBits[0] | acBits[1]) == 0) {
        // A block of its DC term alone: the sums all alike.
        const uint8_t level =
            Sample(Descale(static_cast<Sum>(in[0]) * static_cast<Sum>(quant[0]) << kPass1Bits, kPass1Bits + 3));
        for (int r = r0; r < r1; ++r, out += stride) std::memset(out, level, N);
        return;
    }
    Lanes x[8], y[8] = {};
    for (int k = 0; k < 8; ++k) {
        Lanes q;
        std::memcpy(&q, quant + 8 * k, sizeof q);
        x[k] = reinterpret_cast<Lanes>(__builtin_convertvector(rows[k], SignedLanes)) * q;
    }
    inverse(x, y);
    for (int k = 0; k < 8; ++k)
        x[k] = k < N ? reinterpret_cast<Lanes>(reinterpret_cast<SignedLanes>(
                           y[k] + (Sum{1} << (kConstBits - kPass1Bits + kExtra - 1))) >>
                       (kConstBits - kPass1Bits + kExtra))
                     : Lanes{};
    Transpose(x);
    inverse(x, y);
    for (int k = 0; k < 8; ++k) {
        SignedLanes v = reinterpret_cast<SignedLanes>(y[k] + (Sum{1} << (kConstBits + kPass1Bits + 2 + kExtra))) >>
                        (kConstBits + kPass1Bits + 3 + kExtra);
        v = v < -128 ? -128 : v;
        v = v > 127 ? 127 : v;
        y[k] = k < N ? reinterpret_cast<Lanes>(v + 128) : Lanes{};
    }
    Transpose(y);
    for (int r = r0; r < r1; ++r, out += stride) {
        const ByteLanes bytes = __builtin_convertvector(y[r], ByteLanes);
        std::memcpy(out, &bytes, N);
    }
}

// Each size built twice on x86-64, for AVX2 and for any, chosen when the
// picture's plan is made (not by the loader, whose choice runs before a
// sanitizer's runtime is up).
#if defined(__x86_64__)
template <int N>
[[gnu::target("avx2")]] void IdctAvx2(const int16_t* in, const int32_t* quant, uint8_t* out, ptrdiff_t stride, int r0,
                                      int r1) {
    Idct<N>(in, quant, out, stride, r0, r1);
}
#endif
template <int N>
void IdctPlain(const int16_t* in, const int32_t* quant, uint8_t* out, ptrdiff_t stride, int r0, int r1) {
    Idct<N>(in, quant, out, stride, r0, r1);
}
void Idct1(const int16_t* in, const int32_t* quant, uint8_t* out, ptrdiff_t, int, int) {
    out[0] = Sample(Descale(static_cast<Sum>(in[0]) * static_cast<Sum>(quant[0]), 3));
}

using IdctFunction = void (*)(const int16_t*, const int32_t*, uint8_t*, ptrdiff_t, int, int);

// How a component's samples become the picture's: one to one, libjpeg's
// triangular filters (3/4 of the nearer sample, 1/4 of the farther) across,
// down or both, or each sample repeated.
enum class Upsampling { kNone, kAcross, kDown, kBoth, kRepeat };

struct ComponentPlan {
    const JpegComponent* component = nullptr;
    int size = 8;                  // samples of a block each way
    int samplesWide = 0, samplesHigh = 0;
    int across = 1, down = 1;      // picture samples per component sample
    Upsampling upsampling = Upsampling::kNone;
    int blocksAcross = 0;          // the blocks the samples need
    IdctFunction idct = nullptr;
    std::array<int32_t, 64> quant{};

    bool NeedsRowsAround() const { return upsampling == Upsampling::kDown || upsampling == Upsampling::kBoth; }
    int PlaneWidth() const { return blocksAcross * size; }
};

struct Plan {
    int width = 0, height = 0;  // of the picture made
    int rowsPerMcu = 0;
    int mcuRowsPerBand = 1;
    int bandRows = 0;           // at most
    std::vector<ComponentPlan> components;
};

[[noreturn]] void Refuse(const std::string& why) { throw std::invalid_argument("JPEG coefficients: " + why); }

int DivideUp(int64_t a, int64_t b) { return static_cast<int>((a + b - 1) / b); }

// About as many picture rows as this to a band: enough that a band's work
// outweighs handing it over and the rows around it that the chroma's
// filter needs, few enough that the bands of every worker stay small.
constexpr int kBandRows = 32;

Plan MakePlan(const JpegCoefficients& picture, int eighths) {
    if (eighths != 1 && eighths != 2 && eighths != 4 && eighths != 8) Refuse("a scale of 1, 2, 4 or 8 eighths");
    if (picture.width < 1 || picture.width > 65535 || picture.height < 1 || picture.height > 65535)
        Refuse("sides of 1 to 65535 pixels");
    if (picture.components.size() != 1 && picture.components.size() != 3) Refuse("one component or three");
    int maxH = 0, maxV = 0;
    for (const JpegComponent& c : picture.components) {
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) Refuse("sampling factors of 1 to 4");
        maxH = std::max(maxH, c.h);
        maxV = std::max(maxV, c.v);
    }
    if (maxH != picture.maxH || maxV != picture.maxV) Refuse("the largest sampling factors as the components have");
    Plan plan;
    plan.width = JpegScaledSide(picture.width, eighths);
    plan.height = JpegScaledSide(picture.height, eighths);
    plan.rowsPerMcu = maxV * eighths;
    plan.mcuRowsPerBand = std::max(1, kBandRows / plan.rowsPerMcu);
    plan.bandRows = plan.mcuRowsPerBand * plan.rowsPerMcu;
    for (const JpegComponent& c : picture.components) {
        if (c.blocksWide != DivideUp(DivideUp(int64_t{picture.width} * c.h, maxH), 8) ||
            c.blocksHigh != DivideUp(DivideUp(int64_t{picture.height} * c.v, maxV), 8))
            Refuse("blocks as the picture's sides and sampling need");
        if (c.stride < c.blocksWide || c.rows < c.blocksHigh ||
            c.coefficients.size() != static_cast<size_t>(c.stride) * static_cast<size_t>(c.rows) * 64)
            Refuse("coefficients of as many blocks as the stride and rows say");
        ComponentPlan p;
        p.component = &c;
        // As libjpeg does, a component with fewer samples than the picture
        // is made bigger in the transform, where the scale leaves room, rather
        // than by upsampling.
        p.size = eighths;
        while (p.size < 8 && (maxH * eighths) % (c.h * p.size * 2) == 0 && (maxV * eighths) % (c.v * p.size * 2) == 0)
            p.size *= 2;
        p.samplesWide = DivideUp(int64_t{picture.width} * c.h * p.size, int64_t{maxH} * 8);
        p.samplesHigh = DivideUp(int64_t{picture.height} * c.v * p.size, int64_t{maxV} * 8);
        const int groupH = c.h * p.size / eighths, groupV = c.v * p.size / eighths;
        if (maxH % groupH || maxV % groupV) Refuse("sampling in whole ratios");
        p.across = maxH / groupH;
        p.down = maxV / groupV;
        // libjpeg filters at no scale of an eighth, nor across fewer than
        // three samples.
        const bool fancy = eighths > 1;
        if (p.across == 1 && p.down == 1)
            p.upsampling = Upsampling::kNone;
        else if (p.across == 2 && p.down == 1 && fancy && p.samplesWide > 2)
            p.upsampling = Upsampling::kAcross;
        else if (p.across == 1 && p.down == 2 && fancy)
            p.upsampling = Upsampling::kDown;
        else if (p.across == 2 && p.down == 2 && fancy && p.samplesWide > 2)
            p.upsampling = Upsampling::kBoth;
        else
            p.upsampling = Upsampling::kRepeat;
        p.blocksAcross = DivideUp(p.samplesWide, p.size);
        p.idct = p.size == 8 ? IdctPlain<8> : p.size == 4 ? IdctPlain<4> : p.size == 2 ? IdctPlain<2> : Idct1;
#if defined(__x86_64__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2 && p.size > 1) p.idct = p.size == 8 ? IdctAvx2<8> : p.size == 4 ? IdctAvx2<4> : IdctAvx2<2>;
#endif
        for (size_t k = 0; k < 64; ++k) p.quant[k] = c.quant[k];
        plan.components.push_back(p);
    }
    return plan;
}

// What one thread needs to make a band: each component's samples for the
// band's rows (and those around them), and a row of each made as wide as
// the picture.
struct Workspace {
    struct Plane {
        std::vector<uint8_t> samples;
        int firstRow = 0;  // the component's sample row held first
    };
    std::vector<Plane> planes;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<int> columnSums;

    explicit Workspace(const Plan& plan) {
        size_t widest = 0;
        for (const ComponentPlan& p : plan.components) {
            const int planeRows = plan.bandRows / p.down + 3;
            planes.push_back({std::vector<uint8_t>(static_cast<size_t>(p.PlaneWidth()) * planeRows), 0});
            rows.emplace_back(static_cast<size_t>(p.samplesWide) * p.across + 8);
            widest = std::max(widest, static_cast<size_t>(p.samplesWide));
        }
        columnSums.resize(widest);
    }
};

// libjpeg's triangular filter across `n` (3 or more) samples, whose sums
// are 2^kShift their level: each of the two picture samples a sample makes
// takes 3/4 of it and 1/4 of its neighbour on that side (itself at the
// edges), rounded with the bias of that side.
template <int kShift, int kLeftBias, int kRightBias, class T>
void FilterAcross(const T* in, int n, uint8_t* out) {
    const auto level = [](int sum, int bias) { return static_cast<uint8_t>((sum + bias) >> kShift); };
    out[0] = level(in[0] * 4, kLeftBias);
    out[1] = level(in[0] * 3 + in[1], kRightBias);
    for (int x = 1; x < n - 1; ++x) {
        const int near = in[x] * 3;
        out[2 * x] = level(near + in[x - 1], kLeftBias);
        out[2 * x + 1] = level(near + in[x + 1], kRightBias);
    }
    out[2 * n - 2] = level(in[n - 1] * 3 + in[n - 2], kLeftBias);
    out[2 * n - 1] = level(in[n - 1] * 4, kRightBias);
}

// Row `y` of a component's samples as the picture's, at least the picture's
// width: its own samples where it has as many, else made in `out`.
const uint8_t* PictureRow(const ComponentPlan& p, const Workspace::Plane& plane, int y, uint8_t* out, int* sums) {
    const auto held = [&](int row) {
        row = std::clamp(row, 0, p.samplesHigh - 1);  // the edge rows repeated beyond the picture
        return plane.samples.data() + static_cast<size_t>(row - plane.firstRow) * p.PlaneWidth();
    };
    const int n = p.samplesWide;
    switch (p.upsampling) {
        case Upsampling::kNone:
            return held(y);
        case Upsampling::kRepeat: {
            const uint8_t* in = held(y / p.down);
            if (p.across == 1) return in;
            for (int x = 0; x < n; ++x)
                for (int i = 0; i < p.across; ++i) out[x * p.across + i] = in[x];
            return out;
        }
        case Upsampling::kAcross:
            FilterAcross<2, 1, 2>(held(y), n, out);
            return out;
        case Upsampling::kDown:
        case Upsampling::kBoth: {
            // The upper of two picture rows takes 1/4 of the sample row
            // above, the lower of the one below.
            const bool upper = y % 2 == 0;
            const uint8_t* nearer = held(y / 2);
            const uint8_t* farther = held(upper ? y / 2 - 1 : y / 2 + 1);
            if (p.upsampling == Upsampling::kDown) {
                const int bias = upper ? 1 : 2;
                for (int x = 0; x < n; ++x) out[x] = static_cast<uint8_t>((nearer[x] * 3 + farther[x] + bias) >> 2);
                return out;
            }
            for (int x = 0; x < n; ++x) sums[x] = nearer[x] * 3 + farther[x];
            FilterAcross<4, 8, 7>(sums, n, out);
            return out;
        }
    }
    return nullptr;
}

// JFIF's colour tables, and for each channel a level plus a chroma term
// (-256 to 511) limited to 0..255 and put in its place in an opaque pixel.
struct Colours {
    static constexpr int kBelow = 256;
    jpeg::ColourTables tables;
    std::array<uint32_t, 768> red{}, green{}, blue{};
    Colours() {
        for (int i = 0; i < 768; ++i) {
            const uint32_t level = jpeg::Clamp(i - kBelow);
            red[static_cast<size_t>(i)] = 0xFF000000U | level << 16;
            green[static_cast<size_t>(i)] = level << 8;
            blue[static_cast<size_t>(i)] = level;
        }
    }
};

const Colours& TheColours() {
    static const Colours colours;
    return colours;
}

// The first and the last of a component's sample rows that picture rows y0
// to y1 - 1 need.
std::pair<int, int> SampleRows(const ComponentPlan& p, int y0, int y1) {
    int first, last;
    if (p.NeedsRowsAround()) {
        first = y0 / 2 - 1, last = (y1 - 1) / 2 + 1;
    } else {
        first = y0 / p.down, last = (y1 - 1) / p.down;
    }
    return {std::max(first, 0), std::min(last, p.samplesHigh - 1)};
}

// The picture rows of each band (of whole MCU rows, the first and the last
// cut to the rows asked for).
struct Bands {
    int first, end, firstRow, rows, count;
    std::pair<int, int> Rows(int band) const {
        const int y0 = firstRow + band * rows;
        return {std::max(y0, first), std::min(y0 + rows, end)};
    }
};

// Of a picture given up: the pages of its coefficients that no band still to
// be made needs go back to the system as the bands are made, so that the
// bands' memory comes as the coefficients' goes.
class GivingBack {
public:
    GivingBack(const Plan& plan, const Bands& bands, JpegCoefficients& picture)
        : plan_(plan), bands_(bands), picture_(picture) {}

    // The rows of blocks band `band` alone needs, once it is made.
    void Own(int band) const {
        for (size_t c = 0; c < plan_.components.size(); ++c) {
            const int from = band > 0 ? BlockRows(c, band - 1).second + 1 : 0;
            const int to = band + 1 < bands_.count ? BlockRows(c, band + 1).first : picture_.components[c].rows;
            GiveBack(c, from, to);
        }
    }
    // The rows of blocks before those band `band` needs, once every band
    // before it is handed on.
    void Before(int band) const {
        for (size_t c = 0; c < plan_.components.size(); ++c) GiveBack(c, 0, BlockRows(c, band).first);
    }

private:
    std::pair<int, int> BlockRows(size_t c, int band) const {
        const ComponentPlan& p = plan_.components[c];
        const auto [y0, y1] = bands_.Rows(band);
        const auto [first, last] = SampleRows(p, y0, y1);
        return {first / p.size, last / p.size};
    }
    // The whole pages of rows of blocks `from` to `to` - 1 of component `c`.
    void GiveBack(size_t c, int from, int to) const {
        JpegComponent& component = picture_.components[c];
        from = std::max(from, 0);
        to = std::min(to, component.rows);
        if (from >= to) return;
        constexpr uintptr_t kPage = 4096;
        const size_t rowBytes = static_cast<size_t>(component.stride) * 64 * sizeof(int16_t);
        const auto base = reinterpret_cast<uintptr_t>(component.coefficients.data());
        const uintptr_t begin = (base + static_cast<size_t>(from) * rowBytes + kPage - 1) & ~(kPage - 1);
        const uintptr_t end = (base + static_cast<size_t>(to) * rowBytes) & ~(kPage - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    }

    const Plan& plan_;
    const Bands& bands_;
    JpegCoefficients& picture_;
};

// Picture rows y0 to y1 - 1 into `pixels`, `width` pixels a row.
void MakeBand(const Plan& plan, Workspace& space, int y0, int y1, uint32_t* pixels) {
    for (size_t c = 0; c < plan.components.size(); ++c) {
        const ComponentPlan& p = plan.components[c];
        Workspace::Plane& plane = space.planes[c];
        const auto [first, last] = SampleRows(p, y0, y1);
        plane.firstRow = first;
        const int width = p.PlaneWidth();
        for (int blockRow = first / p.size; blockRow <= last / p.size; ++blockRow) {
            const int r0 = std::max(first - blockRow * p.size, 0), r1 = std::min(last + 1 - blockRow * p.size, p.size);
            uint8_t* to = plane.samples.data() + static_cast<size_t>(blockRow * p.size + r0 - first) * width;
            for (int x = 0; x < p.blocksAcross; ++x)
                p.idct(p.component->Block(x, blockRow), p.quant.data(), to + x * p.size, width, r0, r1);
        }
    }
    const Colours& colours = TheColours();
    const int* const crToR = colours.tables.crToR.data();
    const int* const crToG = colours.tables.crToG.data();
    const int* const cbToG = colours.tables.cbToG.data();
    const int* const cbToB = colours.tables.cbToB.data();
    const uint32_t* const red = colours.red.data() + Colours::kBelow;
    const uint32_t* const green = colours.green.data() + Colours::kBelow;
    const uint32_t* const blue = colours.blue.data() + Colours::kBelow;
    const int width = plan.width;
    for (int y = y0; y < y1; ++y) {
        uint32_t* out = pixels + static_cast<size_t>(y - y0) * width;
        const uint8_t* lum =
            PictureRow(plan.components[0], space.planes[0], y, space.rows[0].data(), space.columnSums.data());
        if (plan.components.size() == 1) {
            for (int x = 0; x < width; ++x) out[x] = 0xFF000000U | lum[x] * 0x010101U;
            continue;
        }
        const uint8_t* cb =
            PictureRow(plan.components[1], space.planes[1], y, space.rows[1].data(), space.columnSums.data());
        const uint8_t* cr =
            PictureRow(plan.components[2], space.planes[2], y, space.rows[2].data(), space.columnSums.data());
        for (int x = 0; x < width; ++x) {
            const int light = lum[x], b = cb[x], r = cr[x];
            out[x] = red[light + crToR[r]] | green[light + ((cbToG[b] + crToG[r]) >> 16)] | blue[light + cbToB[b]];
        }
    }
}

// Bands made by workers into a ring of slots, handed on in order by the
// calling thread; a slot is made again once its rows have been handed on.
class Crew {
public:
    Crew(const Plan& plan, const Bands& bands, const GivingBack* giving, int workers)
        : plan_(plan), bands_(bands), giving_(giving), slots_(static_cast<size_t>(workers + 4)) {
        // Their pages come as the bands are first made in them.
        for (Slot& slot : slots_) slot.pixels.reset(new uint32_t[static_cast<size_t>(plan.bandRows) * plan.width]);
        threads_.reserve(static_cast<size_t>(workers));  // so that only starting a thread can fail below
        try {
            for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for do as well; none is for the caller.
        }
    }
    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        handed_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    bool Running() const { return !threads_.empty(); }

    void HandOn(const JpegRow& row) {
        for (int band = 0; band < bands_.count; ++band) {
            Slot& slot = slots_[static_cast<size_t>(band) % slots_.size()];
            {
                std::unique_lock lock(mutex_);
                made_.wait(lock, [&] { return slot.band == band || failure_; });
                if (failure_) std::rethrow_exception(failure_);
            }
            const auto [y0, y1] = bands_.Rows(band);
            for (int y = y0; y < y1; ++y) row(y, slot.pixels.get() + static_cast<size_t>(y - y0) * plan_.width);
            if (giving_ && band + 1 < bands_.count) giving_->Before(band + 1);
            {
                const std::lock_guard lock(mutex_);
                handedOn_ = band + 1;
            }
            handed_.notify_all();
        }
    }

private:
    struct Slot {
        std::unique_ptr<uint32_t[]> pixels;
        int band = -1;  // the band it holds made
    };

    void Work() {
        try {
            Workspace space(plan_);
            for (;;) {
                int band;
                {
                    std::unique_lock lock(mutex_);
                    if (stop_ || next_ >= bands_.count) return;
                    band = next_++;
                    handed_.wait(lock, [&] { return stop_ || band < handedOn_ + static_cast<int>(slots_.size()); });
                    if (stop_) return;
                }
                Slot& slot = slots_[static_cast<size_t>(band) % slots_.size()];
                const auto [y0, y1] = bands_.Rows(band);
                MakeBand(plan_, space, y0, y1, slot.pixels.get());
                if (giving_) giving_->Own(band);
                {
                    const std::lock_guard lock(mutex_);
                    slot.band = band;
                }
                made_.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
                stop_ = true;
            }
            made_.notify_all();
            handed_.notify_all();
        }
    }

    const Plan& plan_;
    const Bands& bands_;
    const GivingBack* const giving_;
    std::vector<Slot> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable made_, handed_;
    int next_ = 0, handedOn_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
};

void MakeRows(const JpegCoefficients& picture, JpegCoefficients* givenUp, int eighths, int first, int end,
              const JpegRow& row, int threads) {
    const Plan plan = MakePlan(picture, eighths);
    first = std::max(first, 0);
    end = std::min(end, plan.height);
    if (first >= end) return;
    const int bandFirstRow = first / plan.rowsPerMcu * plan.rowsPerMcu;
    const Bands bands{first, end, bandFirstRow, plan.bandRows, DivideUp(end - bandFirstRow, plan.bandRows)};
    std::optional<GivingBack> giving;
    if (givenUp) {
        giving.emplace(plan, bands, *givenUp);
        giving->Before(0);
    }
    int workers = threads > 0 ? threads : std::min(8, static_cast<int>(std::thread::hardware_concurrency()));
    workers = std::min(workers, bands.count);
    if (workers > 1) {
        Crew crew(plan, bands, giving ? &*giving : nullptr, workers);
        if (crew.Running()) {
            crew.HandOn(row);
            return;
        }
    }
    Workspace space(plan);
    std::vector<uint32_t> pixels(static_cast<size_t>(plan.bandRows) * plan.width);
    for (int band = 0; band < bands.count; ++band) {
        const auto [from, to] = bands.Rows(band);
        MakeBand(plan, space, from, to, pixels.data());
        if (giving) giving->Own(band);
        for (int y = from; y < to; ++y) row(y, pixels.data() + static_cast<size_t>(y - from) * plan.width);
        if (giving && band + 1 < bands.count) giving->Before(band + 1);
    }
}

}  // namespace

void MakeJpegRows(const JpegCoefficients& picture, int eighths, int first, int end, const JpegRow& row, int threads) {
    MakeRows(picture, nullptr, eighths, first, end, row, threads);
}

void MakeJpegRows(JpegCoefficients&& picture, int eighths, int first, int end, const JpegRow& row, int threads) {
    MakeRows(picture, &picture, eighths, first, end, row, threads);
}

}  // namespace hinatamado::platform::freedesktop
