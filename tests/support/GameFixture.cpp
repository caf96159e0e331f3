/*
 * Gives each test its own game: a private copy of the assets, in-memory preferences and captured
 * logs, then an engine stepped by hand in frames of 1/60 s. Assets are replaced between SetUp and
 * StartGame; input queued afterwards takes effect in the next Tick.
 */
#include "support/GameFixture.h"

#include <fstream>
#include <random>

#include "GameTypes.h"
#include "platform/services/PlayerPrefs.h"

namespace Walkers::Test {

Platform::Log::Sink LogCapture::Sink() {
    return [this](Platform::Log::Level level, std::string_view line) {
        (level == Platform::Log::Level::Info ? info : errors).emplace_back(line);
        all.emplace_back(line);
    };
}

int LogCapture::Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : all) n += l == line ? 1 : 0;
    return n;
}

void GameFixture::SetUp() {
    std::random_device rd;
    _assets = std::filesystem::temp_directory_path() / ("walkers-assets-" + std::to_string(rd()));
    std::filesystem::copy(WALKERS_ASSETS_DIR, _assets, std::filesystem::copy_options::recursive);
    _log = std::make_unique<LogCapture>();
    Platform::PlayerPrefs::OpenInMemory();
    _serviceCalls.Clear();
}

void GameFixture::TearDown() {
    // The engine goes first, since its log sink points into _log and it reports to _serviceCalls.
    _engine.reset();
    Platform::PlayerPrefs::Close();
    _log.reset();
    // With an error code, a folder that can't be removed doesn't throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(_assets, ec);
    if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
}

const std::filesystem::path& GameFixture::DataDir() {
    if (_dataDir.empty()) {
        _dataDir = _assets.string() + "-data";
        std::filesystem::create_directories(_dataDir);
    }
    return _dataDir;
}

void GameFixture::WriteAsset(const std::string& path, const std::string& content) {
    std::filesystem::create_directories((_assets / path).parent_path());
    std::ofstream(_assets / path, std::ios::trunc) << content;
}

void GameFixture::StartGame() {
    // The new engine is built before the assignment frees an old one, so a test that starts twice
    // resets _engine in between.
    _engine = std::make_unique<Platform::Engine>(Options());
    Hypercasual::Template::RegisterGameTypes(_engine->types());
    _engine->SetInputSource(&_input);
    EngineCreated();
    _engine->LoadSceneNow(0);
}

void GameFixture::Tick(int frames) {
    for (int i = 0; i < frames; ++i) _engine->Frame(1.0f / 60.0f);
}

void GameFixture::Press(std::initializer_list<Platform::KeyCode> keys) {
    for (auto k : keys) _input.Down(k);
    Tick();
    for (auto k : keys) _input.Up(k);
    Tick();
}

}  // namespace Walkers::Test
