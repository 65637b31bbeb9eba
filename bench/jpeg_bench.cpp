// The program's own reading of a baseline JPEG into its coefficients beside
// libjpeg's jpeg_read_coefficients of the same file (its entropy decoding,
// as it is before any pixel is made), for photo-like pictures at quality 90
// in 4:2:0, the coding of most photos. Each iteration times both; the
// counters give libjpeg's time and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/freedesktop/pictures/BaselineJpeg.h"
#include "tests/support/LibjpegCoefficients.h"
#include "tests/support/LibjpegOracle.h"

namespace {

using hinatamado::platform::freedesktop::BaselineJpegOptions;
using hinatamado::platform::freedesktop::BaselineJpegOutcome;
using hinatamado::platform::freedesktop::DecodeBaselineJpeg;
using hinatamado::platform::freedesktop::DecodeBaselineJpegBands;
using hinatamado::platform::freedesktop::JpegCoefficients;

const std::string& Photo(int width, int height) {
    static std::string jpegs[2];
    std::string& jpeg = jpegs[width > 2000];
    if (jpeg.empty())
        jpeg = hinatamado::testing::Encode(hinatamado::testing::PhotoLike(width, height), width, height,
                                           {"4:2:0", false, 2, 2, 0, false, false});
    return jpeg;
}

// libjpeg's reading of the file's coefficients into its own arrays.
void LibjpegRead(const std::string& jpeg) {
    hinatamado::testing::LibjpegReading reading(jpeg);
    benchmark::DoNotOptimize(jpeg_read_coefficients(&reading.info));
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// range(0): the picture's width (1920 or 3840, at 16:9); range(1): 0 the
// whole picture's coefficients, 1 bands of 4 MCU rows handed to a callback
// that does nothing, 2 the whole on one thread.
void BM_BaselineCoefficients(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    const std::string& jpeg = Photo(width, height);
    const auto* data = reinterpret_cast<const uint8_t*>(jpeg.data());
    const int64_t form = state.range(1);
    BaselineJpegOptions options;
    if (form == 2) options.threads = options.parts = 1;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        BaselineJpegOutcome outcome;
        {
            // Freed within the time, as libjpeg's arrays are.
            JpegCoefficients whole;
            outcome = form == 1 ? DecodeBaselineJpegBands(data, jpeg.size(), 4,
                                                          [](const JpegCoefficients&, int, int) {}, options)
                                : DecodeBaselineJpeg(data, jpeg.size(), whole, options);
            benchmark::DoNotOptimize(whole);
        }
        ours += Seconds(start);
        if (outcome != BaselineJpegOutcome::Decoded) state.SkipWithError("not decoded");
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        LibjpegRead(jpeg);
        theirs += Seconds(start);
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(jpeg.size());
    state.counters["libjpeg_ms"] = 1000 * theirs / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_BaselineCoefficients)
    ->ArgsProduct({{1920, 3840}, {0, 1, 2}})
    ->ArgNames({"width", "form"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
