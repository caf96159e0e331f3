#pragma once

#include <cstdint>
#include <random>

namespace Platform {

/// The one global random generator. Its sequence is the same on every platform for the same seed, so
/// seeded headless runs repeat exactly.
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max): the upper end is excluded; gives `min` when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1], both ends included.
    static float Value();

private:
    static std::mt19937& Generator();
};

}  // namespace Platform
