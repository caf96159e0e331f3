/*
 * Buys a look on the looks screen and follows it to the walkers of the next run. The test seeds a
 * save with enough stars for one look but not another, then reads the cards' status texts and the
 * buy button after each press. Once the panel is closed and the run started, it inspects every
 * walker's look, hat and mesh colours. The order matters: the look has to be chosen before the run
 * whose walkers are checked.
 */
#include <gtest/gtest.h>

#include "level_run/Character.h"
#include "level_run/GameLevel.h"
#include "level_run/WalkerLook.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "progression/LooksSettings.h"
#include "ui/LevelUiFixture.h"
#include "ui/UILooksPanel.h"

using namespace Hypercasual::Template;
using GameplaySystem::Gameplay;

namespace {

// The first object of that name under `root`, itself included.
Platform::GameObject* Descendant(Platform::GameObject& root, const std::string& name) {
    // Searches depth first, a parent before its children and each branch to its end before the
    // next, and gives null when the name is nowhere below.
    if (root.name() == name) return &root;
    for (Platform::Transform* child : root.transform().children()) {
        if (Platform::GameObject* found = Descendant(child->gameObject(), name)) return found;
    }
    return nullptr;
}

class UILooksPanelTest : public Walkers::Test::LevelUiFixture {
protected:
    UI::UILooksPanel& Panel() { return *Find("LooksPanel").GetComponent<UI::UILooksPanel>(); }
    std::string Status(const std::string& card) {
        // The status must be a direct child of the card and carry the text itself; a missing one
        // would crash the test instead of failing it.
        return Find(card).transform().Find("Status")->gameObject().GetComponent<Platform::Text>()->text();
    }
    bool BuyOffered() { return Find("LooksBuyButton").activeInHierarchy(); }
    bool BuyPressable() {
        // Being offered is checked first, so a hidden button never counts as pressable, even if
        // its own state would allow it.
        return BuyOffered() && Find("LooksBuyButton").GetComponent<Platform::Button>()->IsInteractable();
    }
};

// From the start screen to the looks screen, a look bought there, and the run's walkers wearing it: its
// colour on every body part, its hat on the head instead of the tuft.
TEST_F(UILooksPanelTest, ALookBoughtOnTheLooksScreenIsWornByEveryWalkerOfTheRun) {
    Platform::PlayerPrefs::SetInt("npa", 0);
    // 8 stars cover the tomato look at 6 but not the royal one at 24, so both states of the buy
    // button can be seen.
    Platform::PlayerPrefs::SetString("savegame", R"({"_level":4,"_money":8})");
    Play();
    Click("LooksButton");
    ASSERT_TRUE(Panel().IsOpen());
    EXPECT_EQ(Status("LookClassic"), "Wearing");
    EXPECT_EQ(Status("LookTomato"), "6");
    EXPECT_FALSE(BuyOffered()) << "the worn look has nothing to buy";

    Click("LookRoyal");  // 24 stars: out of reach
    EXPECT_TRUE(BuyOffered());
    EXPECT_FALSE(BuyPressable());
    // Pressing a look that is not owned only selects it; the stars are spent by the buy button.
    Click("LookTomato");
    ASSERT_TRUE(BuyPressable());
    Click("LooksBuyButton");
    EXPECT_EQ(Root().PlayedSounds().back(), "buy");
    // 8 stars less the price of 6.
    EXPECT_EQ(Gameplay::Instance()->Progression().Money(), 2);
    EXPECT_EQ(Status("LookTomato"), "Wearing");
    // Buying also puts the new look on, so the former one drops from worn to owned.
    EXPECT_EQ(Status("LookClassic"), "Owned");
    EXPECT_FALSE(BuyOffered());
    // Back to an owned look and on again: a press wears it, no stars move.
    Click("LookClassic");
    EXPECT_EQ(Gameplay::Instance()->Looks()->Chosen(), "classic");
    Click("LookTomato");
    EXPECT_EQ(Gameplay::Instance()->Looks()->Chosen(), "tomato");
    EXPECT_EQ(Gameplay::Instance()->Progression().Money(), 2);

    Click("LooksCloseButton");
    EXPECT_FALSE(Panel().IsOpen());
    Click("StartButton");
    // The run is started through the level itself, with no press of the run button.
    GameplaySystem::GameLevel::Instance()->StartRun();
    TickSeconds(3.0f);
    const auto& tomato = *GameplaySystem::LooksSettings::Instance()->Find("tomato");
    auto walkers = GameplaySystem::GameLevel::Instance()->gameObject().GetComponentsInChildren<GameplaySystem::Character>();
    // Without this an empty list would skip the loop below and the test would pass having checked
    // no walker.
    ASSERT_GE(walkers.size(), 2u);
    for (auto* walker : walkers) {
        auto* look = walker->gameObject().GetComponent<GameplaySystem::WalkerLook>();
        ASSERT_NE(look, nullptr);
        // The look's id is checked first, then what it does to the model: the hat, the tuft and
        // the colours.
        EXPECT_EQ(look->Look(), "tomato");
        Platform::GameObject* head = Descendant(walker->gameObject(), "Head");
        ASSERT_NE(head, nullptr);
        ASSERT_NE(head->transform().Find("Cap"), nullptr) << "the hat is on the head";
        // The tuft stays in the head's hierarchy and is only switched off, so it must be found
        // here even though it is inactive.
        EXPECT_FALSE(head->transform().Find("Tuft")->gameObject().activeSelf());
        for (const char* part : {"HeadMesh", "BodyMesh", "ArmLMesh", "LegRMesh"}) {
            SCOPED_TRACE(part);
            Platform::GameObject* mesh = Descendant(walker->gameObject(), part);
            ASSERT_NE(mesh, nullptr);
            // The expected colour comes from the look's settings, so retinting the look there
            // needs no change here.
            EXPECT_EQ(mesh->GetComponent<Platform::MeshRenderer>()->color, tomato.color);
        }
    }
}

}  // namespace
