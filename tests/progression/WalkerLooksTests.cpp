#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "GameTypes.h"
#include "core/localization/LocalizationSettings.h"
#include "platform/data/DataError.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Gameplay.h"
#include "progression/LooksSettings.h"
#include "progression/WalkerLooks.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::GameplaySystem;
using Platform::PlayerPrefs;
using Walkers::Test::GameFixture;

namespace {

std::string Record(int money) {
    return R"({"_level":9,"_levelListedIndex":9,"_money":)" + std::to_string(money) +
           R"(,"_skipAds":0,"_ratedGame":false})";
}

class WalkerLooksTest : public GameFixture {
protected:
    Gameplay& Session() { return *Gameplay::Instance(); }
    WalkerLooks& Looks() { return *Session().Looks(); }
    int Stars() { return Session().Progression().Money(); }
    /// Ends the session as a quit would and starts the game again on the same preferences.
    void Restart() {
        _engine.reset();
        StartGame();
    }
};

// The shipped list: "classic" free, then "sprout" 3, "tomato" 6, "party" 9, "gent" 15, "royal" 24.
TEST_F(WalkerLooksTest, ABuyPaysExactlyItsPriceOwnsAndWearsTheLookAndNothingElseSpends) {
    PlayerPrefs::SetString("savegame", Record(9));
    StartGame();
    EXPECT_EQ(Looks().Owned(), std::vector<std::string>{"classic"});
    EXPECT_EQ(Looks().Chosen(), "classic");

    EXPECT_EQ(Looks().Buy("tomato"), WalkerLooks::BuyResult::Bought);
    EXPECT_EQ(Stars(), 3);
    EXPECT_EQ(Looks().Chosen(), "tomato");
    // Refused buys change nothing, whatever the reason.
    EXPECT_EQ(Looks().Buy("tomato"), WalkerLooks::BuyResult::AlreadyOwned);
    EXPECT_EQ(Looks().Buy("party"), WalkerLooks::BuyResult::NotEnoughStars);
    EXPECT_EQ(Looks().Buy("hatless"), WalkerLooks::BuyResult::UnknownLook);
    EXPECT_FALSE(Looks().Choose("party"));
    EXPECT_EQ(Stars(), 3);
    // The last stars buy a look that costs all of them.
    EXPECT_EQ(Looks().Buy("sprout"), WalkerLooks::BuyResult::Bought);
    EXPECT_EQ(Stars(), 0);
    EXPECT_TRUE(Looks().Choose("tomato"));

    // What was saved is what the next start reads; the record of the purchase is gone.
    EXPECT_FALSE(PlayerPrefs::HasKey(WalkerLooks::kPurchaseKey));
    EXPECT_EQ(PlayerPrefs::GetString(WalkerLooks::kOwnedKey), R"(["classic","tomato","sprout"])");
    Restart();
    EXPECT_EQ(Stars(), 0);
    EXPECT_EQ(Looks().Owned(), (std::vector<std::string>{"classic", "tomato", "sprout"}));
    EXPECT_EQ(Looks().Chosen(), "tomato");
    EXPECT_TRUE(_log->errors.empty()) << _log->errors.front();
}

// The game is killed the moment the spent stars reach the disk, before the look is written: the next
// start finds the purchase's record and gives the look, without a second payment.
TEST_F(WalkerLooksTest, AKillDuringThePurchasesSaveLosesNeitherTheStarsNorTheLook) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        PlayerPrefs::Open(DataDir());
        PlayerPrefs::SetString("savegame", Record(10));
        Platform::EngineOptions options = Options();
        options.logSink = [](Platform::Log::Level, std::string_view line) {
            if (line == "Progression - Save completed") ::raise(SIGKILL);
        };
        auto engine = std::make_unique<Platform::Engine>(options);
        Hypercasual::Template::RegisterGameTypes(engine->types());
        engine->LoadSceneNow(0);
        Gameplay::Instance()->Looks()->Buy("tomato");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    PlayerPrefs::Open(DataDir());
    // Killed between the two writes: the stars are spent on disk and the look is not yet owned there.
    ASSERT_TRUE(PlayerPrefs::HasKey(WalkerLooks::kPurchaseKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(WalkerLooks::kOwnedKey));
    StartGame();
    EXPECT_EQ(Stars(), 4);
    EXPECT_TRUE(Looks().IsOwned("tomato"));
    EXPECT_EQ(Looks().Chosen(), "tomato");
    EXPECT_EQ(_log->Count("Looks - Finished buying 'tomato' for 6 stars, cut short before"), 1);
    Restart();
    EXPECT_EQ(Stars(), 4);
    EXPECT_EQ(Looks().Owned(), (std::vector<std::string>{"classic", "tomato"}));
    EXPECT_FALSE(PlayerPrefs::HasKey(WalkerLooks::kPurchaseKey));
}

// Whatever of a purchase reached the disk before a kill, the next start ends with the look bought once
// (or, for a record that fits no state a purchase leaves, with the record kept aside and nothing changed).
TEST_F(WalkerLooksTest, APurchaseCutShortIsFinishedExactlyOnce) {
    const std::string record = R"({"look":"tomato","price":6,"starsBefore":10})";
    struct Case {
        const char* name;
        std::string purchase;
        int stars;             // in the saved progression
        const char* owned;     // the stored owned list, or null
        int starsAfter;
        bool ownsTomato;
        bool keptAside;
    };
    const Case cases[] = {
        {"only the record", record, 10, nullptr, 4, true, false},
        {"the record and the stars", record, 4, nullptr, 4, true, false},
        {"everything but the record's removal", record, 4, R"(["classic","tomato"])", 4, true, false},
        {"stars that fit neither side", record, 7, nullptr, 7, false, true},
        {"a record that is not JSON", "{look", 10, nullptr, 10, false, true},
        {"a record without its price", R"({"look":"tomato","starsBefore":10})", 10, nullptr, 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("savegame", Record(c.stars));
        PlayerPrefs::SetString(WalkerLooks::kPurchaseKey, c.purchase);
        if (c.owned) PlayerPrefs::SetString(WalkerLooks::kOwnedKey, c.owned);
        StartGame();
        EXPECT_EQ(Stars(), c.starsAfter);
        EXPECT_EQ(Looks().IsOwned("tomato"), c.ownsTomato);
        EXPECT_EQ(Looks().Owned().size(), c.ownsTomato ? 2u : 1u);
        EXPECT_FALSE(PlayerPrefs::HasKey(WalkerLooks::kPurchaseKey));
        EXPECT_EQ(PlayerPrefs::GetString(WalkerLooks::UnreadableKey(WalkerLooks::kPurchaseKey)),
                  c.keptAside ? c.purchase : "");
        _engine.reset();
        // The save at the end leaves the stars as they were loaded: paid once.
        EXPECT_NE(PlayerPrefs::GetString("savegame").find("\"_money\":" + std::to_string(c.starsAfter)),
                  std::string::npos);
    }
}

// A stored list or choice the game cannot read is kept as it was, and every look name in it that can be
// read stays owned; names the settings no longer hold are carried, never worn.
TEST_F(WalkerLooksTest, UnreadableLooksAreKeptAsideAndNeverCostAnOwnedLook) {
    struct Case {
        const char* name;
        std::function<void()> store;
        std::vector<std::string> owned;
        const char* chosen;
        const char* asideKey;  // null: nothing set aside
        const char* aside;
    };
    const Case cases[] = {
        {"a number among the names", [] { PlayerPrefs::SetString("looksOwned", R"(["tomato",5,"party"])"); },
         {"classic", "tomato", "party"}, "classic", "looksOwned", R"(["tomato",5,"party"])"},
        {"not JSON", [] { PlayerPrefs::SetString("looksOwned", "[\"tomato\""); }, {"classic"}, "classic",
         "looksOwned", "[\"tomato\""},
        {"an object", [] { PlayerPrefs::SetString("looksOwned", R"({"tomato":1})"); }, {"classic"}, "classic",
         "looksOwned", R"({"tomato":1})"},
        {"stored as an int", [] { PlayerPrefs::SetInt("looksOwned", 3); }, {"classic"}, "classic", "looksOwned",
         "3"},
        {"a look no longer sold",
         [] {
             PlayerPrefs::SetString("looksOwned", R"(["retired","tomato"])");
             PlayerPrefs::SetString("lookChosen", "retired");
         },
         {"classic", "retired", "tomato"}, "classic", nullptr, nullptr},
        {"a choice not owned",
         [] {
             PlayerPrefs::SetString("looksOwned", R"(["classic","tomato"])");
             PlayerPrefs::SetString("lookChosen", "royal");
         },
         {"classic", "tomato"}, "classic", nullptr, nullptr},
        {"a choice stored as a float", [] { PlayerPrefs::SetFloat("lookChosen", 1.5f); }, {"classic"}, "classic",
         "lookChosen", "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("savegame", Record(20));
        c.store();
        StartGame();
        EXPECT_EQ(Looks().Owned(), c.owned);
        EXPECT_EQ(Looks().Chosen(), c.chosen);
        if (c.asideKey) {
            EXPECT_EQ(PlayerPrefs::GetString(WalkerLooks::UnreadableKey(c.asideKey)), c.aside);
        }
        EXPECT_FALSE(_log->errors.empty()) << "a player's lost look is said in the log";
        // The next purchase writes the list afresh with every name that was read, the unknown ones too.
        ASSERT_EQ(Looks().Buy("sprout"), WalkerLooks::BuyResult::Bought);
        Restart();
        std::vector<std::string> expected = c.owned;
        expected.push_back("sprout");
        EXPECT_EQ(Looks().Owned(), expected);
        if (c.asideKey) {
            EXPECT_EQ(PlayerPrefs::GetString(WalkerLooks::UnreadableKey(c.asideKey)), c.aside);
        }
        _engine.reset();
        _log->errors.clear();
    }
    // A later unreadable list keeps the earlier one beside it, and the same one read again is kept once.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("looksOwned", "[1]");
    StartGame();
    _engine.reset();
    PlayerPrefs::SetString("looksOwned", "[2]");
    StartGame();
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString(WalkerLooks::UnreadableKey("looksOwned", 1)), "[2]");
    EXPECT_EQ(PlayerPrefs::GetString(WalkerLooks::UnreadableKey("looksOwned", 2)), "[1]");
    EXPECT_FALSE(PlayerPrefs::HasKey(WalkerLooks::UnreadableKey("looksOwned", 3)));
}

// The shipped looks: each named in every language, with its portrait, and a hat on each bought one.
TEST_F(WalkerLooksTest, EveryShippedLookHasItsCaptionInEveryLanguageItsPortraitAndAHat) {
    StartGame();
    const auto& table = Hypercasual::Template::Localization::LocalizationSettings::Required().LocalizationList();
    const auto& looks = LooksSettings::Required().Looks().Entries();
    ASSERT_GE(looks.size(), 4u);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const auto& [name, look] = looks[i];
        SCOPED_TRACE(name);
        const auto* caption = table.Find(look.caption);
        ASSERT_NE(caption, nullptr) << look.caption;
        ASSERT_EQ(caption->Translations().size(), 5u);
        for (const std::string& text : caption->Translations()) EXPECT_FALSE(text.empty());
        EXPECT_NE(look.icon.Get(), nullptr);
        EXPECT_EQ(look.hat.Get() != nullptr, i > 0) << "the free look is bare-headed, the others wear a hat";
        if (i > 0) {
            EXPECT_GT(look.price, looks[i - 1].second.price) << "the screen lists them cheapest first";
        }
    }
}

TEST_F(WalkerLooksTest, LookListsThatCannotWorkAreDataErrorsNamingThePath) {
    struct Case {
        const char* name;
        const char* looks;
        const char* jsonPath;
        const char* mention;
    };
    const Case cases[] = {
        {"no look", "{}", "/looks", "the look list is empty"},
        {"a first look with a price", R"({"a": {"caption": "lookClassic", "price": 2}})", "/looks/a/price",
         "costs 0, not 2"},
        {"a negative price",
         R"({"a": {"caption": "lookClassic"}, "b": {"caption": "lookTomato", "price": -1}})", "/looks/b/price",
         "-1 is outside 0 to 100000"},
        {"no caption", R"({"a": {"caption": "lookClassic"}, "b": {"price": 3}})", "/looks/b/caption",
         "needs a caption"},
        {"a hat that is missing", R"({"a": {"caption": "lookClassic", "hat": "templates/looks/None.json"}})",
         "/looks/a/hat", "None.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAsset("HC_Settings/LooksSettings.json", std::string(R"({"looks": )") + c.looks + "}");
        _engine = std::make_unique<Platform::Engine>(Platform::EngineOptions{.assetsRoot = _assets});
        try {
            LooksSettings::Instance();
            ADD_FAILURE() << "expected a DataError";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(e.file().find("HC_Settings/LooksSettings.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.jsonPath(), c.jsonPath) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
        _engine.reset();
    }
}

}  // namespace
