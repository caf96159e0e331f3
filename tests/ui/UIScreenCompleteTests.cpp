/*
 * Puts the level's result on the complete screen and follows it frame by frame through the bar,
 * the stars and the money total. Tests either let a LevelStatusController judge real walkers or
 * end the level directly and hand figures of their own to AnimateProgression. Both ways need Play
 * first, because the level and the UI exist after it. Time moves through Tick and TickSeconds, so
 * a value read between two calls belongs to one exact frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "level_run/Character.h"
#include "level_run/LevelStatusController.h"
#include "platform/scene/GameObject.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/LevelUiFixture.h"
#include "ui/UICompleteStar.h"
#include "ui/UIScreenComplete.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;
using GameplaySystem::LevelStatusController;
using GameplaySystem::UICompleteStar;
using UI::UIScreenComplete;

namespace {

class UIScreenCompleteTest : public Walkers::Test::LevelUiFixture {
protected:
    void SetUp() override {
        LevelUiFixture::SetUp();
        Platform::PlayerPrefs::SetInt("npa", 0);
        // The total of 10 is the base for the money expected from a tally. It has to be in the
        // preferences before Play, which the tests call later.
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":4,"_money":10})");
    }
    // Ends the level without a tally, so it needs a running level. The callers then replace
    // whatever the screen was given by calling AnimateProgression themselves.
    UIScreenComplete& Complete() {
        Gameplay::Instance()->CurrentLevel()->CompleteLevel();
        return Get<UIScreenComplete>();
    }
    float SliderValue() { return Find("Progress").GetComponent<Platform::Slider>()->value(); }
    std::string TotalText() { return Find("Count").GetComponent<Platform::Text>()->text(); }
    int LitStars() {
        int n = 0;
        for (auto* star : Root().gameObject().GetComponentsInChildren<UICompleteStar>(true))
            n += star->IsReached() ? 1 : 0;
        return n;
    }
};

TEST_F(UIScreenCompleteTest, ShowsTheStarsAndTheTotalTheTallyDecidedAtEachBoundary) {
    struct Case {
        int walkers, reached, stars;
    };
    // The pairs sit close to both thresholds: 8 of 25 is 0.32 and still one star, 1 of 3 is 0.333
    // and already two; 65 of 100 gives two, 66 gives three. 33 of 50 reaches 0.66 through other
    // operands, so a different rounding of the division would show.
    const Case cases[] = {
        {10, 3, 1},    // 30 %
        {25, 8, 1},    // exactly 32 %: below the second star in single precision
        {25, 9, 2},    // 36 %
        {3, 1, 2},     // a third
        {100, 65, 2},  // just below the third star
        {100, 66, 3},  // at it
        {50, 33, 3},   // 66 % by another count
        {4, 4, 3},     // all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reached) + " of " + std::to_string(c.walkers));
        // The last case saved its stars; ten stars are as many as four levels won can hold.
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":4,"_money":10})");
        Play();
        auto* level = Gameplay::Instance()->CurrentLevel();
        // Built after Play because it works on the level now running.
        LevelStatusController tally(level, c.walkers);
        std::vector<GameplaySystem::Character*> walkers;
        for (int i = 0; i < c.walkers; ++i)
            walkers.push_back(Platform::GameObject::Create("w")->AddComponent<GameplaySystem::Character>());
        // Each walker is reported once, the first ones as reached and the remainder as dead. With
        // 4 of 4 no death is reported, so the verdict has to come from arrivals alone.
        for (int i = 0; i < c.walkers; ++i) {
            if (i < c.reached) tally.AddReached(walkers[static_cast<std::size_t>(i)]);
            else tally.AddDead(walkers[static_cast<std::size_t>(i)]);
        }
        // A wrong verdict ends the whole test here, since the later checks would compare the
        // screen with figures it was not given.
        ASSERT_EQ(tally.Stars(), c.stars);
        ASSERT_EQ(Gameplay::Instance()->Progression().Money(), 10 + c.stars) << "the total saved";
        UIScreenComplete& complete = Get<UIScreenComplete>();
        EXPECT_EQ(TotalText(), "10") << "the total starts without this level's stars";
        // Stops 0.05 s before the delay runs out, about three frames, so that a star lit too early
        // is caught.
        TickSeconds(complete.ProgressionDelay() - 0.05f);
        EXPECT_EQ(LitStars(), 0) << "nothing before the delay";
        bool popped = false;  // the total's "Show"
        // "Show" passes while the frames run, so it is polled in each one and remembered; a look
        // after the loop could miss it.
        for (int frame = 0; frame < 120; ++frame) {
            Tick();
            popped = popped || Find("StarTotal").GetComponent<Platform::Animator>()->IsInState("Show");
        }
        EXPECT_TRUE(popped);
        // Compared exactly: the bar has to land on the quotient itself, such as 9 / 25, and not
        // just come near it.
        EXPECT_EQ(SliderValue(), static_cast<float>(c.reached) / static_cast<float>(c.walkers));
        EXPECT_EQ(complete.StarsShown(), c.stars);
        EXPECT_EQ(LitStars(), c.stars);
        EXPECT_EQ(complete.MoneyShown(), 10 + c.stars);
        EXPECT_EQ(TotalText(), std::to_string(10 + c.stars));
        // Takes the game down, so that the next case launches from the save rewritten at the top
        // of the loop.
        _engine.reset();
    }
}

TEST_F(UIScreenCompleteTest, TheStarsAndTheTotalComeFromTheTallyNotFromTheBar) {
    // A full bar with one star, and a total that is not the saved one: the screen works out neither.
    Play();
    UIScreenComplete& complete = Complete();
    // The figures are the bar's share, the stars and the final total. The count starts at 41 - 1 =
    // 40, which has nothing to do with the 10 in the save.
    complete.AnimateProgression({1.0f, 1, 41});
    EXPECT_EQ(TotalText(), "40");
    TickSeconds(complete.ProgressionDelay() + complete.ProgressFillTime() + 0.5f);
    EXPECT_EQ(SliderValue(), 1.0f);
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(TotalText(), "41");
}

// A replay lights the run's stars and counts only those its level's best did not hold yet.
TEST_F(UIScreenCompleteTest, AReplayCountsOnlyTheStarsItAddsToTheBest) {
    Play();
    UIScreenComplete& complete = Complete();
    // The fourth figure is the best held before: 3 stars light, but 3 - 2 = 1 is new, so the count
    // starts at 21 - 1 = 20.
    complete.AnimateProgression({1.0f, 3, 21, 2});
    EXPECT_EQ(TotalText(), "20");
    TickSeconds(complete.ProgressionDelay() + complete.ProgressFillTime() + 0.5f);
    EXPECT_EQ(LitStars(), 3);
    EXPECT_EQ(TotalText(), "21");
}

TEST_F(UIScreenCompleteTest, StarsLightInOrderAsTheBarFills) {
    Play();
    UIScreenComplete& complete = Complete();
    complete.AnimateProgression({1.0f, 3, 13});
    std::vector<int> litWhen;  // slider value, in percent, when each star lit
    int lit = 0;
    for (int frame = 0; frame < 200; ++frame) {
        Tick();
        // Two stars lit in the same frame would leave one entry, so the size of 3 checked below
        // also proves that they lit in separate frames.
        if (LitStars() > lit) {
            lit = LitStars();
            litWhen.push_back(static_cast<int>(SliderValue() * 100.0f));
        }
    }
    ASSERT_EQ(litWhen.size(), 3u);
    // The first star comes with the start of the fill, while the bar is below one percent.
    EXPECT_EQ(litWhen[0], 0);
    EXPECT_GE(litWhen[1], 32);
    // A star lights on the first frame at or past its threshold, so the bar may already be a step
    // further. The limits of 40 and 74 allow for that step.
    EXPECT_LT(litWhen[1], 40);
    EXPECT_GE(litWhen[2], 66);
    EXPECT_LT(litWhen[2], 74);
}

TEST_F(UIScreenCompleteTest, AFillTimeShorterThanAFrameLightsEveryEarnedStarOnTheNextFrame) {
    std::ifstream in(_assets / "templates/LevelUI.json");
    std::stringstream text;
    text << in.rdbuf();
    Platform::Json ui = Platform::Json::parse(text.str());
    for (auto& screen : ui["children"]) {
        if (!screen.contains("components")) continue;  // a nested template
        for (auto& component : screen["components"]) {
            // Far below a frame of about 0.017 s, so a single tick carries the bar from empty to
            // full.
            if (component["type"] == "UIScreenComplete") component["progressFillTime"] = 0.001;
        }
    }
    // Written before Play, so that the UI built there gets the short fill time.
    WriteAsset("templates/LevelUI.json", ui.dump());
    Play();
    UIScreenComplete& complete = Complete();
    complete.AnimateProgression({1.0f, 3, 13});
    // The limit turns a star that does not light into a failed check instead of an endless loop.
    int frames = 0;
    while (LitStars() == 0 && frames++ < 120) Tick();
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(SliderValue(), 0.0f);
    Tick();
    // The bar jumped over both remaining thresholds in one step, and neither star may be skipped.
    EXPECT_EQ(LitStars(), 3);
    EXPECT_EQ(SliderValue(), 1.0f);
    EXPECT_EQ(complete.MoneyShown(), 13);
}

TEST_F(UIScreenCompleteTest, AStarPopsWithAnOutBounceAndLightsOnce) {
    Play();
    UIScreenComplete& complete = Complete();
    // The star is driven directly, without the bar. Find("Render") below names no star, so the
    // test relies on it returning the child of this first one.
    auto* star = Root().gameObject().GetComponentsInChildren<UICompleteStar>(true).front();
    Platform::Transform& render = Find("Render").transform();
    EXPECT_FALSE(render.gameObject().activeSelf());
    star->AnimateReach();
    EXPECT_TRUE(render.gameObject().activeSelf());
    // Checked before a tick: the star has to appear at scale zero, or it would flash at full size
    // for a frame.
    EXPECT_EQ(render.localScale(), glm::vec3(0.0f));
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Tick();
        largest = std::max(largest, render.localScale().x);
    }
    EXPECT_LE(largest, 1.0f) << "a bounce lands, it does not overshoot";
    EXPECT_EQ(render.localScale(), glm::vec3(1.0f));
    // Checked at once as well, because a restarted animation would set the scale back to zero
    // within the call.
    star->AnimateReach();
    EXPECT_EQ(render.localScale(), glm::vec3(1.0f)) << "a lit star is not lit again";
    (void)complete;
}

}  // namespace
