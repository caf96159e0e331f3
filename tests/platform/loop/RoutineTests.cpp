#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/loop/Routine.h"
#include "platform/loop/Time.h"
#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

// Sets a flag when the routine's frame is freed, so a stopped routine can be told from a merely waiting one.
struct FreedFlag {
    bool* freed;
    ~FreedFlag() { *freed = true; }
};

class Runner : public Component {
public:
    PLATFORM_TYPE(Runner)
    std::function<void(Runner&)> onStart, onUpdate;

protected:
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

Routine Waits(float seconds, std::vector<int>& frames) {
    frames.push_back(Time::FrameCount());
    co_await WaitForSeconds{seconds};
    frames.push_back(Time::FrameCount());
}

Routine NextFrames(int count, std::vector<int>& frames) {
    frames.push_back(Time::FrameCount());
    for (int i = 0; i < count; ++i) {
        co_await NextFrame{};
        frames.push_back(Time::FrameCount());
    }
}

Routine Forever(int& resumes, bool& freed) {
    FreedFlag flag{&freed};
    for (;;) {
        co_await NextFrame{};
        ++resumes;
    }
}

Routine StopsItself(Runner& owner, int& resumes, bool& freed) {
    FreedFlag flag{&freed};
    for (;;) {
        co_await NextFrame{};
        ++resumes;
        if (resumes == 2) owner.StopAllRoutines();
    }
}

struct WaitCase {
    float frameTime, timeScale, seconds;
    int framesLater;
};

// Routines write into the fixture, which outlives the engine, so one left running by a failure stays
// harmless.
class RoutineTest : public CoreTest::CoreFixture {
protected:
    void Reset() {
        _frames.clear();
        _resumes = 0;
        _freed = false;
    }
    std::vector<int> _frames;
    int _resumes = 0;
    bool _freed = false;

    // Starts a wait between frames 1 and 2 and checks the frame it resumes in.
    void ExpectWait(const WaitCase& c) {
        SCOPED_TRACE(testing::Message()
                     << c.seconds << " s at " << c.frameTime << " s a frame, scale " << c.timeScale);
        RestartEngine();
        Time::SetTimeScale(c.timeScale);
        Runner* runner = GameObject::Create("r")->AddComponent<Runner>();
        Tick(1, c.frameTime);
        Reset();
        runner->StartRoutine(Waits(c.seconds, _frames));
        Tick(c.framesLater + 2, c.frameTime);
        EXPECT_THAT(_frames, ElementsAre(1, 1 + c.framesLater));
    }
};

TEST_F(RoutineTest, WaitForSecondsCountsScaledGameTime) {
    const WaitCase cases[] = {
        {0.1f, 1.0f, 0.2f, 2},       {0.1f, 0.5f, 0.2f, 4},  {0.1f, 2.0f, 0.2f, 1},
        {1.0f / 60, 1.0f, 0.5f, 30}, {0.1f, 1.0f, 0.25f, 3}, {1.0f / 60, 1.0f, 0.1f, 6},
    };
    for (const WaitCase& c : cases) ExpectWait(c);
}

// A wait that ends exactly on a frame must end on that frame, not one later because 0.3f is a hair above
// three frames of 0.1f.
TEST_F(RoutineTest, WaitForSecondsEndingOnAFrameResumesOnThatFrame) {
    const WaitCase cases[] = {{0.1f, 1.0f, 0.3f, 3}, {0.1f, 0.5f, 0.3f, 6}, {0.05f, 1.0f, 0.7f, 14}};
    for (const WaitCase& c : cases) ExpectWait(c);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Runner* runner = GameObject::Create("r")->AddComponent<Runner>();
    runner->StartRoutine(NextFrames(3, _frames));  // before frame 1
    Tick(5);
    EXPECT_THAT(_frames, ElementsAre(0, 1, 2, 3));
}

// Started from a hook, a routine runs to its first wait at once and resumes in a later frame, never again in
// the frame that started it.
TEST_F(RoutineTest, RoutineStartedInsideAFrameWaitsForTheNextOne) {
    struct Case {
        const char* name;
        std::function<Routine(std::vector<int>&)> make;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"NextFrame", [](std::vector<int>& f) { return NextFrames(2, f); }, {1, 2, 3}},
        {"WaitForSeconds 0", [](std::vector<int>& f) { return Waits(0.0f, f); }, {1, 2}},
    };
    for (const Case& c : cases) {
        for (const char* hook : {"Start", "Update"}) {
            SCOPED_TRACE(testing::Message() << c.name << " from " << hook);
            RestartEngine();
            Runner* runner = GameObject::Create("r")->AddComponent<Runner>();
            Reset();
            auto start = [this, &c, started = false](Runner& r) mutable {
                if (started) return;
                started = true;
                r.StartRoutine(c.make(_frames));
            };
            (std::string(hook) == "Start" ? runner->onStart : runner->onUpdate) = start;
            Tick(4);
            EXPECT_EQ(_frames, c.expected);
        }
    }
}

TEST_F(RoutineTest, RoutineEndsWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(Runner&)> end;
        int moreResumes;  // a deferred destroy leaves the owner one more frame
    };
    const Case cases[] = {
        {"object destroyed", [](Runner& r) { Destroy(&r.gameObject()); }, 1},
        {"object destroyed at once", [](Runner& r) { DestroyImmediate(&r.gameObject()); }, 0},
        {"component destroyed", [](Runner& r) { DestroyImmediate(&r); }, 0},
        {"object deactivated", [](Runner& r) { r.gameObject().SetActive(false); }, 0},
        {"parent deactivated", [](Runner& r) { r.transform().parent()->gameObject().SetActive(false); }, 0},
        {"stopped", [](Runner& r) { r.StopAllRoutines(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        GameObject* parent = GameObject::Create("parent");
        Runner* runner = GameObject::Create("r", &parent->transform())->AddComponent<Runner>();
        Reset();
        runner->StartRoutine(Forever(_resumes, _freed));
        Tick(2);
        EXPECT_EQ(_resumes, 2);
        Ref<Runner> alive(runner);
        c.end(*runner);
        Tick(3);
        EXPECT_EQ(_resumes, 2 + c.moreResumes);
        EXPECT_TRUE(_freed);
        // Coming back does not bring it back.
        if (alive) {
            parent->SetActive(true);
            runner->gameObject().SetActive(true);
            Tick(2);
            EXPECT_EQ(_resumes, 2);
        }
    }
}

TEST_F(RoutineTest, RoutineCanStopItsOwnersRoutinesFromInside) {
    Runner* runner = GameObject::Create("r")->AddComponent<Runner>();
    runner->StartRoutine(StopsItself(*runner, _resumes, _freed));
    Tick(5);
    EXPECT_EQ(_resumes, 2);
    EXPECT_TRUE(_freed);
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedWithItsOwner) {
    Runner* runner = GameObject::Create("owner")->AddComponent<Runner>();
    runner->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }());
    runner->StartRoutine(Forever(_resumes, _freed));
    Tick(3);
    EXPECT_EQ(ErrorsContaining("routine broke"), 1);
    EXPECT_EQ(ErrorsContaining("'owner'"), 1);
    EXPECT_EQ(_resumes, 3);
}

}  // namespace
