#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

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
using GameplaySystem::UICompleteStar;
using UI::UIScreenComplete;

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class UIScreenCompleteTest : public Walkers::Test::LevelUiFixture {
protected:
    void SetUp() override {
        LevelUiFixture::SetUp();
        Platform::PlayerPrefs::SetInt("npa", 0);
        Platform::PlayerPrefs::SetString("savegame", R"({"_level":4,"_money":10})");
    }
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

TEST_F(UIScreenCompleteTest, ThresholdsAreTheTallysSingles) {
    EXPECT_EQ(Bits(UIScreenComplete::kTwoStarsFraction), 0x3EA3D70Bu);
    EXPECT_EQ(Bits(UIScreenComplete::kThreeStarsFraction), 0x3F28F5C3u);
}

TEST_F(UIScreenCompleteTest, StarsAndTheBarForTheReachedFraction) {
    const float two = UIScreenComplete::kTwoStarsFraction;
    const float three = UIScreenComplete::kThreeStarsFraction;
    struct Case {
        const char* name;
        float reached;
        int stars;
    };
    const Case cases[] = {
        {"three of ten", 0.3f, 1},
        {"just below two stars", std::nextafter(two, 0.0f), 1},
        {"0.32 itself", 0.32f, 1},
        {"at two stars", two, 2},
        {"half", 0.5f, 2},
        {"just below three stars", std::nextafter(three, 0.0f), 2},
        {"at three stars", three, 3},
        {"two of three", 2.0f / 3.0f, 3},
        {"all", 1.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play();
        UIScreenComplete& complete = Complete();
        EXPECT_EQ(TotalText(), "10") << "the total starts at the money saved before the level";
        complete.AnimateProgression(c.reached);
        TickSeconds(complete.ProgressionDelay() - 0.05f);
        EXPECT_EQ(LitStars(), 0) << "nothing before the delay";
        bool popped = false;  // the total's "Show"
        for (int frame = 0; frame < 120; ++frame) {
            Tick();
            popped = popped || Find("StarTotal").GetComponent<Platform::Animator>()->IsInState("Show");
        }
        EXPECT_TRUE(popped);
        EXPECT_EQ(SliderValue(), c.reached);
        EXPECT_EQ(complete.StarsShown(), c.stars);
        EXPECT_EQ(LitStars(), c.stars);
        EXPECT_EQ(complete.MoneyShown(), 10 + c.stars);
        EXPECT_EQ(TotalText(), std::to_string(10 + c.stars));
        _engine.reset();
    }
}

TEST_F(UIScreenCompleteTest, StarsLightInOrderAsTheBarFills) {
    Play();
    UIScreenComplete& complete = Complete();
    complete.AnimateProgression(1.0f);
    std::vector<int> litWhen;  // slider value, in percent, when each star lit
    int lit = 0;
    for (int frame = 0; frame < 200; ++frame) {
        Tick();
        if (LitStars() > lit) {
            lit = LitStars();
            litWhen.push_back(static_cast<int>(SliderValue() * 100.0f));
        }
    }
    ASSERT_EQ(litWhen.size(), 3u);
    EXPECT_EQ(litWhen[0], 0);
    EXPECT_GE(litWhen[1], 32);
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
            if (component["type"] == "UIScreenComplete") component["progressFillTime"] = 0.001;
        }
    }
    WriteAsset("templates/LevelUI.json", ui.dump());
    Play();
    UIScreenComplete& complete = Complete();
    complete.AnimateProgression(1.0f);
    int frames = 0;
    while (LitStars() == 0 && frames++ < 120) Tick();
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(SliderValue(), 0.0f);
    Tick();
    EXPECT_EQ(LitStars(), 3);
    EXPECT_EQ(SliderValue(), 1.0f);
    EXPECT_EQ(complete.MoneyShown(), 13);
}

TEST_F(UIScreenCompleteTest, AStarPopsWithAnOutBounceAndLightsOnce) {
    Play();
    UIScreenComplete& complete = Complete();
    auto* star = Root().gameObject().GetComponentsInChildren<UICompleteStar>(true).front();
    Platform::Transform& render = Find("Render").transform();
    EXPECT_FALSE(render.gameObject().activeSelf());
    star->AnimateReach();
    EXPECT_TRUE(render.gameObject().activeSelf());
    EXPECT_EQ(render.localScale(), glm::vec3(0.0f));
    float largest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        Tick();
        largest = std::max(largest, render.localScale().x);
    }
    EXPECT_LE(largest, 1.0f) << "a bounce lands, it does not overshoot";
    EXPECT_EQ(render.localScale(), glm::vec3(1.0f));
    star->AnimateReach();
    EXPECT_EQ(render.localScale(), glm::vec3(1.0f)) << "a lit star is not lit again";
    (void)complete;
}

}  // namespace
