#include "platform/services/PlayerPrefs.h"

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/services/PreferencesStore.h"

namespace fs = std::filesystem;
using Platform::Engine;
using Platform::Log;
using Platform::PlayerPrefs;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("walkers-playerprefs-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::unique_ptr<Engine> NewEngine() {
        // The log sink belongs to an engine.
        return std::make_unique<Engine>(Platform::EngineOptions{
            .assetsRoot = _dir / "no-assets", .logSink = [this](Log::Level level, std::string_view line) {
                if (level == Log::Level::Error) _errors.emplace_back(line);
            }});
    }

    fs::path _dir;
    std::vector<std::string> _errors;
};

TEST_F(PlayerPrefsTest, CallsReachTheCurrentEnginesStoreWhichOutlivesIt) {
    auto first = NewEngine();
    PlayerPrefs::SetInt("level", 3);
    EXPECT_EQ(first->prefs().GetInt("level", 0), 3);
    {
        // A nested engine has a store of its own while it is current.
        auto nested = NewEngine();
        EXPECT_FALSE(PlayerPrefs::HasKey("level"));
        PlayerPrefs::SetInt("level", 9);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    first.reset();

    // As after a restart on a device: the next engine finds the values.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    auto second = NewEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    second.reset();
    PlayerPrefs::OpenInMemory();
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

// Values prepared before the game starts are there when it starts.
TEST_F(PlayerPrefsTest, WhatIsSetWithNoEngineGoesToTheNextEngine) {
    ASSERT_FALSE(Engine::HasCurrent());
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetString("savegame", "{\"_level\":2}");
    auto engine = NewEngine();
    EXPECT_EQ(PlayerPrefs::GetString("savegame"), "{\"_level\":2}");
    PlayerPrefs::SetInt("level", 2);
    engine.reset();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 2) << "handed back when the engine goes";
    EXPECT_TRUE(PlayerPrefs::Close());
}

// The order the game uses: open after the engine is made, close after it shut down, before it goes.
TEST_F(PlayerPrefsTest, TheStoreStaysOpenAfterItsEngineUntilClosed) {
    auto engine = NewEngine();
    PlayerPrefs::Open(_dir);
    PlayerPrefs::SetInt("level", 5);
    EXPECT_EQ(PlayerPrefs::FilePath(), _dir / "prefs.json");
    engine->Shutdown();
    EXPECT_TRUE(PlayerPrefs::Close());

    // A store the engine leaves behind still holds what a failed save left unsaved, and Close saves it.
    engine.reset();
    engine = NewEngine();
    PlayerPrefs::Open(_dir);
    const fs::path moved = _dir.string() + "-moved";
    fs::rename(_dir, moved);
    std::ofstream(_dir) << "in the way";
    PlayerPrefs::SetInt("level", 6);
    EXPECT_FALSE(PlayerPrefs::IsSaved());
    fs::remove(_dir);
    fs::rename(moved, _dir);
    engine.reset();
    EXPECT_FALSE(PlayerPrefs::IsSaved());
    EXPECT_TRUE(PlayerPrefs::Close());
    EXPECT_TRUE(PlayerPrefs::FilePath().empty());

    std::ifstream in(_dir / "prefs.json");
    EXPECT_EQ(nlohmann::json::parse(in)["ints"]["level"], 6);
    EXPECT_EQ(_errors.size(), 1u);
}

}  // namespace
