/*
 * Particle emitters are built from JSON snippets, advanced by whole frames and compared with
 * counts, motion, colours and sizes worked out by hand. Make turns a snippet into a template asset
 * and instantiates it; Tick then advances the engine, so emitters made earlier in a test go on
 * simulating beside later ones. Emit and Clear act at once, without a frame. The seed is part of
 * the JSON, which keeps the random values the same from run to run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/CoreFixture.h"

namespace {

using Platform::ParticleSystem;

// Headless: particles simulate on every frame with no renderer at all.
class ParticleSystemTest : public CoreTest::CoreFixture {
protected:
    // The fields are pasted straight after the seed, so they must start with a comma: a seed of 3
    // and a rate of 0 give "seed": 3, "rateOverTime": 0. The counter gives each call a file of its
    // own (fx1.json, fx2.json), so two emitters in one test never share a template.
    ParticleSystem* Make(const std::string& fields, int seed = 3) {
        const std::string file = "fx" + std::to_string(++_made) + ".json";
        Platform::Template& t =
            WriteTemplate(file, R"({"name": "fx", "components": [{"type": "ParticleSystem", "seed": )" +
                                    std::to_string(seed) + fields + "}]}");
        return Platform::Instantiate<ParticleSystem>(t);
    }
    int _made = 0;
};

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndRateAddsUp) {
    ParticleSystem* fx = Make(R"(, "rateOverTime": 0, "duration": 1, "lifetime": [10, 10],
        "bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 3}])");
    struct Step {
        int frames;
        int expected;
    };
    // 60 frames a second: bursts at 0 and 0.5 s in each 1 s cycle.
    const Step steps[] = {{1, 5}, {28, 5}, {2, 8}, {28, 8}, {2, 13}, {30, 16}};
    int frame = 0;
    for (const Step& s : steps) {
        Tick(s.frames);
        frame += s.frames;
        SCOPED_TRACE("after frame " + std::to_string(frame));
        EXPECT_EQ(fx->particleCount(), s.expected);
    }

    ParticleSystem* steady = Make(R"(, "rateOverTime": 30, "lifetime": [10, 10])");
    Tick(120);
    // 30 a second for 2 s makes 60; the margin of one allows for rounding in the summed frame
    // times.
    EXPECT_NEAR(steady->particleCount(), 60, 1);
}

TEST_F(ParticleSystemTest, AOneShotStopsThenDiesWithItsLastParticle) {
    ParticleSystem* fx = Make(R"(, "loop": false, "duration": 0.5, "rateOverTime": 0, "lifetime": [0.3, 0.3],
        "bursts": [{"time": 0, "count": 10}])");
    Tick(1);
    EXPECT_EQ(fx->particleCount(), 10);
    EXPECT_TRUE(fx->IsAlive());
    // 61 frames are just over a second, past both the 0.3 s lifetime and the 0.5 s duration.
    Tick(60);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->IsAlive());
    fx->Play();  // a new cycle fires its bursts again
    Tick(1);
    EXPECT_EQ(fx->particleCount(), 10);
}

TEST_F(ParticleSystemTest, ParticlesFallSlowFadeAndGrowOverTheirLife) {
    ParticleSystem* fx = Make(R"(, "rateOverTime": 0, "loop": false, "lifetime": [2, 2], "speed": [0, 0],
        "startSize": [0.4, 0.4], "sizeOverLifetime": [1, 3], "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0],
        "gravity": 1, "bursts": [{"time": 0, "count": 1}])");
    fx->transform().SetPosition({0, 10, 0});
    Tick(1);  // born this frame, then a second of flight
    Tick(60);
    ASSERT_EQ(fx->particleCount(), 1);
    const Platform::Particle& p = fx->particles().front();
    EXPECT_NEAR(p.age, 1.0f, 0.02f);
    EXPECT_NEAR(p.velocity.y, -9.81f * p.age, 0.05f);
    // Half of 9.81 over one second is a fall of about 4.9, leaving y near 5.1, below the limit of
    // 6.
    EXPECT_LT(p.position.y, 10.0f - 4.0f);
    // At age 1 of 2 the particle is halfway from red to blue and from opaque to clear. Its size is
    // 0.4 times the midpoint of 1 and 3, which is 0.8.
    const glm::vec4 c = fx->ColorOf(p);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    EXPECT_NEAR(fx->SizeOf(p), 0.8f, 0.02f);

    ParticleSystem* slowed = Make(R"(, "rateOverTime": 0, "loop": false, "lifetime": [5, 5], "speed": [4, 4],
        "drag": 3, "shape": "Cone", "angle": 0, "bursts": [{"time": 0, "count": 1}])");
    Tick(60);
    ASSERT_EQ(slowed->particleCount(), 1);
    // At 60 frames a second each frame divides the speed by 1.05. Sixty of those leave about 0.05
    // of it, near 0.21, and dividing can never turn the direction round.
    EXPECT_LT(slowed->particles().front().velocity.y, 4.0f * 0.1f);  // 1 / (1 + 3 dt) per frame for a second
    EXPECT_GT(slowed->particles().front().velocity.y, 0.0f);
}

TEST_F(ParticleSystemTest, ParticlesLiveInTheWorldAndStayWithinTheirLimit) {
    ParticleSystem* fx =
        Make(R"(, "rateOverTime": 1000, "maxParticles": 25, "lifetime": [10, 10], "speed": [0, 0])");
    // Half a second at this rate asks for 500 particles, so the count can only be 25 if the limit
    // holds.
    Tick(30);
    EXPECT_EQ(fx->particleCount(), 25);
    fx->transform().SetPosition({5, 0, 0});
    // The list is full here; without emptying it, front() would be a particle born at the old
    // position.
    fx->Clear();
    fx->Emit(1);
    EXPECT_EQ(fx->particles().front().position, glm::vec3(5, 0, 0));
    fx->transform().SetPosition({-5, 0, 0});
    Tick(1);
    EXPECT_EQ(fx->particles().front().position, glm::vec3(5, 0, 0));  // left behind by the emitter
}

TEST_F(ParticleSystemTest, ASeedRepeatsItsParticlesExactly) {
    const std::string fields = R"(, "rateOverTime": 50, "speed": [1, 5], "shape": "Sphere")";
    ParticleSystem* a = Make(fields);
    ParticleSystem* b = Make(fields);
    ParticleSystem* other = Make(fields, 4);
    Tick(20);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    ASSERT_GT(a->particleCount(), 0);
    // Exact comparison is meant: equal seeds must give the same numbers in the same order, not
    // just similar ones.
    for (int i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    }
    EXPECT_NE(a->particles().front().velocity, other->particles().front().velocity);
}

TEST_F(ParticleSystemTest, DirectionsKeepToTheirShape) {
    struct Case {
        const char* shape;
        float minUp;  // the lowest allowed y of a direction
    };
    const Case cases[] = {{"Cone", 0.9f}, {"Hemisphere", 0.0f}, {"Sphere", -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        ParticleSystem* fx =
            Make(std::string(R"(, "rateOverTime": 0, "loop": false, "speed": [1, 1], "angle": 25,
            "lifetime": [10, 10], "shape": ")") +
                 c.shape + "\"");
        // No frame runs after this, so with a speed of 1 each velocity is still the unit direction
        // it was born with. For the cone, cos 25° is about 0.906, just above its limit of 0.9.
        fx->Emit(200);
        float lowest = 1.0f;
        for (const auto& p : fx->particles()) lowest = std::min(lowest, p.velocity.y);
        EXPECT_GE(lowest, c.minUp - 1e-4f);
        if (c.minUp < 0.0f) {
            EXPECT_LT(lowest, -0.5f);  // a sphere does fly downwards too
        }
    }
}

TEST_F(ParticleSystemTest, AnUnknownShapeNamesTheFileAndField) {
    try {
        Make(R"(, "shape": "Donut")");
        // FAIL returns from the test without throwing, so the handler below can't mistake it for
        // the expected error.
        FAIL() << "no error";
    } catch (const Platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find(".json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("shape"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Donut"), std::string::npos) << e.what();
    }
}

}  // namespace
