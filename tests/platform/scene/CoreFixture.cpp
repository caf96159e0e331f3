/*
 * Gives each test its own temporary asset folder and an engine reading from it, along with helpers
 * to write assets, run frames, feed keys and count logged errors. SetUp makes the folder before
 * the engine, and TearDown removes them in the opposite order.
 */
#include "platform/scene/CoreFixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/data/AssetDatabase.h"

namespace CoreTest {

void CoreFixture::QueuedKeys::Poll(Platform::InputState& state) {
    // Changes are replayed in the order they were queued, then dropped so that none is delivered
    // twice.
    for (auto [key, down] : _queued) state.SetKey(key, down);
    _queued.clear();
}

void CoreFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "walkers-core-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _assets = pattern;
    RestartEngine();
}

void CoreFixture::TearDown() {
    _engine.reset();
    std::error_code ec;
    // The error code form doesn't throw if the folder can't be removed.
    std::filesystem::remove_all(_assets, ec);
}

void CoreFixture::RestartEngine() {
    // Dropped first so that two engines never exist together; assigning alone would build the new
    // one before destroying the old.
    _engine.reset();
    _engine = std::make_unique<Platform::Engine>(Platform::EngineOptions{
        .assetsRoot = _assets, .logSink = [this](Platform::Log::Level level, std::string_view line) {
            if (level == Platform::Log::Level::Error) _errors.emplace_back(line);
        }});
    _engine->SetInputSource(&_keys);
    RegisterTypes(_engine->types());
}

void CoreFixture::WriteAsset(const std::string& path, const std::string& text) {
    const std::filesystem::path file = _assets / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

Platform::Template& CoreFixture::WriteTemplate(const std::string& path, const std::string& json) {
    WriteAsset(path, json);
    Platform::Template* loaded = _engine->assets().Load<Platform::Template>(path);
    // Throws because ASSERT macros work only in functions that return void.
    if (!loaded) throw std::runtime_error("template not written: " + path);
    return *loaded;
}

void CoreFixture::Tick(int frames, float deltaTime) {
    for (int i = 0; i < frames; ++i) _engine->Frame(deltaTime);
}

int CoreFixture::ErrorsContaining(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences within a line.
    for (const auto& line : _errors) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace CoreTest
