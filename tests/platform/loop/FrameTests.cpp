/*
 * Checks how the engine turns frame times into fixed steps, updates, input reads and drawn frames.
 * The tests push time in through Tick or Advance, while probe components and systems record what
 * they see from inside the frame; the records are compared once the frames have run. Call order is
 * collected through g_calls, which points at the running fixture's list, but deltas, key states
 * and drawn flags stay on the probes themselves. Cases that share one engine have to undo their
 * changes and measure from a starting value, whereas the others restart the engine.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

// Null outside a test. Clock checks it before writing but Recorder does not, so a Recorder's hooks
// may run only between SetUp and TearDown.
std::vector<std::string>* g_calls = nullptr;

class Clock : public Component {
public:
    PLATFORM_TYPE(Clock)
    int fixedUpdates = 0;
    std::vector<float> fixedDeltas, updateDeltas;

protected:
    void FixedUpdate() override {
        ++fixedUpdates;
        // The same call is read in both hooks: the tests expect the fixed step here and the scaled
        // frame length in Update.
        fixedDeltas.push_back(Time::DeltaTime());
        if (g_calls) g_calls->push_back("FixedUpdate");
    }
    void Update() override {
        updateDeltas.push_back(Time::DeltaTime());
        if (g_calls) g_calls->push_back("Update");
    }
    void LateUpdate() override {
        if (g_calls) g_calls->push_back("LateUpdate");
    }
};

class Recorder : public EngineSystem {
public:
    explicit Recorder(std::string name, int order) : _name(std::move(name)), _order(order) {}
    int Order() const override { return _order; }
    // std::to_string prints six decimals, so a step of 0.02f is logged as "0.020000", the text the
    // order test matches.
    void FixedStep(float dt) override { g_calls->push_back(_name + ".FixedStep " + std::to_string(dt)); }
    void FrameUpdate(float, float) override { g_calls->push_back(_name + ".FrameUpdate"); }
    void EndOfFrameUpdate() override { g_calls->push_back(_name + ".EndOfFrameUpdate"); }

private:
    std::string _name;
    int _order;
};
// Late and Early are separate types because systems are requested by type, and they need default
// constructors because System<T>() is given no arguments.
struct Late : Recorder {
    Late() : Recorder("late", 10) {}
};
// Notes at the end of each frame whether it is one that is drawn.
class DrawWatch : public EngineSystem {
public:
    void EndOfFrameUpdate() override { drawn.push_back(Time::IsDrawnFrame()); }
    std::vector<bool> drawn;
};
struct Early : Recorder {
    Early() : Recorder("early", -5) {}
};

class FrameTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        g_calls = &_calls;
    }
    void TearDown() override {
        // The base goes first so that a hook running during its teardown still finds the list;
        // clearing the pointer afterwards keeps it from dangling once the fixture is gone.
        CoreFixture::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> _calls;
};

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
    struct Case {
        const char* name;
        float frameTime;
        int frames;
        float timeScale;
        // Steps are frames * min(frameTime, 1/3) * timeScale / 0.02. Half speed: 60 frames of 1/60
        // s give 0.5 s of game time, so 25 steps. Stalls: three 1 s frames count as 1/3 s each, so
        // 1 s and 50 steps.
        int steps;
    };
    const Case cases[] = {
        {"60 fps for a second", 1.0f / 60, 60, 1.0f, 50},
        {"half speed", 1.0f / 60, 60, 0.5f, 25},
        {"paused", 1.0f / 60, 60, 0.0f, 0},
        {"one step a frame", 0.02f, 50, 1.0f, 50},
        {"three frames a step", 1.0f / 150, 150, 1.0f, 50},
        {"five steps a frame", 0.1f, 10, 1.0f, 50},
        {"double speed", 0.02f, 25, 2.0f, 50},
        {"stalls are cut to a third of a second", 1.0f, 3, 1.0f, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frame count and times are compared as totals below, so each case must begin at zero; the
        // step length, time scale and clock are set up after the restart because they belong to
        // the new engine.
        RestartEngine();
        engine().time().fixedDeltaTime = 0.02f;
        Time::SetTimeScale(c.timeScale);
        Clock* clock = GameObject::Create("clock")->AddComponent<Clock>();
        Tick(c.frames, c.frameTime);
        EXPECT_EQ(clock->fixedUpdates, c.steps);
        // Exact equality is meant: the time scale changes how many steps run, not how long a step
        // is.
        for (float dt : clock->fixedDeltas) EXPECT_EQ(dt, 0.02f);
        ASSERT_EQ(clock->updateDeltas.size(), static_cast<std::size_t>(c.frames));
        EXPECT_FLOAT_EQ(clock->updateDeltas.back(), std::min(c.frameTime, 1.0f / 3) * c.timeScale);
        EXPECT_NEAR(Time::GameTimeExact(), c.frames * std::min(c.frameTime, 1.0f / 3) * c.timeScale, 1e-4);
        // Unscaled time ignores both the scale and the cut: the stall case expects 3 s here but 1
        // s of game time.
        EXPECT_NEAR(Time::UnscaledTime(), c.frames * c.frameTime, 1e-4);
        EXPECT_EQ(Time::FrameCount(), c.frames);
    }
}

TEST_F(FrameTest, OneFrameRunsItsPartsInOrder) {
    // Requested in the reverse of their Order() values (10 before -5), so the expected calls can't
    // come from creation order.
    engine().System<Late>();
    engine().System<Early>();
    EXPECT_EQ(engine().FindSystem<Early>(), &engine().System<Early>());
    engine().time().fixedDeltaTime = 0.02f;
    GameObject::Create("clock")->AddComponent<Clock>();
    // 0.04 s holds two steps of 0.02 s, which shows that the whole group of component and system
    // steps repeats before the single Update.
    Tick(1, 0.04f);
    EXPECT_THAT(_calls, ElementsAre("FixedUpdate", "early.FixedStep 0.020000", "late.FixedStep 0.020000",
                                    "FixedUpdate", "early.FixedStep 0.020000", "late.FixedStep 0.020000",
                                    "Update", "early.FrameUpdate", "late.FrameUpdate", "LateUpdate",
                                    "early.EndOfFrameUpdate", "late.EndOfFrameUpdate"));
}

class KeyWatcher : public Component {
public:
    PLATFORM_TYPE(KeyWatcher)
    std::vector<std::string> seen;

protected:
    void FixedUpdate() override { Note("fixed"); }
    void Update() override { Note("update"); }

private:
    void Note(const char* where) {
        std::string s = where;
        if (Input::GetKeyDown(KeyCode::Space)) s += " down";
        if (Input::GetKey(KeyCode::Space)) s += " held";
        if (Input::GetKeyUp(KeyCode::Space)) s += " up";
        seen.push_back(s);
    }
};

TEST_F(FrameTest, InputIsPolledBeforeAnyComponentRuns) {
    engine().time().fixedDeltaTime = 0.02f;
    auto* watcher = GameObject::Create("w")->AddComponent<KeyWatcher>();
    _keys.Set(KeyCode::Space, true);
    // Frame and step are equally long, so each Tick adds one "fixed" and one "update" entry:
    // press, hold, release and idle make eight.
    Tick(1, 0.02f);
    Tick(1, 0.02f);
    _keys.Set(KeyCode::Space, false);
    Tick(1, 0.02f);
    Tick(1, 0.02f);
    EXPECT_THAT(watcher->seen, ElementsAre("fixed down held", "update down held", "fixed held", "update held",
                                           "fixed up", "update up", "fixed", "update"));
}

// Malformed project settings are fatal, and must not leave the half-made engine behind as the current one.
TEST_F(FrameTest, FailedEngineCreationLeavesThePreviousEngineCurrent) {
    WriteAsset("ProjectSettings/TagsAndLayers.json", R"({"layers": "Default"})");
    Engine* before = &Engine::Current();
    EXPECT_THROW(Engine(EngineOptions{.assetsRoot = _assets}), DataError);
    ASSERT_TRUE(Engine::HasCurrent());
    EXPECT_EQ(&Engine::Current(), before);
}

// A fast-forward repeats whole frames of the same length: the same steps, updates and game time as that
// many frames at 1x, input read once, and only the last of them drawn (reaches EndOfFrame as drawn).
TEST_F(FrameTest, ASimulationSpeedRunsThatManyWholeFramesAndDrawsTheLast) {
    struct Case {
        int speed;
        // speed * frames is 12 in each case, so the expected totals below are the same for all.
        int frames;
    } cases[] = {{1, 12}, {2, 6}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // The engine is kept between cases, so this is the same watcher with the flags of the
        // previous case still in it.
        auto& watch = engine().System<DrawWatch>();
        watch.drawn.clear();
        auto* clock = GameObject::Create("clock")->AddComponent<Clock>();
        auto* watcher = GameObject::Create("w")->AddComponent<KeyWatcher>();
        engine().time().fixedDeltaTime = 0.02f;
        Time::SetSimulationSpeed(c.speed);
        const double start = Time::GameTimeExact();
        const int framesBefore = Time::FrameCount();
        _keys.Set(KeyCode::Space, true);
        Tick(1, 1.0f / 60);
        _keys.Set(KeyCode::Space, false);
        Tick(c.frames - 1, 1.0f / 60);
        EXPECT_EQ(Time::FrameCount() - framesBefore, 12);
        EXPECT_NEAR(Time::GameTimeExact() - start, 12.0 / 60, 1e-6);
        EXPECT_EQ(clock->updateDeltas.size(), 12u);
        // 12 frames of 1/60 s are 0.2 s, or ten steps of 0.02 s.
        EXPECT_EQ(clock->fixedUpdates, 10);
        // Pressed once, in the first frame only, however many frames a shown frame holds.
        EXPECT_EQ(std::count(watcher->seen.begin(), watcher->seen.end(), "update down held"), 1);
        std::vector<bool> drawn(12, false);
        // At speed 4 the drawn frames are at indices 3, 7 and 11.
        for (int i = c.speed - 1; i < 12; i += c.speed) drawn[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(watch.drawn, drawn);
        EXPECT_TRUE(Time::IsDrawnFrame()) << "between frames";
        Destroy(&clock->gameObject());
        Destroy(&watcher->gameObject());
        Time::SetSimulationSpeed(1);
        // Destroy is deferred, so a frame has to run before the old probes are gone; zero length
        // keeps game time where it is.
        Tick(1, 0.0f);
    }
    Time::SetSimulationSpeed(0);
    EXPECT_EQ(Time::SimulationSpeed(), 1);
    Time::SetSimulationSpeed(100);
    // Speeds are clamped to 1..8, so 0 gives 1 and 100 gives 8.
    EXPECT_EQ(Time::SimulationSpeed(), 8);
    Time::SetSimulationSpeed(1);
}

}  // namespace

// A shown frame given by its time runs whole frames of the game's own length, so a run steps alike at any
// frame rate: the rest carries over, input is read in the first, only the last is drawn, and past the cap a
// slow frame drops time (the game slows) rather than stretching a step.
TEST_F(FrameTest, AShownFrameRunsWholeFramesOfTheGamesStep) {
    struct Case {
        const char* name;
        float shown;
        int shownFrames;
        // At 8 fps a shown frame is worth 7.5 frames, so four make 30 only if the half carries
        // over. At 1 fps each is cut to 1/3 s, or 20 frames, so two make 40.
        int simulated;  // frames of 1/60 s in all
    } cases[] = {
        {"60 fps", 1.0f / 60, 12, 12},
        {"20 fps", 1.0f / 20, 4, 12},
        {"8 fps: seven and eight in turn", 1.0f / 8, 4, 30},
        {"1 fps: capped at a third of a second", 1.0f, 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        auto& watch = engine().System<DrawWatch>();
        engine().time().fixedDeltaTime = 0.02f;
        auto* clock = GameObject::Create("clock")->AddComponent<Clock>();
        auto* watcher = GameObject::Create("w")->AddComponent<KeyWatcher>();
        _keys.Set(KeyCode::Space, true);
        int ran = 0;
        std::vector<int> perShown;
        for (int i = 0; i < c.shownFrames; ++i) {
            perShown.push_back(engine().Advance(c.shown));
            ran += perShown.back();
            // Released only after the first shown frame, which may run many frames with the key
            // held; the press must still be seen as new in just one of them.
            if (i == 0) _keys.Set(KeyCode::Space, false);
        }
        EXPECT_EQ(ran, c.simulated);
        ASSERT_EQ(clock->updateDeltas.size(), static_cast<std::size_t>(c.simulated));
        for (float dt : clock->updateDeltas) EXPECT_EQ(dt, 1.0f / 60);
        EXPECT_EQ(std::count(watcher->seen.begin(), watcher->seen.end(), "update down held"), 1);
        // The last frame of each shown frame is drawn, the others not.
        std::vector<bool> drawn;
        // Rebuilds the flags from the counts Advance returned: a shown frame of 3 gives false,
        // false, true.
        for (int n : perShown)
            for (int i = 0; i < n; ++i) drawn.push_back(i + 1 == n);
        EXPECT_EQ(watch.drawn, drawn);
    }
    // Drops any time carried over from the last case, which could make a frame due too early.
    RestartEngine();
    // Shorter than a step: nothing is due, then one frame is.
    EXPECT_EQ(engine().Advance(1.0f / 120), 0);
    EXPECT_EQ(engine().Advance(1.0f / 120), 1);
}
