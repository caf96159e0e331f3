#include "support/GameAssets.h"

#include <cstdio>
#include <cstdlib>

#include "GameTypes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/services/PlayerPrefs.h"
#include "support/FuzzSupport.h"

#ifndef WALKERS_ASSETS_DIR
#error "WALKERS_ASSETS_DIR names the authored data to copy"
#endif

namespace Walkers::Fuzz {

namespace fs = std::filesystem;

GameAssets& GameAssets::Get() {
    // Never destroyed: at exit the engine's object registry may already be gone, and the assets an input
    // left loaded would unregister from it.
    static GameAssets* assets = new GameAssets;
    return *assets;
}

GameAssets::GameAssets() : _root(ScratchDir() / "assets") {
    // What a load would refuse (a FIFO, a device, a link out) stops the run with its reason, never with an
    // exception no one catches.
    try {
        Platform::AssetDatabase::CopyFolder(WALKERS_ASSETS_DIR, _root);
    } catch (const Platform::DataError& e) {
        // The authored data, not the code under test, is at fault: an ordinary error, and the scratch folder
        // goes with the normal exit.
        std::fprintf(stderr, "fuzz: cannot copy the assets: %s\n", e.what());
        std::exit(1);
    }
    Platform::PlayerPrefs::OpenInMemory();
    _engine = std::make_unique<Platform::Engine>(
        Platform::EngineOptions{.assetsRoot = _root, .logSink = QuietSink()});
    Hypercasual::Template::RegisterGameTypes(_engine->types());
}

void GameAssets::Reset() {
    Unload();
    _engine->assets().Clear();
}

void GameAssets::Unload() {
    _engine->Shutdown();
    // Keys, buttons and fingers an input left down would still be down for the next one.
    Platform::InputState& input = _engine->mutableInput();
    const Platform::ScreenMetrics screen = input.screen();
    input = Platform::InputState{};
    input.SetScreen(screen);
    Platform::PlayerPrefs::OpenInMemory();
}

}  // namespace Walkers::Fuzz
