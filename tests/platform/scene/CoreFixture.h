#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/Template.h"
#include "platform/data/TypeRegistry.h"
#include "platform/input/InputState.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/scene/Transform.h"

namespace CoreTest {

/// An engine over an empty temp assets folder that the test fills, with the engine's log captured and a key
/// source whose changes land at the next frame's poll. Subclasses register their component types in
/// `RegisterTypes`.
class CoreFixture : public ::testing::Test {
protected:
    /// Key changes queued between frames, applied when the next frame polls its input.
    class QueuedKeys final : public Platform::InputSource {
    public:
        void Set(Platform::KeyCode key, bool down) { _queued.emplace_back(key, down); }
        void Poll(Platform::InputState& state) override;

    private:
        std::vector<std::pair<Platform::KeyCode, bool>> _queued;
    };

    void SetUp() override;
    void TearDown() override;
    virtual void RegisterTypes(Platform::TypeRegistry& types) {}

    /// Replaces the engine with a fresh one over the same assets (for settings read at creation).
    void RestartEngine();
    Platform::Engine& engine() { return *_engine; }

    /// Writes a file under the assets root, making folders as needed.
    void WriteAsset(const std::string& path, const std::string& text);
    /// Writes a template file and loads it.
    Platform::Template& WriteTemplate(const std::string& path, const std::string& json);
    void Tick(int frames = 1, float deltaTime = 1.0f / 60.0f);
    /// Logged error lines containing `text`.
    int ErrorsContaining(const std::string& text) const;

    std::filesystem::path _assets;
    std::vector<std::string> _errors;
    QueuedKeys _keys;

private:
    std::unique_ptr<Platform::Engine> _engine;
};

}  // namespace CoreTest
