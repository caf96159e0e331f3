/*
 * Rewrites authored JSON files, starts the game on a single level and steps it frame by frame for
 * the level tests. Patches come first: each reads a file from `_assets`, merges the change and
 * writes it back, and `PlayLevel` then makes the chosen level the only one listed and starts the
 * engine. After that `RunUntil` and `RunFor` turn seconds into frames at 60 a second.
 */
#include "level_run/LevelRunFixture.h"

#include <stdexcept>

#include <cmath>
#include <fstream>

#include "platform/data/Json.h"
#include "platform/input/Screen.h"
#include "platform/loop/Time.h"

namespace Walkers::Test {

using namespace Hypercasual::Template::GameplaySystem;

void LevelRunFixture::PlayLevel(const std::string& path) {
    PlayLevel(path, 0, 0);
}

void LevelRunFixture::PlayLevel(const std::string& path, int width, int height) {
    // Must come before the settings are overwritten below. On a second call the kept list is not
    // empty, so the one-level list is never taken for the shipped one.
    if (_shippedLevels.empty()) _shippedLevels = ShippedLevels();
    WriteAsset("HC_Settings/GameplaySettings.json",
               R"({"gameplayInitialLoading": 0, "levelInitialLoading": 0, "levelsRepeatableIndex": 0,
                   "levels": {"Fixture": "levels/)" +
                   path + R"(.json"}})");
    StartGame();
    // Unless both sizes are positive the resolution stays as the game started with it; the short
    // overload relies on this by passing zeros.
    if (width > 0 && height > 0) Platform::Screen::SetResolution(width, height);
    Tick();
}

std::vector<std::string> LevelRunFixture::ShippedLevels() const {
    if (!_shippedLevels.empty()) return _shippedLevels;
    return ShippedLevelsIn(_assets);
}

std::vector<std::string> LevelRunFixture::ShippedLevelsIn(const std::filesystem::path& assets) {
    const Platform::Json settings =
        Platform::Json::parse(std::ifstream(assets / "HC_Settings/GameplaySettings.json"));
    std::vector<std::string> out;
    for (const auto& entry : settings.at("levels").items()) {
        std::string file = entry.value().get<std::string>();
        // "levels/Level1.json" -> "Level1"
        file = file.substr(file.find('/') + 1);
        // Cuts the five characters of ".json". Only the first folder was removed above, so
        // "levels/fixtures/Walk.json" would give "fixtures/Walk".
        out.push_back(file.substr(0, file.size() - 5));
    }
    return out;
}

GameLevel& LevelRunFixture::Level() const {
    GameLevel* level = GameLevel::Instance();
    if (!level) throw std::runtime_error("no GameLevel");
    return *level;
}

std::vector<Character*> LevelRunFixture::Walkers() const {
    return Level().CharactersParent()->gameObject().GetComponentsInChildren<Character>();
}

// Frames are rounded up, so 0.01 s still ticks once. `done` is asked before each tick and once
// more after the last, which lets a condition met in the final frame count; with zero seconds it
// is asked once and nothing ticks.
bool LevelRunFixture::RunUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Tick();
    }
    return done();
}

Hypercasual::Template::GameplaySystem::Character& LevelRunFixture::StartWith(const std::string& fixture) {
    PlayLevel(fixture);
    Level().StartRun();
    if (!RunUntil([&] { return !Walkers().empty(); }, 2.0f)) throw std::runtime_error("no walker came out");
    return *Walkers().front();
}

void LevelRunFixture::RunFor(float seconds) {
    // Rounds to the nearest frame: 0.05 s is 3 ticks, and less than half a frame is none.
    Tick(static_cast<int>(std::lround(seconds * 60.0f)));
}

void LevelRunFixture::PatchAsset(const std::string& path, const std::string& jsonObject) {
    Platform::Json json = Platform::Json::parse(std::ifstream(_assets / path));
    // A merge patch goes into nested objects, replaces arrays whole and removes a member whose
    // patch value is null.
    json.merge_patch(Platform::Json::parse(jsonObject));
    WriteAsset(path, json.dump());
}

void LevelRunFixture::PatchLevelNode(const std::string& path, const std::string& id,
                                     const std::string& jsonObject) {
    const std::string file = "levels/" + path + ".json";
    Platform::Json json = Platform::Json::parse(std::ifstream(_assets / file));
    bool found = false;
    for (auto& child : json["children"]) {
        // A child without an id reads as "", so it is passed over for any real id. Every child
        // that matches is patched.
        if (child.value("id", "") == id) {
            child.merge_patch(Platform::Json::parse(jsonObject));
            found = true;
        }
    }
    // Thrown before anything is written, so a mistyped id fails the test instead of playing the
    // level unchanged.
    if (!found) throw std::runtime_error("no node " + id + " in " + file);
    WriteAsset(file, json.dump());
}

void LevelRunFixture::AddLevelNode(const std::string& path, const std::string& nodeJson) {
    const std::string file = "levels/" + path + ".json";
    Platform::Json json = Platform::Json::parse(std::ifstream(_assets / file));
    // Appended last, so the indices of the existing children stay as they were.
    json["children"].push_back(Platform::Json::parse(nodeJson));
    WriteAsset(file, json.dump());
}

// `path` is relative to the assets folder and includes its extension, unlike in `PatchLevelNode`,
// so a level file with root components can be patched too. Every root component of `type` receives
// the fields, and none found is an error.
void LevelRunFixture::PatchTemplateComponent(const std::string& path, const std::string& type,
                                             const std::string& jsonObject) {
    Platform::Json json = Platform::Json::parse(std::ifstream(_assets / path));
    bool found = false;
    for (auto& component : json["components"]) {
        if (component.value("type", "") == type) {
            component.merge_patch(Platform::Json::parse(jsonObject));
            found = true;
        }
    }
    if (!found) throw std::runtime_error("no " + type + " in " + path);
    WriteAsset(path, json.dump());
}

void LevelRunFixture::PatchWalker(const std::string& type, const std::string& jsonObject) {
    PatchTemplateComponent("templates/level_run/Walker.json", type, jsonObject);
}

float LevelRunFixture::Now() {
    return Platform::Time::GameTime();
}

}  // namespace Walkers::Test
