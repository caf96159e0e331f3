/*
 * Checks the random value types and the vector helpers built on the shared generator. Ranges are
 * tested by drawing many times and looking at the bounds, while the vector helpers are compared
 * with draws made by hand from the same seed. The generator is one global state, so the number and
 * order of draws matter as much as the values: an extra draw would shift every later result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <glm/gtx/string_cast.hpp>

#include "core/RandomizedValueFloat.h"
#include "core/RandomizedValueInt.h"
#include "core/TemplateExt.h"
#include "platform/data/Fields.h"
#include "platform/loop/Random.h"

namespace {

using Hypercasual::Template::RandomizedValueFloat;
using Hypercasual::Template::RandomizedValueInt;
using Hypercasual::Template::TemplateExt;
using Platform::Random;

class RandomizedValueTest : public ::testing::Test {
protected:
    // A fixed seed makes each test draw the same sequence on every run, so a failure can be
    // repeated.
    RandomizedValueTest() { Random::InitState(1234); }
};

TEST_F(RandomizedValueTest, IntRangeExcludesItsUpperEnd) {
    const RandomizedValueInt value{2, 5};
    std::set<int> seen;
    // With three possible values, a thousand draws leave practically no chance of missing one, so
    // the set shows both that 2 is reached and that 5 is not.
    for (int i = 0; i < 1000; ++i) seen.insert(value.Value());
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

TEST_F(RandomizedValueTest, FloatRangeIncludesBothEnds) {
    for (float v : {0.0f, 3.5f, -2.25f}) {
        SCOPED_TRACE(v);
        // With equal ends the only allowed result is that value, and it must come back exactly,
        // without rounding error from the interpolation.
        const RandomizedValueFloat fixed{v, v};
        for (int i = 0; i < 20; ++i) EXPECT_EQ(fixed.Value(), v);
    }
    const RandomizedValueFloat range{-1.0f, 2.0f};
    for (int i = 0; i < 1000; ++i) {
        const float v = range.Value();
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 2.0f);
    }
}

TEST_F(RandomizedValueTest, AuthoredAsMinAndMax) {
    // The context carries the file name that reading errors would report; the JSON itself is
    // parsed from the string.
    Platform::ReadContext context;
    context.file = "value.json";
    RandomizedValueFloat f;
    RandomizedValueInt i;
    Platform::Codec<RandomizedValueFloat>::Read(Platform::Json::parse(R"({"min": 1.5, "max": 4})"), f,
                                                context);
    Platform::Codec<RandomizedValueInt>::Read(Platform::Json::parse(R"({"min": -3, "max": 9})"), i, context);
    EXPECT_EQ(f.min, 1.5f);
    EXPECT_EQ(f.max, 4.0f);
    EXPECT_EQ(i.min, -3);
    EXPECT_EQ(i.max, 9);
}

TEST_F(RandomizedValueTest, AddStaysInTheCubeOrOnTheUnitSphere) {
    const glm::vec3 original(3, -2, 5);
    for (int n = 0; n < 1000; ++n) {
        const glm::vec3 offset = TemplateExt::RandomizeV3Add(original) - original;
        // Adding the offset to the original and subtracting it again rounds in float, so the
        // result may pass 1 by a tiny amount.
        ASSERT_LE(std::abs(offset.x), 1.0f + 1e-6f);
        ASSERT_LE(std::abs(offset.y), 1.0f + 1e-6f);
        ASSERT_LE(std::abs(offset.z), 1.0f + 1e-6f);
        // The last argument scales the offset to length 1, so the result lies at distance 1 from
        // the original whatever was drawn.
        const glm::vec3 unit = TemplateExt::RandomizeV3Add(original, -1, 1, true);
        ASSERT_NEAR(glm::distance(unit, original), 1.0f, 1e-5f) << glm::to_string(unit);
    }
    // A zero offset cannot be scaled to unit length: the original comes back.
    EXPECT_EQ(TemplateExt::RandomizeV3Add(original, 0, 0, true), original);
}

TEST_F(RandomizedValueTest, VectorsDrawXThenYThenZ) {
    const glm::vec3 original(2, -3, 4);
    struct Case {
        const char* name;
        std::function<glm::vec3()> draw;
        std::function<glm::vec3(const glm::vec3&)> expected;  // from the three manual draws
    };
    // The second case expects the bare draws: that overload takes a vector but its components do
    // not enter the result.
    const Case cases[] = {
        {"RandomizeV3(min, max)", [] { return TemplateExt::RandomizeV3(-5.0f, 5.0f); },
         [](const glm::vec3& d) { return d; }},
        {"RandomizeV3(vector)", [&] { return TemplateExt::RandomizeV3(original, -5.0f, 5.0f); },
         [](const glm::vec3& d) { return d; }},
        {"RandomizeV3Add", [&] { return TemplateExt::RandomizeV3Add(original, -5.0f, 5.0f); },
         [&](const glm::vec3& d) { return original + d; }},
        {"RandomizeV3Add normalized",
         [&] { return TemplateExt::RandomizeV3Add(original, -5.0f, 5.0f, true); },
         [&](const glm::vec3& d) { return original + glm::normalize(d); }},
        {"RandomizeV3Multiply", [&] { return TemplateExt::RandomizeV3Multiply(original, -5.0f, 5.0f); },
         [&](const glm::vec3& d) { return original * d; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Random::InitState(99);
        const float x = Random::Range(-5.0f, 5.0f);
        const float y = Random::Range(-5.0f, 5.0f);
        const float z = Random::Range(-5.0f, 5.0f);
        // The fourth number of the sequence marks where the generator must stand after a helper
        // has made three draws.
        const float after = Random::Value();
        // Seeding again with 99 rewinds the generator, so the helper gets the same x, y and z as
        // the manual draws.
        Random::InitState(99);
        const glm::vec3 drawn = c.draw();
        EXPECT_LT(glm::distance(drawn, c.expected({x, y, z})), 1e-6f) << glm::to_string(drawn);
        EXPECT_EQ(Random::Value(), after) << "exactly three draws";
    }
}

}  // namespace
