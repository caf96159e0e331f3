// A whole level file, loaded as `walkers --level NAME` loads levels/NAME.json: whatever its bytes, the session
// plays it (start pressed, run pressed, a few seconds of walkers) or refuses it with a clear DataError at
// load; never a crash, and never an exception from a component's Awake or Start, which would mean the
// loader let through a level that cannot work.
#include <cstdint>

#include "level_run/GameLevel.h"
#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "support/FuzzSupport.h"
#include "support/GameAssets.h"
#include "ui/UILevelRoot.h"

namespace {

namespace Fuzz = Walkers::Fuzz;
using namespace Hypercasual::Template::GameplaySystem;

constexpr int kMostFrames = 150;

void Play(Platform::Engine& engine) {
    engine.LoadSceneNow(0);
    engine.Frame(1.0f / 60);
    GameLevel* level = GameLevel::Instance();
    if (!level || !level->GetLevel()) return;
    if (auto* root = Hypercasual::Template::UI::UILevelRoot::Of(level->GetLevel()); root && level->GetLevel()->LevelState() == LevelState::PreStarted)
        root->StartButtonPressed();
    engine.Frame(1.0f / 60);
    if (GameLevel* running = GameLevel::Instance(); running && running->StatusController()) running->StartRun();
    for (int frame = 0; frame < kMostFrames; ++frame) {
        engine.Frame(1.0f / 60);
        GameLevel* now = GameLevel::Instance();
        if (!now || !now->GetLevel() || now->GetLevel()->LevelState() == LevelState::End) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    Fuzz::GameAssets& game = Fuzz::GameAssets::Get();
    const char* const path = "levels/FuzzInput.json";
    Fuzz::WriteFile(game.root() / path, Fuzz::Bytes(data, size));
    Gameplay::SetLevelOverride(path);
    try {
        Play(game.engine());
    } catch (const Platform::DataError&) {
        // The expected answer to malformed data.
    }
    Gameplay::SetLevelOverride("");
    game.Reset();
    return 0;
}
