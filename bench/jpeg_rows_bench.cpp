// The output pass of a 24-megapixel photo held as its coefficients (what a
// progressive JPEG's scans leave): the program's own row maker on its worker
// threads, and on the calling thread alone, beside libjpeg-turbo's own (SIMD)
// output pass of the same coefficients. libjpeg's is timed in its
// buffered-image mode, which reads every scan into coefficients first and
// then makes the rows of them as often as asked; its whole decoding of the
// baseline JPEG and its reading of the coefficients alone are beside them.
#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/PhotoLikePicture.h"
#include "platform/freedesktop/pictures/JpegRows.h"
#include "tests/support/LibjpegCoefficients.h"
#include "tests/support/LibjpegOracle.h"

namespace {

using hinatamado::platform::freedesktop::JpegCoefficients;

constexpr int kWidth = 6000, kHeight = 4000;

// The photo as a baseline JPEG at quality 90, 4:2:0, as a camera writes it.
const std::string& Photo() {
    static const std::string jpeg = [] {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        hinatamado::bench::PaintPhotoLike(pixels.data(), kWidth, kHeight, kWidth);
        std::vector<uint8_t> rgb(pixels.size() * 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>(pixels[i] >> (16 - 8 * c));
        const hinatamado::testing::Coding coding{"4:2:0", false, 2, 2, 0, false, false};
        return hinatamado::testing::Encode(rgb, kWidth, kHeight, coding);
    }();
    return jpeg;
}

const JpegCoefficients& Coefficients() {
    static const JpegCoefficients coefficients = hinatamado::testing::LibjpegCoefficients(Photo());
    return coefficients;
}

struct Decompress : hinatamado::testing::LibjpegReading {
    using LibjpegReading::LibjpegReading;
    // As the row maker makes them: the accurate integer DCT, libjpeg's
    // default upsampling, 0xFFRRGGBB on a little-endian machine.
    void Start(int eighths, bool buffered) {
        info.scale_num = static_cast<unsigned>(eighths);
        info.scale_denom = 8;
        info.dct_method = JDCT_ISLOW;
        info.out_color_space = JCS_EXT_BGRA;
        info.buffered_image = buffered;
        jpeg_start_decompress(&info);
    }
    void ReadRows(std::vector<uint32_t>& row) {
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[] = {reinterpret_cast<JSAMPROW>(row.data())};
            jpeg_read_scanlines(&info, rows, 1);
        }
    }
};

// args: eighths, threads (0: as the machine has)
void BM_JpegRowsFromCoefficients(benchmark::State& state) {
    const JpegCoefficients& coefficients = Coefficients();
    const int eighths = static_cast<int>(state.range(0)), threads = static_cast<int>(state.range(1));
    for (auto _ : state) {
        uint32_t sum = 0;
        hinatamado::platform::freedesktop::MakeJpegRows(
            coefficients, eighths, 0, kHeight, [&](int, const uint32_t* pixels) { sum += pixels[0]; }, threads);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_JpegRowsFromCoefficients)
    ->Args({8, 0})
    ->Args({4, 0})
    ->Args({8, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// args: eighths
void BM_LibjpegOutputPass(benchmark::State& state) {
    Decompress decompress(Photo());
    jpeg_decompress_struct& info = decompress.info;
    decompress.Start(static_cast<int>(state.range(0)), true);
    while (jpeg_consume_input(&info) != JPEG_REACHED_EOI) {
    }
    std::vector<uint32_t> row(info.output_width);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        jpeg_start_output(&info, info.input_scan_number);
        decompress.ReadRows(row);
        jpeg_finish_output(&info);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(row.data());
    }
    jpeg_finish_decompress(&info);
}
BENCHMARK(BM_LibjpegOutputPass)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond)->UseManualTime();

// args: eighths
void BM_LibjpegWholeDecoding(benchmark::State& state) {
    for (auto _ : state) {
        Decompress decompress(Photo());
        jpeg_decompress_struct& info = decompress.info;
        decompress.Start(static_cast<int>(state.range(0)), false);
        std::vector<uint32_t> row(info.output_width);
        decompress.ReadRows(row);
        jpeg_finish_decompress(&info);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_LibjpegWholeDecoding)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibjpegReadCoefficients(benchmark::State& state) {
    for (auto _ : state) {
        Decompress decompress(Photo());
        benchmark::DoNotOptimize(jpeg_read_coefficients(&decompress.info));
        jpeg_finish_decompress(&decompress.info);
    }
}
BENCHMARK(BM_LibjpegReadCoefficients)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
