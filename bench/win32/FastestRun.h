#pragma once
// Timing for the Windows benchmarks (Google Benchmark is not built for
// Windows here).
#include <algorithm>
#include <chrono>
#include <functional>

namespace hinatamado::bench {

// Seconds of the fastest of `runs` runs.
inline double Seconds(const std::function<void()>& work, int runs) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace hinatamado::bench
