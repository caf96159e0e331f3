#pragma once

#include <filesystem>
#include <memory>

#include "platform/loop/Engine.h"

namespace Walkers::Fuzz {

/// A private copy of the authored data with an engine on it that knows the game's types; files of the
/// copy can be replaced per input. Made once per process.
class GameAssets {
public:
    static GameAssets& Get();

    const std::filesystem::path& root() const { return _root; }
    Platform::Engine& engine() { return *_engine; }
    /// Unloads every object and forgets every loaded asset, so the next input starts as the first did.
    void Reset();
    /// Unloads every object but keeps the loaded assets, for targets that never change a file: the next
    /// input starts as the first did, without reading the authored data again.
    void Unload();

private:
    GameAssets();
    std::filesystem::path _root;
    std::unique_ptr<Platform::Engine> _engine;
};

}  // namespace Walkers::Fuzz
