/*
 * Runs a level through its states in a real engine and checks what it raises, shows and reports on
 * the way. `Start` writes the settings and a small level asset, loads the scene and ticks once;
 * the tests then drive the level through `CurrentLevel` and `Gameplay`. The level asset names
 * `EventRecorder` as a component, so each loaded level gets a recorder of its own that logs from
 * its `Awake` on. A level loaded by a restart, a replay or a next-level call needs a `Tick` before
 * it begins, and tests with several sessions destroy the engine between them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameTypes.h"
#include "platform/data/TypeRegistry.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/ServiceCallRecorder.h"
#include "support/GameFixture.h"
#include "ui/UILevelRoot.h"
#include "ui/UIScreenComplete.h"
#include "ui/UIScreenFail.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIScreenStart.h"

using namespace Hypercasual::Template;
using namespace Hypercasual::Template::GameplaySystem;
using Walkers::Test::GameFixture;
using Walkers::Test::ServiceCallRecorder;

namespace {

/// Records the level's events, subscribing when created like the level's run logic does, and checks
/// that each event comes after the state change it announces. Its timeline also holds the state each event
/// was raised in and the level's calls to the services between them, in order.
class EventRecorder final : public Platform::Component {
public:
    PLATFORM_TYPE(EventRecorder)
    std::vector<std::string> events;
    // Runs last in a handler, after the event is logged, so a transition it makes logs its events
    // behind this one. It belongs to one recorder: a level loaded later starts without it.
    std::function<void(Level&, const std::string&)> onEvent;

    // Drains the calls made since the last event first, so that a report sent after the final
    // event still ends the list.
    std::vector<std::string> Timeline() {
        TakeServiceCalls();
        return _timeline;
    }

protected:
    void Awake() override {
        ServiceCallRecorder::Current().Clear();  // only this level's calls
        Level* level = GetComponent<Level>();
        // The handler keeps `name` as a bare pointer, which holds because the names passed below
        // are string literals.
        auto add = [this, level](const char* name, Platform::Event<>& e, LevelState expected) {
            _subs.push_back(e.Subscribe([this, level, name, expected] {
                // A level that starts without a pre-start raises LevelPreStarted while still in None.
                if (expected == LevelState::PreStarted) {
                    EXPECT_NE(level->LevelState(), LevelState::Started) << name;
                } else {
                    EXPECT_EQ(level->LevelState(), expected) << name;
                }
                // Calls made before this event go into the timeline ahead of it; draining after
                // the push would list them behind it.
                TakeServiceCalls();
                _timeline.push_back(std::string(name) + " in " +
                                    std::string(LevelStateName(level->LevelState())));
                events.emplace_back(name);
                if (onEvent) onEvent(*level, name);
            }));
        };
        add("PreStarted", level->LevelPreStarted, LevelState::PreStarted);
        add("Started", level->LevelStarted, LevelState::Started);
        add("Completed", level->LevelCompleted, LevelState::End);
        add("Failed", level->LevelFailed, LevelState::End);
    }

private:
    void TakeServiceCalls() {
        for (std::string& call : ServiceCallRecorder::Current().Take()) _timeline.push_back(std::move(call));
    }

    // The handlers capture `this`, so their tokens are kept with the recorder and not dropped at
    // the end of `Awake`.
    std::vector<Platform::Subscription> _subs;
    std::vector<std::string> _timeline;
};

class LevelTest : public GameFixture {
protected:
    // 0 starts a level at once, 1 does so for the first and pre-starts later ones, 2 leaves a
    // level pre-started. The three entries share one asset, so the levels after the first carry a
    // recorder as well.
    void UseLevelLoading(int levelInitialLoading) {
        WriteAsset("HC_Settings/GameplaySettings.json",
                   R"({"gameplayInitialLoading": 0, "levelInitialLoading": )" +
                       std::to_string(levelInitialLoading) + R"(,
            "levelsRepeatableIndex": 0,
            "levels": {"a": "levels/Rec.json", "b": "levels/Rec.json", "c": "levels/Rec.json"}})");
        WriteAsset("levels/Rec.json", R"({"name": "Rec",
            "components": [{"type": "Level", "uiLevelRoot": "#ui/UILevelRoot"}, {"type": "EventRecorder"}],
            "children": [{"id": "ui", "template": "templates/LevelUI.json"}]})");
    }
    /// `onEvent` is in place before the level first runs.
    void Start(int levelInitialLoading, std::function<void(Level&, const std::string&)> onEvent = {}) {
        UseLevelLoading(levelInitialLoading);
        _engine = std::make_unique<Platform::Engine>(Options());
        RegisterGameTypes(_engine->types());
        _engine->types().Register<EventRecorder>();
        _engine->SetInputSource(&_input);
        _engine->LoadSceneNow(0);
        // `LoadSceneNow` has already created the level and its recorder, but the level begins in
        // the tick below, so the hook catches LevelPreStarted too.
        Recorder().onEvent = std::move(onEvent);
        Tick();
    }
    // Dereferences without a check, so it needs a running session that has a level.
    Level& CurrentLevel() { return *Gameplay::Instance()->CurrentLevel(); }
    EventRecorder& Recorder() { return *CurrentLevel().GetComponent<EventRecorder>(); }
    UI::UILevelRoot& Ui() { return *UI::UILevelRoot::Of(&CurrentLevel()); }
    template <class Screen>
    bool Shown() {
        // A screen playing its outro is on its way out.
        const auto* screen = Ui().gameObject().GetComponentInChildren<Screen>(true);
        return screen->gameObject().activeSelf() && !screen->IsHiding();
    }
};

// `StartLevel` swaps the screens by itself, with no tick in between. The start screen counts
// levels from 1, so level index 0 is displayed as 1.
TEST_F(LevelTest, WithNoneTheLevelPreStartsOnTheStartScreen) {
    Start(2);
    EXPECT_EQ(CurrentLevel().LevelState(), LevelState::PreStarted);
    EXPECT_EQ(Recorder().events, (std::vector<std::string>{"PreStarted"}));
    EXPECT_TRUE(Shown<UI::UIScreenStart>());
    EXPECT_FALSE(Shown<UI::UIScreenGameplay>());
    auto* start = Ui().gameObject().GetComponentInChildren<UI::UIScreenStart>(true);
    EXPECT_EQ(start->LevelIndexDisplay(), 1);
    EXPECT_EQ(start->TipId(), "adviceJumper");  // IndexEqualLevel, level index 0

    CurrentLevel().StartLevel();
    EXPECT_EQ(Recorder().events, (std::vector<std::string>{"PreStarted", "Started"}));
    EXPECT_TRUE(Shown<UI::UIScreenGameplay>());
    EXPECT_FALSE(Shown<UI::UIScreenStart>());
}

TEST_F(LevelTest, WithEveryTheLevelStartsAtOnceRaisingPreStartedFirst) {
    Start(0);
    EXPECT_EQ(CurrentLevel().LevelState(), LevelState::Started);
    EXPECT_EQ(Recorder().events, (std::vector<std::string>{"PreStarted", "Started"}));
    EXPECT_TRUE(Shown<UI::UIScreenGameplay>());
    EXPECT_EQ(Ui().gameObject().GetComponentInChildren<UI::UIScreenStart>(true)->LevelIndexDisplay(), 0)
        << "the start screen is never initialised";
}

// Completing the first level only selects the next one; `LoadSelectedLevel` creates it and the
// tick lets it begin.
TEST_F(LevelTest, OnlyFirstStartsTheFirstLevelAndPreStartsLaterOnes) {
    Start(1);
    EXPECT_EQ(CurrentLevel().LevelState(), LevelState::Started);
    CurrentLevel().CompleteLevel();
    Gameplay::Instance()->LoadSelectedLevel();
    Tick();
    EXPECT_EQ(CurrentLevel().LevelState(), LevelState::PreStarted);
}

TEST_F(LevelTest, TransitionTable) {
    using Op = void (Level::*)();
    struct Step {
        Op op;
        const char* name;
    };
    const Step pre{&Level::PreStartLevel, "PreStart"}, start{&Level::StartLevel, "Start"},
        complete{&Level::CompleteLevel, "Complete"}, fail{&Level::FailLevel, "Fail"};
    // The steps run on a level that has already pre-started, which is why each `events` list opens
    // with PreStarted. A step the state does not allow is ignored: after a completion, fail, start
    // and pre-start raise nothing and the state stays End.
    struct Case {
        std::vector<Step> steps;
        LevelState finalState;
        std::vector<std::string> events;
    };
    // Every level starts from PreStarted here (levelInitialLoading None).
    const Case cases[] = {
        {{pre}, LevelState::PreStarted, {"PreStarted"}},
        {{start, start}, LevelState::Started, {"PreStarted", "Started"}},
        {{complete}, LevelState::End, {"PreStarted", "Completed"}},
        {{start, fail}, LevelState::End, {"PreStarted", "Started", "Failed"}},
        {{complete, complete}, LevelState::End, {"PreStarted", "Completed"}},
        {{complete, fail, start, pre}, LevelState::End, {"PreStarted", "Completed"}},
        {{fail, complete}, LevelState::End, {"PreStarted", "Failed"}},
    };
    Start(2);
    for (const Case& c : cases) {
        std::string name;
        for (const Step& s : c.steps) name += std::string(s.name) + " ";
        SCOPED_TRACE(name);
        // Gives the case a new level with an empty recorder; the tick lets it pre-start before the
        // steps run.
        Gameplay::Instance()->RestartLevel();
        Tick();
        for (const Step& s : c.steps) (CurrentLevel().*s.op)();
        EXPECT_EQ(CurrentLevel().LevelState(), c.finalState);
        EXPECT_EQ(Recorder().events, c.events);
    }
}

TEST_F(LevelTest, CompletionShowsTheCompletedLevelNumberAndAdvancesOnce) {
    Start(0);
    CurrentLevel().SetCollectedMoney(3);
    // -1 is no level index, so the check below also fails if Completed is never raised.
    int progressionSeenInEvent = -1;
    Recorder().onEvent = [&](Level&, const std::string& name) {
        if (name == "Completed") progressionSeenInEvent = Gameplay::Instance()->ProgressionLevelIndex();
    };
    CurrentLevel().CompleteLevel();
    EXPECT_EQ(progressionSeenInEvent, 0) << "the event comes before the progression advances";
    EXPECT_TRUE(Shown<UI::UIScreenComplete>());
    EXPECT_EQ(Ui().gameObject().GetComponentInChildren<UI::UIScreenComplete>(true)->LevelIndexDisplay(), 1);
    EXPECT_EQ(Gameplay::Instance()->ProgressionLevelIndex(), 1);
    EXPECT_EQ(Gameplay::Instance()->Progression().Money(), 3);
    EXPECT_EQ(CurrentLevel().DisplayTotalMoney(), 6);
}

TEST_F(LevelTest, ASubscriberThatFailsTheLevelFromStartedSeesTheNewState) {
    Start(2);
    // The failure happens inside the Started event, while `StartLevel` is still on the stack. The
    // recorder logs Started before it calls the hook, so Failed follows it, and the fail screen
    // must still be up once `StartLevel` returns.
    Recorder().onEvent = [](Level& level, const std::string& name) {
        if (name == "Started") level.FailLevel();
    };
    CurrentLevel().StartLevel();
    EXPECT_EQ(Recorder().events, (std::vector<std::string>{"PreStarted", "Started", "Failed"}));
    EXPECT_TRUE(Shown<UI::UIScreenFail>());
}

TEST_F(LevelTest, DestroyedLevelDropsItsSubscribers) {
    Start(0);
    Level& level = CurrentLevel();
    EXPECT_EQ(level.LevelCompleted.SubscriberCount(), 1u);
    // A subscriber from outside the level, whose token outlives it: the level lets go of its handler.
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    // After `held` is reset, the handler's copy alone keeps the int alive, so `watch` expires only
    // when the handler is destroyed, here while `outside` still exists.
    Platform::Subscription outside = level.LevelCompleted.Subscribe([held] {});
    held.reset();
    // `level` dangles from here on, so the checks go through `watch` and `Gameplay`.
    Platform::DestroyImmediate(&level.gameObject());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Gameplay::Instance()->CurrentLevel(), nullptr);
}

// What a level does, in order: each event with the state it is raised in, and the calls to the adverts
// and analytics between them, with their arguments.
TEST_F(LevelTest, EventsAndServiceCallsComeInTheDesignedOrder) {
    // `record` is the savegame the session starts from, and its figures come back as arguments:
    // `_level` 4 and `_levelListedIndex` 1 give LevelStart(4, 1), and 3 collected makes it
    // LevelFailed(4, 1, 3).
    struct Case {
        const char* name;
        int levelInitialLoading;
        const char* record;
        std::function<void(Level&)> play;
        std::vector<std::string> timeline;
    };
    const Case cases[] = {
        {"pre-start, start, fail",
         2,
         R"({"_level":4,"_levelListedIndex":1})",
         [](Level& l) {
             l.StartLevel();
             l.SetCollectedMoney(3);
             l.FailLevel();
         },
         {"PreStarted in PreStarted", "AdsProxy.ShowAds(4)", "Started in Started",
          "GameAnaylticsProxy.LevelStart(4, 1)", "Failed in End", "GameAnaylticsProxy.LevelFailed(4, 1, 3)",
          "AdsProxy.ShowFailAds(4)"}},
        {"start at once, complete",
         0,
         R"({"_level":1,"_levelListedIndex":0})",
         [](Level& l) {
             l.SetCollectedMoney(3);
             l.CompleteLevel();
         },
         // The completion reports the completed level's indices, not the next one's (2, 2).
         {"PreStarted in None", "AdsProxy.ShowAds(1)", "Started in Started",
          "GameAnaylticsProxy.LevelStart(1, 0)", "Completed in End",
          "GameAnaylticsProxy.LevelCompleted(1, 0, 3)"}},
        {"complete while pre-started",
         2,
         R"({"_level":4,"_levelListedIndex":1})",
         [](Level& l) { l.CompleteLevel(); },
         {"PreStarted in PreStarted", "AdsProxy.ShowAds(4)", "Completed in End",
          "GameAnaylticsProxy.LevelCompleted(4, 1, 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::PlayerPrefs::SetString("savegame", c.record);
        Start(c.levelInitialLoading);
        c.play(CurrentLevel());
        EXPECT_EQ(Recorder().Timeline(), c.timeline);
        // The closing session saves its record, so it has to end before the next case stores its
        // own. Leaving it to `Start` would also build the new engine before the old one is
        // destroyed.
        _engine.reset();
    }
}

// A replay from the map reports the level played, not the progression's place, which it leaves as it was.
TEST_F(LevelTest, AReplayReportsTheReplayedLevel) {
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":2,"_levelListedIndex":2,"_money":6})");
    Start(0);
    // The replayed level has a new recorder, which clears the earlier calls in `Awake`, so the
    // timeline holds just the replay. ShowAds still gets the progression's level, 2, while the
    // analytics get the replayed one, 0.
    ASSERT_TRUE(Gameplay::Instance()->PlayLevel(0));
    Tick();
    CurrentLevel().SetCollectedMoney(2);
    CurrentLevel().CompleteLevel();
    EXPECT_EQ(Recorder().Timeline(),
              (std::vector<std::string>{"PreStarted in None", "AdsProxy.ShowAds(2)", "Started in Started",
                                        "GameAnaylticsProxy.LevelStart(0, 0)", "Completed in End",
                                        "GameAnaylticsProxy.LevelCompleted(0, 0, 2)"}));
    EXPECT_EQ(Gameplay::Instance()->ProgressionLevelIndex(), 2);
}

// A subscriber of LevelPreStarted that moves the level on while it starts without a pre-start.
TEST_F(LevelTest, TransitionsAskedFromLevelPreStartedWhileStartingAtOnce) {
    // A start or pre-start asked for inside the event changes nothing: the advert call still comes
    // next and Started is raised once.
    const std::vector<std::string> plainStart = {"PreStarted in None", "AdsProxy.ShowAds(0)",
                                                 "Started in Started", "GameAnaylticsProxy.LevelStart(0, 0)"};
    struct Case {
        const char* name;
        void (Level::*op)();
        LevelState finalState;
        std::vector<std::string> timeline;
    };
    // Completing inside the event advances the progression from 0 to 1 before the advert call,
    // which therefore carries 1, and Started is not raised.
    const Case cases[] = {
        {"start", &Level::StartLevel, LevelState::Started, plainStart},
        {"pre-start", &Level::PreStartLevel, LevelState::Started, plainStart},
        {"complete",
         &Level::CompleteLevel,
         LevelState::End,
         {"PreStarted in None", "Completed in End", "GameAnaylticsProxy.LevelCompleted(0, 0, 0)",
          "AdsProxy.ShowAds(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without an empty store the case would go on from the record the previous session saved
        // as it closed.
        Platform::PlayerPrefs::OpenInMemory();
        int asked = 0;
        Start(0, [&](Level& level, const std::string& event) {
            // Only the first PreStarted asks for the transition, so an operation that raised the
            // event again could not recurse without end. The lambda refers to `asked` and `c`, so
            // the engine has to go before the iteration ends.
            if (event == "PreStarted" && asked++ == 0) (level.*c.op)();
        });
        EXPECT_EQ(CurrentLevel().LevelState(), c.finalState);
        EXPECT_EQ(Recorder().Timeline(), c.timeline);
        _engine.reset();
    }
}

TEST_F(LevelTest, TheCompleteScreenStartsFromTheMoneySavedBeforeTheLevel) {
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":2,"_money":5})");
    Start(0);
    CurrentLevel().SetCollectedMoney(3);
    CurrentLevel().CompleteLevel();
    const auto* complete = Ui().gameObject().GetComponentInChildren<UI::UIScreenComplete>(true);
    // No tick passes after the completion, so the screen still has its first values, 5 and no
    // stars, while the record already holds 5 + 3 = 8.
    EXPECT_EQ(complete->MoneyShown(), 5);
    EXPECT_EQ(complete->StarsShown(), 0);
    EXPECT_EQ(Gameplay::Instance()->Progression().Money(), 8);
}

}  // namespace
