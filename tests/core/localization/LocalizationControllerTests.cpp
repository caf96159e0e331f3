/*
 * Checks which text a localization id gives for a language, and which authored tables are refused
 * as they load. A lookup has two steps: the language picks a column, then the id and that column
 * pick the text. Most tests write a table into the assets, build an engine over it, and then
 * either ask the controller for texts or expect the settings to throw. A bad table ends in a
 * Platform::DataError with a path and a problem, while a failed lookup gives an empty string and
 * an error line. The last test writes no table and goes through the shipped one.
 */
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

// Start is a helper apart from SetUp because the tests bring different tables. The tests that
// expect a refusal do without it: they load the settings directly, so that the exception reaches
// their own try block.
class LocalizationTest : public GameFixture {
protected:
    /// An engine over `settings` as the authored table, with a controller in its scene.
    void Start(const std::string& settings) {
        // Written before the engine exists, so that the settings this engine loads are the ones
        // passed in.
        WriteAsset("HC_Settings/LocalizationSettings.json", settings);
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        Platform::GameObject::Create("Localization")->AddComponent<LocalizationController>();
        _controller = LocalizationController::Instance();
        // ASSERT_NE needs a function that returns void, so Start hands the controller over through
        // the member and not as a result.
        ASSERT_NE(_controller, nullptr);
    }

    // Set by Start alone, so it stays null in the tests that load the settings without a
    // controller.
    LocalizationController* _controller = nullptr;
};

// Columns: 0 English (the fallback), 1 Russian with Ukrainian and Belarusian, 2 Spanish and again Ukrainian.
constexpr const char* kTable = R"({
  "languages": [{"languages": ["English"]}, {"languages": ["Russian", "Ukrainian", 3]}, {"languages": [34, 38]}],
  "localizationList": {
    "hello": {"English": "Hello", "Russian": "Привет", "Spanish": "Hola"},
    "Hello": {"Spanish": "Mayúscula", "English": "Capital", "Russian": "Заглавная"},
    "blank": {"English": "", "Russian": "", "Spanish": ""}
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
    // One controller serves all the cases and only the device language changes, so a language
    // remembered from the first lookup would fail at "ru_RU". "be" reaches column 1 only through
    // the number 3 in the table, which shows that numbers and names work side by side.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Platform::Application::SetDeviceLanguage(c.locale);
        EXPECT_EQ(_controller->GetTranslation("hello"), c.expected);
    }
    // Falling back to column 0 is not a missing text: "de", "" and "xx" log no error.
    EXPECT_TRUE(_log->errors.empty());
}

TEST_F(LocalizationTest, AnExplicitLanguageWinsOverTheDevice) {
    Start(kTable);
    Platform::Application::SetDeviceLanguage("de");
    // No column of kTable lists German, yet GetLanguage still reports it: the fallback to column 0
    // is made when the text is looked up, not when the language is decided.
    EXPECT_EQ(_controller->GetLanguage(), SystemLanguage::German);
    EXPECT_EQ(_controller->GetLanguage(SystemLanguage::Russian), SystemLanguage::Russian);
    EXPECT_EQ(_controller->GetTranslation("hello", SystemLanguage::Russian), "Привет");
    EXPECT_EQ(_controller->GetTranslation("hello", SystemLanguage::Unknown), "Hello");
}

TEST_F(LocalizationTest, WithNoColumnsEveryLookupReadsColumnZeroWhichHoldsNoText) {
    // An entry without texts is accepted here because there is no column it could miss. The lookup
    // then settles on index 0, which lies outside the empty list of texts, so it logs the id and
    // the index and returns an empty string.
    Start(R"({"languages": [], "localizationList": {"hello": {}}})");
    for (const char* locale : {"en", "ru", "es"}) {
        SCOPED_TRACE(locale);
        Platform::Application::SetDeviceLanguage(locale);
        // The comparison below takes the whole log, so without this the second locale would find
        // two lines.
        _log->errors.clear();
        EXPECT_EQ(_controller->GetTranslation("hello"), "");
        EXPECT_EQ(_log->errors, std::vector<std::string>{"No localization index (id---index) - hello --- 0"});
    }
}

// An absent id and an empty text both come back as "", and only the log tells them apart: "blank"
// exists with an empty Russian text and logs nothing. "HELLO" counts as absent although "hello"
// and "Hello" are both in the table.
TEST_F(LocalizationTest, MissingTextsGiveEmptyStringsAndOneErrorLineEach) {
    Start(kTable);
    const struct {
        const char* id;
        SystemLanguage language;
        const char* error;  // null: no error
    } cases[] = {
        {"nope", SystemLanguage::English, "No localization id - nope"},
        {"HELLO", SystemLanguage::English, "No localization id - HELLO"},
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

// Texts are keyed by the language that names each column (its first), so a table that cannot give every
// column a text, or gives one to no column, is refused when it loads, naming where.
TEST_F(LocalizationTest, ATableThatMissesOrMisnamesALanguageIsRefusedNamingWhere) {
    const char* const columns = R"("languages": [{"languages": ["English"]}, {"languages": ["Russian", "Ukrainian"]}])";
    const struct {
        const char* name;
        std::string list;
        // Points at the entry when a text is missing, and at the key when the key or its value is
        // wrong. The positional form lacks both texts too, but the error names its key, so a wrong
        // key is reported ahead of a gap.
        const char* path;
        const char* problem;
    } cases[] = {
        {"a language left out", R"({"hi": {"English": "Hi"}})", "/localizationList/hi", "no text in Russian"},
        {"a language of no column", R"({"hi": {"English": "Hi", "Russian": "Привет", "German": "Hallo"}})",
         "/localizationList/hi/German", "'German' names no column; the languages are English, Russian"},
        {"not a language", R"({"hi": {"English": "Hi", "Russian": "Привет", "english": "hi"}})",
         "/localizationList/hi/english", "'english' names no column; the languages are English, Russian"},
        {"a language a column serves but is not named by",
         R"({"hi": {"English": "Hi", "Ukrainian": "Привіт", "Russian": "Привет"}})", "/localizationList/hi/Ukrainian",
         "Ukrainian reads the Russian texts: write this one under \"Russian\""},
        {"the old positional form", R"({"hi": {"translations": ["Hi", "Привет"]}})",
         "/localizationList/hi/translations",
         "texts in column order are not read: key each by its column's language, as {\"English\": \"...\", "
         "\"Russian\": \"...\"}"},
        {"a text that is no string", R"({"hi": {"English": "Hi", "Russian": 7}})", "/localizationList/hi/Russian",
         "expected a string, found an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAsset("HC_Settings/LocalizationSettings.json",
                   std::string("{") + columns + R"(, "localizationList": )" + c.list + "}");
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        try {
            LocalizationSettings::Instance();
            // A non-fatal failure, so the remaining cases still run when one table loads against
            // expectation.
            ADD_FAILURE() << "loaded";
        } catch (const Platform::DataError& e) {
            EXPECT_NE(e.file().find("HC_Settings/LocalizationSettings.json"), std::string::npos) << e.file();
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_EQ(e.problem(), c.problem);
        }
        // The next case writes its table and builds its engine with none left alive from this one.
        _engine.reset();
    }
}

// Only the first language of a column has to be unique, as it is the key of the column's texts.
// kTable lists Ukrainian in columns 1 and 2 and still loads, while two columns that both begin
// with Russian are refused, with the path pointing at the later one.
TEST_F(LocalizationTest, ColumnsMustBeNamedOnceEach) {
    const struct {
        const char* languages;
        const char* path;
        const char* problem;
    } cases[] = {
        {R"([{"languages": ["English"]}, {"languages": []}])", "/languages/1/languages",
         "a column serves at least one language; the first names its texts"},
        {R"([{"languages": ["English"]}, {"languages": ["Russian"]}, {"languages": ["Russian", "Ukrainian"]}])",
         "/languages/2/languages/0", "column 2 is named Russian as column 1 is; each column's first language names it"},
        {R"([{"languages": ["Englisch"]}])", "/languages/0/languages/0",
         "unknown value 'Englisch'; the names allowed are Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, "
         "Chinese, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, "
         "Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, "
         "Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, "
         "Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The list of texts is empty, so the columns alone can cause the refusal.
        WriteAsset("HC_Settings/LocalizationSettings.json",
                   std::string(R"({"languages": )") + c.languages + R"(, "localizationList": {}})");
        _engine = std::make_unique<Platform::Engine>(Options());
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        try {
            LocalizationSettings::Instance();
            ADD_FAILURE() << "loaded";
        } catch (const Platform::DataError& e) {
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_EQ(e.problem(), c.problem);
        }
        _engine.reset();
    }
}

TEST_F(LocalizationTest, IdsDifferingInCaseAreDifferentIds) {
    Start(kTable);
    EXPECT_EQ(_controller->GetTranslation("hello", SystemLanguage::English), "Hello");
    // The table writes the Spanish text of "Hello" first, so getting "Capital" also shows that
    // texts are matched by their language key and not by the order they are written in.
    EXPECT_EQ(_controller->GetTranslation("Hello", SystemLanguage::English), "Capital");
}

// The shipped table: every id the game asks for, in every column, short enough for a phone.
TEST_F(LocalizationTest, TheShippedTableHoldsEveryIdInEveryLanguage) {
    _engine = std::make_unique<Platform::Engine>(Options());
    Hypercasual::Template::RegisterGameTypes(_engine->types());
    const LocalizationSettings& settings = LocalizationSettings::Required();
    // The loop below indexes columns 0 to 4, so the count has to hold before it runs.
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
    // Kept by hand: an id that is missing from this list goes unchecked.
    for (const char* id :
         {"level", "planning", "start", "fail", "complete", "rateUsText", "rateUsRate", "rateUsSkip",
          "blueprintPlace", "blueprintRotate", "kek", "adviceJumper", "adviceRedirector", "adviceThrower",
          "adviceBox", "adviceHammer", "adviceEnergy", "looksTitle", "lookOwned", "lookWorn", "lookBuy",
          "lookNotEnough", "looksBack"}) {
        SCOPED_TRACE(id);
        const LocalizationParams* params = settings.LocalizationList().Find(id);
        ASSERT_NE(params, nullptr);
        ASSERT_EQ(params->Translations().size(), 5u);
        for (const std::string& text : params->Translations()) {
            EXPECT_FALSE(text.empty());
            // Two lines of a phone screen; counted in code points, not bytes.
            std::size_t codePoints = 0;
            // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, which the
            // mask turns into 0x80. Skipping them leaves one count per character: "Привет" is 12
            // bytes but counts as 6.
            for (unsigned char ch : text) codePoints += (ch & 0xC0) != 0x80 ? 1 : 0;
            EXPECT_LE(codePoints, 60u) << text;
        }
    }
}

}  // namespace
