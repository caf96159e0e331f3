#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Authored order: the tips go by the level list's order.
using json = nlohmann::ordered_json;

json ReadAsset(const std::string& path) {
    std::ifstream in(std::string(WALKERS_ASSETS_DIR) + "/" + path);
    return json::parse(in);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(std::string(WALKERS_ASSETS_DIR) + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a shipped level holds, as far as its tip can speak of it.
struct LevelContent {
    std::vector<std::string> palette;
    std::vector<std::string> placedBySolution;  // the kinds its reference solution places
    int spawners = 1;
    int breakableWalls = 0;
};

LevelContent Read(const std::string& file) {
    LevelContent c;
    const json level = ReadAsset(file);
    for (const auto& kind : level["level"]["interactableTypes"]) c.palette.push_back(kind.get<std::string>());
    if (auto it = level["level"].find("charactersSpawners"); it != level["level"].end())
        c.spawners += static_cast<int>(it->size());
    for (const auto& child : level["children"])
        if (child.value("template", "") == "templates/blocks/BreakableWall.json") ++c.breakableWalls;
    const std::string name = file.substr(file.find('/') + 1);
    std::istringstream solution(ReadText("levels/solutions/" + name.substr(0, name.size() - 5) + ".txt"));
    for (std::string line; std::getline(solution, line);) {
        std::istringstream words(line);
        std::string command, kind;
        if (words >> command >> kind && command == "place") c.placedBySolution.push_back(kind);
    }
    return c;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Every level's tip says what that level asks: the tool it names is the one its solution needs, the walls
// or spawn points it speaks of are there, in all five languages.
TEST(LevelTipsTest, EveryTipSaysWhatItsLevelAsks) {
    struct Needs {
        const char* placed = nullptr;  // the solution places this kind
        int spawners = 1;              // at least
        bool breakableWall = false;
    };
    const std::map<std::string, Needs> needs = {
        {"adviceJumper", {"Jumper"}},          {"adviceRedirector", {"Redirector"}},
        {"adviceThrower", {"Thrower"}},        {"adviceBox", {"Box"}},
        {"adviceHammer", {"Hammer", 1, true}}, {"adviceEnergy", {}},
        {"adviceSpawners", {nullptr, 2}},      {"adviceBoxWater", {"Box"}},
        {"adviceThrowerAim", {"Thrower"}},     {"adviceJumperHigh", {"Jumper"}},
        {"adviceStars", {}},                   {"adviceMerge", {nullptr, 2}},
        {"adviceHammerShare", {"Hammer", 2, true}}, {"adviceRoute", {}},
    };
    const json settings = ReadAsset("HC_Settings/UISettings.json");
    ASSERT_EQ(settings["advicesAlgorithm"], "IndexEqualLevel") << "the tips below are read by level index";
    const json advices = settings["advices"];
    const json levels = ReadAsset("HC_Settings/GameplaySettings.json")["levels"];
    const json texts = ReadAsset("HC_Settings/LocalizationSettings.json")["localizationList"];
    std::size_t index = 0;
    for (const auto& [name, file] : levels.items()) {
        SCOPED_TRACE(name);
        ASSERT_LT(index, advices.size());
        const std::string tip = advices[index++]["adviceText"];
        if (tip.empty()) continue;
        SCOPED_TRACE(tip);
        const auto need = needs.find(tip);
        ASSERT_NE(need, needs.end()) << "a tip this test does not know: say what its level must hold";
        const LevelContent level = Read(file.get<std::string>());
        if (need->second.placed) {
            EXPECT_TRUE(Has(level.palette, need->second.placed));
            EXPECT_TRUE(Has(level.placedBySolution, need->second.placed)) << "the tip's tool is not what it takes";
        }
        EXPECT_GE(level.spawners, need->second.spawners);
        if (need->second.breakableWall) {
            EXPECT_GT(level.breakableWalls, 0);
        }
        ASSERT_TRUE(texts.contains(tip));
        for (const char* language : {"English", "Russian", "Spanish", "German", "French"})
            EXPECT_FALSE(texts[tip].value(language, "").empty()) << language;
        // Walls to get over or through are cracked ones; a tip that speaks of walls needs one there.
        std::string english = texts[tip].value("English", "");
        std::transform(english.begin(), english.end(), english.begin(), ::tolower);
        if (english.find("wall") != std::string::npos) {
            EXPECT_GT(level.breakableWalls, 0) << english;
        }
    }
}

}  // namespace
