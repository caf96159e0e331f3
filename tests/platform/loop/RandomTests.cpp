/*
 * Checks the seeded random generator: integer ranges leave out the upper end, float ranges include
 * both ends, and a seed fixes the sequence that follows. The generator's state is shared by all
 * static calls, so each test seeds it before drawing, which also makes every run repeat the same
 * values.
 */
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/loop/Random.h"

namespace {

using Platform::Random;

TEST(RandomTest, IntRangeExcludesTheUpperEndAndHitsEveryOtherValue) {
    struct Case {
        int min, max;
    };
    // The last case starts at the lowest int and holds two values. That number is written as a
    // subtraction because 2147483648 does not fit an int.
    for (const Case& c : {Case{0, 6}, Case{-3, 2}, Case{10, 11}, Case{-2147483647 - 1, -2147483647 + 1}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        Random::InitState(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Widened before subtracting so the difference cannot overflow; [-3, 2) must have shown 5
        // distinct values.
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min);
    }
    // An empty or reversed integer range returns min.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The whole int range works without overflow.
    Random::InitState(3);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(-2147483647 - 1, 2147483647), 2147483647);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random::InitState(11);
    // Each starts at the opposite end, so the draws pull them apart.
    float low = 1, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        const float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        low = std::min(low, u);
        high = std::max(high, u);
    }
    // Spread over the whole interval, not a part of it.
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

// The ends come up once in 2^24 draws; these seeds give them on the first draw (std::mt19937 is the same on
// every standard library). With min + (max - min) * t the top end came out one float step above max.
TEST(RandomTest, FloatRangeGivesEachEndExactly) {
    constexpr std::uint32_t kSeedDrawingOne = 14784396, kSeedDrawingZero = 68341133;
    struct Case {
        float min, max;
    };
    // Each pair strains the arithmetic: max - min overflows a float for the 3.0e38 pair, 1e-30 is
    // lost when added to -1, and the last pair is reversed, where the first argument must still
    // match a draw of zero.
    const Case cases[] = {{-6.03797007f, 5.56778431f},
                          {-7.95331144f, 0.668970108f},
                          {-1.0f, 1e-30f},
                          {-3.0e38f, 3.0e38f},
                          {5.0f, -2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
        Random::InitState(kSeedDrawingOne);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);
        Random::InitState(kSeedDrawingZero);
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
    }
    Random::InitState(kSeedDrawingOne);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::InitState(kSeedDrawingZero);
    EXPECT_EQ(Random::Value(), 0.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
    // Mixes integer and float draws, so a change in how much state either kind consumes shifts the
    // values after it.
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.0f, 1.0f));
            out.push_back(Random::Value());
        }
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

}  // namespace
