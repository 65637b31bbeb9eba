// A progressive photo of 24 megapixels read into its coefficients: the
// program's own decoder (its scans on threads of their own, and on one
// thread) side by side with libjpeg's jpeg_read_coefficients, which the
// logon change used before. Run: scripts/bench.sh
// The photo is photo-like (bench/PhotoLikePicture.h) at 6000x4000, quality
// 90, 4:2:0, in libjpeg's simple progression (as ImageMagick's -interlace
// JPEG writes it); PROGRESSIVE_JPEG names another file to read instead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/PhotoLikePicture.h"
#include "platform/freedesktop/pictures/ProgressiveJpeg.h"
#include "tests/support/LibjpegCoefficients.h"
#include "tests/support/LibjpegOracle.h"

namespace hinatamado {
namespace {

const std::string& Photo() {
    static const std::string jpeg = [] {
        if (const char* path = std::getenv("PROGRESSIVE_JPEG")) {
            std::ifstream file(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }
        constexpr int kWidth = 6000, kHeight = 4000;
        std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
        bench::PaintPhotoLike(pixels.data(), kWidth, kHeight, kWidth);
        std::vector<uint8_t> rgb(pixels.size() * 3);
        for (size_t i = 0; i < pixels.size(); ++i) {
            rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
            rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
            rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
        }
        return testing::Encode(rgb, kWidth, kHeight, {"progressive 4:2:0", false, 2, 2, 0, true, true});
    }();
    return jpeg;
}

double libjpegSeconds = 0;  // a read, as the first benchmark measured it

void ReadWithLibjpeg(const std::string& jpeg) {
    testing::LibjpegReading reading(jpeg);
    benchmark::DoNotOptimize(jpeg_read_coefficients(&reading.info));
}

void BM_LibjpegReadCoefficients(benchmark::State& state) {
    const std::string& jpeg = Photo();
    int64_t reads = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ReadWithLibjpeg(jpeg);
        ++reads;
    }
    libjpegSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reads;
    state.SetBytesProcessed(reads * static_cast<int64_t>(jpeg.size()));
}
BENCHMARK(BM_LibjpegReadCoefficients)->Unit(benchmark::kMillisecond)->UseRealTime();

// /0: as many threads as useful; /1: the calling thread alone.
void BM_ProgressiveCoefficients(benchmark::State& state) {
    const std::string& jpeg = Photo();
    const auto threads = static_cast<int>(state.range(0));
    int64_t reads = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto decoded = platform::freedesktop::DecodeProgressiveJpeg(
            reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), {threads});
        if (decoded.outcome != platform::freedesktop::ProgressiveJpeg::Outcome::Decoded) {
            state.SkipWithError("the photo was not decoded");
            return;
        }
        ++reads;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reads;
    if (libjpegSeconds > 0) state.counters["x_libjpeg"] = seconds / libjpegSeconds;
    state.SetBytesProcessed(reads * static_cast<int64_t>(jpeg.size()));
}
BENCHMARK(BM_ProgressiveCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace hinatamado

BENCHMARK_MAIN();
