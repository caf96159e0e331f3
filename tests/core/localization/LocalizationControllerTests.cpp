#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "core/localization/LocalizationController.h"
#include "core/localization/LocalizationSettings.h"
#include "platform/services/Application.h"
#include "support/GameFixture.h"

using namespace Hypercasual::Template::Localization;
using Walkers::Test::GameFixture;

namespace {

class LocalizationTest : public GameFixture {
protected:
    /// An engine over `settings` as the authored table, with a controller in its scene.
    void Start(const std::string& settings) {
        WriteAsset("HC_Settings/LocalizationSettings.json", settings);
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        Platform::GameObject::Create("Localization")->AddComponent<LocalizationController>();
        _controller = LocalizationController::Instance();
        ASSERT_NE(_controller, nullptr);
    }

    LocalizationController* _controller = nullptr;
};

// Columns: 0 English (the fallback), 1 Russian with Ukrainian and Belarusian, 2 Spanish and again Ukrainian.
constexpr const char* kTable = R"({
  "languages": [{"languages": [10]}, {"languages": [30, 38, 3]}, {"languages": [34, 38]}],
  "localizationList": {
    "hello": {"translations": ["Hello", "Привет", "Hola"]},
    "Hello": {"translations": ["Capital", "Заглавная", "Mayúscula"]},
    "short": {"translations": ["One", "Два"]},
    "blank": {"translations": ["", "", ""]}
  }
})";

TEST_F(LocalizationTest, DeviceLanguagePicksTheFirstColumnThatListsIt) {
    Start(kTable);
    const struct {
        const char* locale;
        const char* expected;
    } cases[] = {
        {"en", "Hello"},  {"ru_RU", "Привет"}, {"uk", "Привет"},  // listed in 1 and 2: the first wins
        {"be", "Привет"}, {"es-ES", "Hola"},   {"de", "Hello"},   // unlisted: column 0
        {"", "Hello"},    {"xx", "Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Platform::Application::SetDeviceLanguage(c.locale);
        EXPECT_EQ(_controller->GetTranslation("hello"), c.expected);
    }
    EXPECT_TRUE(_log->errors.empty());
}

TEST_F(LocalizationTest, AnExplicitLanguageWinsOverTheDevice) {
    Start(kTable);
    Platform::Application::SetDeviceLanguage("de");
    EXPECT_EQ(_controller->GetLanguage(), SystemLanguage::German);
    EXPECT_EQ(_controller->GetLanguage(SystemLanguage::Russian), SystemLanguage::Russian);
    EXPECT_EQ(_controller->GetTranslation("hello", SystemLanguage::Russian), "Привет");
    EXPECT_EQ(_controller->GetTranslation("hello", SystemLanguage::Unknown), "Hello");
}

TEST_F(LocalizationTest, WithNoColumnsEveryLookupReadsColumnZero) {
    Start(R"({"languages": [], "localizationList": {"hello": {"translations": ["Hello", "Привет"]}}})");
    for (const char* locale : {"en", "ru", "es"}) {
        SCOPED_TRACE(locale);
        Platform::Application::SetDeviceLanguage(locale);
        EXPECT_EQ(_controller->GetTranslation("hello"), "Hello");
    }
}

TEST_F(LocalizationTest, MissingTextsGiveEmptyStringsAndOneErrorLineEach) {
    Start(kTable);
    const struct {
        const char* id;
        SystemLanguage language;
        const char* error;  // null: no error
    } cases[] = {
        {"nope", SystemLanguage::English, "No localization id - nope"},
        {"HELLO", SystemLanguage::English, "No localization id - HELLO"},
        // Two texts, asked for column 2: no fallback to column 0.
        {"short", SystemLanguage::Spanish, "No localization index (id---index) - short --- 2"},
        {"blank", SystemLanguage::Russian, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        _log->errors.clear();
        EXPECT_EQ(_controller->GetTranslation(c.id, c.language), "");
        if (c.error) {
            EXPECT_EQ(_log->errors, std::vector<std::string>{c.error});
        } else {
            EXPECT_TRUE(_log->errors.empty());
        }
    }
}

TEST_F(LocalizationTest, IdsDifferingInCaseAreDifferentIds) {
    Start(kTable);
    EXPECT_EQ(_controller->GetTranslation("hello", SystemLanguage::English), "Hello");
    EXPECT_EQ(_controller->GetTranslation("Hello", SystemLanguage::English), "Capital");
}

// The shipped table: every id the game asks for, in every column, short enough for a phone.
TEST_F(LocalizationTest, TheShippedTableHoldsEveryIdInEveryLanguage) {
    _engine = std::make_unique<Platform::Engine>(Options());
    Hypercasual::Template::RegisterGameTypes(_engine->types());
    const LocalizationSettings& settings = LocalizationSettings::Required();
    ASSERT_EQ(settings.Languages().size(), 5u);
    const struct {
        SystemLanguage language;
        std::size_t column;
    } columns[] = {{SystemLanguage::English, 0},
                   {SystemLanguage::Russian, 1},
                   {SystemLanguage::Spanish, 2},
                   {SystemLanguage::German, 3},
                   {SystemLanguage::French, 4}};
    for (const auto& c : columns) {
        const auto& served = settings.Languages()[c.column].Languages();
        EXPECT_NE(std::find(served.begin(), served.end(), c.language), served.end()) << c.column;
    }
    for (const char* id :
         {"level", "planning", "start", "fail", "complete", "rateUsText", "rateUsRate", "rateUsSkip",
          "blueprintPlace", "blueprintRotate", "kek", "adviceJumper", "adviceRedirector", "adviceThrower",
          "adviceBox", "adviceHammer", "adviceEnergy"}) {
        SCOPED_TRACE(id);
        const LocalizationParams* params = settings.LocalizationList().Find(id);
        ASSERT_NE(params, nullptr);
        ASSERT_EQ(params->Translations().size(), 5u);
        for (const std::string& text : params->Translations()) {
            EXPECT_FALSE(text.empty());
            // Two lines of a phone screen; counted in code points, not bytes.
            std::size_t codePoints = 0;
            for (unsigned char ch : text) codePoints += (ch & 0xC0) != 0x80 ? 1 : 0;
            EXPECT_LE(codePoints, 60u) << text;
        }
    }
}

}  // namespace
