#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/InputState.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "support/QueuedInput.h"
#include "support/ServiceCallRecorder.h"

namespace Walkers::Test {

/// Captures the log lines of the engines given its `Sink()`; it must outlive them.
class LogCapture {
public:
    Platform::Log::Sink Sink();
    std::vector<std::string> info, errors;
    int Count(const std::string& line) const;
    /// All lines, information and errors, in the order logged.
    std::vector<std::string> all;
};

/// A copy of the authored game data in a temp folder (files can be replaced per test), an engine with the
/// game's types, in-memory preferences, captured logs, queued input and a recorder of its service calls.
/// Every engine starts as a new process would.
class GameFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    /// Replaces an authored file before the engine is started.
    void WriteAsset(const std::string& path, const std::string& content);
    /// Creates the engine and loads scene 0.
    void StartGame();
    /// Options for an engine over the assets copy whose log lines `_log` captures and whose service calls
    /// `_serviceCalls` records.
    Platform::EngineOptions Options() {
        return {.assetsRoot = _assets, .logSink = _log->Sink(), .serviceCalls = &_serviceCalls};
    }
    void Tick(int frames = 1);
    /// Keys go down together at the start of the next frame, which runs; then they go up in the frame after.
    void Press(std::initializer_list<Platform::KeyCode> keys);
    /// An empty folder for preferences on disk, removed after the test.
    const std::filesystem::path& DataDir();

protected:
    /// Runs in `StartGame` once the engine exists, before the first scene loads.
    virtual void EngineCreated() {}

    std::filesystem::path _assets;
    std::filesystem::path _dataDir;
    std::unique_ptr<LogCapture> _log;
    ServiceCallRecorder _serviceCalls;  // before the engine, which reports to it until it goes
    std::unique_ptr<Platform::Engine> _engine;
    QueuedInput _input;
};

}  // namespace Walkers::Test
