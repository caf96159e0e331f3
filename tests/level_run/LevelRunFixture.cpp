#include "level_run/LevelRunFixture.h"

#include <cmath>
#include <fstream>

#include "platform/data/Json.h"
#include "platform/loop/Time.h"

namespace Walkers::Test {

using namespace Hypercasual::Template::GameplaySystem;

void LevelRunFixture::PlayLevel(const std::string& path) {
    WriteAsset("HC_Settings/GameplaySettings.json",
               R"({"gameplayInitialLoading": 0, "levelInitialLoading": 0, "levelsRepeatableIndex": 0,
                   "levels": {"Fixture": "levels/)" +
                   path + R"(.json"}})");
    StartGame();
    Tick();
}

GameLevel& LevelRunFixture::Level() const {
    GameLevel* level = GameLevel::Instance();
    if (!level) throw std::runtime_error("no GameLevel");
    return *level;
}

std::vector<Character*> LevelRunFixture::Walkers() const {
    return Level().CharactersParent()->gameObject().GetComponentsInChildren<Character>();
}

bool LevelRunFixture::RunUntil(const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.0f));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Tick();
    }
    return done();
}

void LevelRunFixture::RunFor(float seconds) {
    Tick(static_cast<int>(std::lround(seconds * 60.0f)));
}

void LevelRunFixture::PatchGameSettings(const std::string& jsonObject) {
    Platform::Json settings = Platform::Json::parse(std::ifstream(_assets / "HC_Settings/GameSettings.json"));
    settings.merge_patch(Platform::Json::parse(jsonObject));
    WriteAsset("HC_Settings/GameSettings.json", settings.dump());
}

}  // namespace Walkers::Test
