/*
 * Runs a test scene once for each combination of locale variables and --lang, and reads the chosen
 * language from the translation line it logs: Кек for Russian, Kek for English.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ProcessFixture.h"

// Where the game takes the device language from: --lang, else the environment's locale.
namespace {

class DeviceLanguageTest : public Walkers::Test::ProcessFixture {};

TEST_F(DeviceLanguageTest, TheCommandLineWinsThenLcAllThenLcMessagesThenLang) {
    // Rows that set two sources give them different languages, so the winner shows. LC_ALL=C.UTF-8
    // still hides LANG=ru_RU.UTF-8, which gives Kek, the same as with nothing set.
    const struct {
        const char* environment;
        const char* lang;  // --lang, or empty
        const char* expected;
    } cases[] = {
        {"LANG=ru_RU.UTF-8", "", "Кек"},
        {"LANG=ru_RU.UTF-8", "en", "Kek"},
        {"LANG=en_US.UTF-8", "ru", "Кек"},
        {"LC_ALL=ru_RU.UTF-8 LANG=en_US.UTF-8", "", "Кек"},
        {"LC_ALL=en_US.UTF-8 LANG=ru_RU.UTF-8", "", "Kek"},
        {"LC_MESSAGES=ru_RU LANG=en_US", "", "Кек"},
        {"LC_ALL=C.UTF-8 LANG=ru_RU.UTF-8", "", "Kek"},  // the C locale names no language
        {"", "", "Kek"},
    };
    const std::string script = Write("script.txt", "wait 2\nquit\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " --lang " + c.lang);
        const std::string args = std::string("--headless --scene TemplateTest --assets " WALKERS_ASSETS_DIR) +
                                 " --data-dir " + (_dir / "data").string() + " --script " + script +
                                 (*c.lang ? std::string(" --lang ") + c.lang : "");
        // Clears the locale of the machine running the tests, which could otherwise decide the
        // rows that set little or nothing.
        const auto r = RunGame(
            std::string("env -u LC_ALL -u LC_MESSAGES -u LANG -u LANGUAGE ") + c.environment + " ", args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("Translation for kek (Current): ") + c.expected + "\n"),
                  std::string::npos)
            << r.out;
    }
}

}  // namespace
