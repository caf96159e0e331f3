#pragma once

// What every benchmark shares: its clock, its statistics and its short mode. `--short` runs each case a
// few times only, so CI proves every benchmark still runs without its figures meaning anything.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace Bench {

using Clock = std::chrono::steady_clock;

inline bool& ShortMode() {
    static bool shortMode = false;
    return shortMode;
}

/// Reads the benchmark's command line: `--short` is the only flag.
inline void Init(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0) ShortMode() = true;
}

/// `full` repetitions, or at most `few` in short mode.
inline int Runs(int full, int few = 2) {
    return ShortMode() ? std::min(full, few) : full;
}

/// `full` seconds of play, or a tenth of it in short mode.
inline float Seconds(float full) {
    return ShortMode() ? full * 0.1f : full;
}

inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double Mean(const std::vector<double>& v) {
    if (v.empty()) return 0.0;
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

/// One timed call of `body`, in milliseconds.
inline double TimeMs(const std::function<void()>& body) {
    const auto start = Clock::now();
    body();
    return Ms(Clock::now() - start);
}

/// The loop of every benchmark: `warmUp` untimed rounds, then `runs` timed ones, each in milliseconds.
/// `after`, when given, runs untimed after each call (to take down what the call built).
inline std::vector<double> TimeRuns(int warmUp, int runs, const std::function<void()>& body,
                                    const std::function<void()>& after = {}) {
    for (int i = 0; i < warmUp; ++i) {
        body();
        if (after) after();
    }
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        ms.push_back(TimeMs(body));
        if (after) after();
    }
    return ms;
}

}  // namespace Bench
