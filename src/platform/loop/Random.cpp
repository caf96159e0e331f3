#include "platform/loop/Random.h"

#include <algorithm>

namespace Platform {

std::mt19937& Random::Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 includes both ends.
    const std::uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) {
    // Weighting both ends gives each exactly at 0 and 1, where min + (max - min) * t can round one step past
    // max. Double keeps the span from overflowing; the clamp holds rounding between the ends. Separate
    // statements, so no compiler fuses them into a multiply-add and changes the result on some machines.
    const double t = Value();
    const double low = static_cast<double>(min) * (1.0 - t);
    const double high = static_cast<double>(max) * t;
    const float result = static_cast<float>(low + high);
    return min <= max ? std::clamp(result, min, max) : std::clamp(result, max, min);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Lemire's multiply-and-reject: unbiased, and the same on every standard library (unlike
    // std::uniform_int_distribution).
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t product = static_cast<std::uint64_t>(Generator()()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            product = static_cast<std::uint64_t>(Generator()()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

}  // namespace Platform
