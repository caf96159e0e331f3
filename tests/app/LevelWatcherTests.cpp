#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LevelWatcher.h"
#include "interactables/AInteractable.h"
#include "interactables/EnergyController.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/CameraMovement.h"
#include "level_run/LevelRunFixture.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "progression/Level.h"
#include "ui/UILevelRoot.h"

namespace {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

class LevelWatcherTest : public Walkers::Test::LevelRunFixture {
protected:
    void SetUp() override {
        LevelRunFixture::SetUp();
        PlayLevel("Level1");
        Hypercasual::Template::UI::UILevelRoot::Of(Level().GetLevel())->StartButtonPressed();
        Tick(3);
        _watcher = std::make_unique<Walkers::LevelWatcher>(*_engine);
        TickWatched(1);
    }
    // Frames as the game runs them with --watch: the watcher first, then the frame.
    void TickWatched(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The watcher is handed its time, so 60 frames are one second to it however fast the
            // test runs.
            _now += 1.0 / 60.0;
            _watcher->Tick(_now);
            Tick();
        }
    }
    // Saves a file as an editor would; its time moves on so that the save is seen whatever the clock's grain.
    void Save(const std::string& path, const std::string& text) {
        const fs::path file = _assets / path;
        // Taken before the write, which would stamp the file with the present. The first save sets
        // this time plus one second, the second save adds two seconds to whatever its file then
        // has, so a file's time moves on at each save.
        const auto before = fs::last_write_time(file);
        // The stream is a temporary, closed at the end of this statement, so no late flush can
        // change the time set next.
        std::ofstream(file, std::ios::trunc) << text;
        fs::last_write_time(file, before + std::chrono::seconds(++_saves));
    }
    Platform::Json Read(const std::string& path) const {
        return Platform::ReadJsonFile(_assets / path);
    }
    std::string ShownError() const {
        for (auto* go : _engine->AllGameObjects())
            if (go->name() == "WatchErrorText" && go->activeInHierarchy())
                return go->GetComponent<Platform::Text>()->text();
        return "";
    }
    int Placed() const {
        int n = 0;
        // A piece marked as destroyed may still be found under the placer, so it is counted as
        // none.
        for (auto* a : Level().Placer()->gameObject().GetComponentsInChildren<AInteractable>())
            n += a->gameObject().IsDestroyed() ? 0 : 1;
        return n;
    }

    std::unique_ptr<Walkers::LevelWatcher> _watcher;
    double _now = 0.0;
    int _saves = 0;
};

TEST_F(LevelWatcherTest, ItWatchesTheLevelFileAndEveryTemplateItIsBuiltFrom) {
    const auto watched = _watcher->Watched();
    ASSERT_FALSE(watched.empty());
    EXPECT_EQ(watched.front(), "levels/Level1.json");
    for (const char* path : {"templates/level_run/LevelBase.json", "templates/blocks/Floor.json",
                             "templates/blocks/Spawner.json", "templates/interactables/Finish.json",
                             "templates/LevelUI.json", "templates/ui/Hud.json"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(std::find(watched.begin(), watched.end(), path), watched.end());
    }
}

// A save rebuilds the level within the watcher's poll, keeping the camera and the pieces that still fit;
// a file saved half-written, or one that does not build, leaves the level as it was and shows why until a
// good save.
TEST_F(LevelWatcherTest, ASavedLevelIsRebuiltAndABrokenSaveLeavesTheLevelAsItWas) {
    ASSERT_TRUE(Level().Placer()->PlaceAt(InteractableType::Jumper, {0, 0, 5.2f}, 0));
    Platform::Transform& rig = Level().GetCameraMovement()->transform();
    // An offset from where the camera stands, so a rebuild that put the camera back at its start
    // would fail the position check below.
    const glm::vec3 panned = rig.position() + glm::vec3(0.5f, 0, 0.5f);
    rig.SetPosition(panned);
    const GameLevel* before = &Level();

    Platform::Json level = Read("levels/Level1.json");
    level["level"]["energyNum"] = 3;
    Save("levels/Level1.json", level.dump(2));
    // One whole poll interval in frames, and six more for the rebuild. An interval of half a
    // second would make 30 + 6 = 36 frames.
    TickWatched(static_cast<int>(Walkers::LevelWatcher::kPollSeconds * 60) + 6);
    EXPECT_EQ(_watcher->Reloads(), 1);
    EXPECT_EQ(_watcher->Error(), "");
    ASSERT_NE(&Level(), before);
    EXPECT_EQ(Level().EnergyNum(), 3);
    EXPECT_EQ(Level().GetLevel()->LevelState(), LevelState::Started) << "back in planning, no start screen";
    EXPECT_EQ(Placed(), 1);
    EXPECT_EQ(_watcher->PiecesKept(), 1);
    EXPECT_EQ(Level().GetEnergyController()->Energy(), 2) << "the kept jumper is paid for";
    EXPECT_EQ(Level().GetCameraMovement()->transform().position(), panned);

    const GameLevel* good = &Level();
    const struct {
        const char* name;
        std::string text;
        const char* mention;
    } broken[] = {
        {"half written", level.dump(2).substr(0, 200), "Level1.json"},
        {"an unknown block", [&] {
             Platform::Json bad = level;
             // The text is still valid JSON, so the mistake comes out in building and not in
             // parsing, and the error must point at the child that names the template.
             bad["children"][0]["template"] = "templates/blocks/Flor.json";
             return bad.dump(2);
         }(), "/children/0/template: no template at 'templates/blocks/Flor.json'"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        Save("levels/Level1.json", b.text);
        _watcher->Poll();
        TickWatched(2);
        EXPECT_EQ(&Level(), good);
        EXPECT_EQ(Placed(), 1);
        EXPECT_NE(_watcher->Error().find(b.mention), std::string::npos) << _watcher->Error();
        EXPECT_EQ(ShownError(), _watcher->Error());
        EXPECT_NE(std::find_if(_log->errors.begin(), _log->errors.end(),
                               [&](const std::string& line) {
                                   return line.find("Watch - the level stays as it was") != std::string::npos &&
                                          line.find(b.mention) != std::string::npos;
                               }),
                  _log->errors.end());
    }

    // A template the level is built from counts as the level: the mended level and a dimmer sun together.
    Save("levels/Level1.json", level.dump(2));
    Platform::Json base = Read("templates/level_run/LevelBase.json");
    base["children"][5]["components"][0]["intensity"] = 0.3;
    Save("templates/level_run/LevelBase.json", base.dump(2));
    _watcher->Poll();
    TickWatched(6);
    // One more than after the first save: neither broken save counted, and two files saved before
    // a single poll make one rebuild.
    EXPECT_EQ(_watcher->Reloads(), 2);
    EXPECT_EQ(_watcher->Error(), "");
    EXPECT_EQ(ShownError(), "");
    EXPECT_FLOAT_EQ(Level().gameObject().GetComponentInChildren<Platform::Light>()->intensity, 0.3f);
    EXPECT_EQ(Placed(), 1);
}

TEST_F(LevelWatcherTest, APieceWhoseFloorIsGoneOrOutOfThePaletteIsNotPutBack) {
    ASSERT_TRUE(Level().Placer()->PlaceAt(InteractableType::Jumper, {0, 0, 5.2f}, 0));
    const struct {
        const char* name;
        const char* patch;
    } cases[] = {
        {"floor moved away", R"({"children": {"0": {"position": [20, -0.25, 2]}}})"},
        {"kind out of the palette", R"({"level": {"interactableTypes": ["Box"]}})"},
        {"no energy for it", R"({"level": {"energyNum": 0}})"},
    };
    const Platform::Json original = Read("levels/Level1.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Json level = original;
        Platform::Json patch = Platform::Json::parse(c.patch);
        if (patch.contains("children")) {
            level["children"][0].update(patch["children"]["0"]);
            patch.erase("children");
        }
        level.merge_patch(patch);
        Save("levels/Level1.json", level.dump(2));
        _watcher->Poll();
        TickWatched(6);
        EXPECT_EQ(_watcher->Error(), "");
        EXPECT_EQ(Placed(), 0);
        EXPECT_EQ(_watcher->PiecesKept(), 0);
        EXPECT_EQ(_watcher->PiecesBefore(), 1);
        // Back to the level as shipped: the plan, untouched since, comes back with its jumper.
        Save("levels/Level1.json", original.dump(2));
        _watcher->Poll();
        TickWatched(6);
        ASSERT_EQ(Placed(), 1) << "the plan comes back once it fits again";
    }
}

// Saves quicker than a reload settles: every one rebuilds, the plan survives them all, and the last save is
// the level played. A save made while the level was loading, before the watcher first looked, is seen too.
TEST_F(LevelWatcherTest, QuickSavesKeepThePlanAndTheLastSaveWins) {
    ASSERT_TRUE(Level().Placer()->PlaceAt(InteractableType::Jumper, {0, 0, 5.2f}, 0));
    Platform::Json level = Read("levels/Level1.json");
    for (int i = 0; i < 60; ++i) {
        level["level"]["energyNum"] = 1 + i % 3;
        Save("levels/Level1.json", level.dump(2));
        _watcher->Poll();
        TickWatched(i % 3);  // some reloads come before the last one put its pieces back
    }
    TickWatched(6);
    EXPECT_EQ(_watcher->Reloads(), 60);
    EXPECT_EQ(Level().EnergyNum(), 3);
    EXPECT_EQ(Placed(), 1);
    EXPECT_EQ(_watcher->PiecesKept(), 1);

    level["level"]["energyNum"] = 2;
    Save("levels/Level1.json", level.dump(2));
    _watcher = std::make_unique<Walkers::LevelWatcher>(*_engine);
    TickWatched(6);
    EXPECT_EQ(_watcher->Reloads(), 1);
    EXPECT_EQ(Level().EnergyNum(), 2);
}

// Every read of a watched file has the first load's checks: whatever takes a file's place (a FIFO, a link to
// an endless device or out of the assets folder, a file too large) is refused at once, the level stays as it
// was, and the error shows until a good save.
TEST_F(LevelWatcherTest, AFileReplacedByAFifoADeviceOrALinkOutIsRefused) {
    ASSERT_TRUE(Level().Placer()->PlaceAt(InteractableType::Jumper, {0, 0, 5.2f}, 0));
    const fs::path outside = _assets.parent_path() / (_assets.filename().string() + "-outside.json");
    Platform::Json elsewhere = Read("levels/Level1.json");
    elsewhere["level"]["energyNum"] = 5;
    std::ofstream(outside) << elsewhere.dump(2);
    const std::string original = Read("levels/Level1.json").dump(2);
    const struct {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> plant;
        const char* mention;
    } cases[] = {
        {"a FIFO", "levels/Level1.json", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"a link to /dev/zero", "levels/Level1.json",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "leads outside the assets folder"},
        {"a link to a level outside", "levels/Level1.json",
         [&](const fs::path& f) { fs::create_symlink(outside, f); }, "leads outside the assets folder"},
        {"a template linked outside", "templates/blocks/Floor.json",
         [&](const fs::path& f) { fs::create_symlink(outside, f); }, "leads outside the assets folder"},
        {"a file too large", "levels/Level1.json",
         [](const fs::path& f) {
             std::ofstream(f) << "{}";
             fs::resize_file(f, Platform::AssetDatabase::kMaxJsonBytes + 1);  // sparse: costs no disk
         },
         "is larger than 16777216 bytes"},
    };
    const GameLevel* good = &Level();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = _assets / c.file;
        const std::string kept = Platform::ReadJsonFile(file).dump(2);
        fs::remove(file);
        c.plant(file);
        ::alarm(20);  // a read that waits on the FIFO ends the test instead of hanging it
        _watcher->Poll();
        TickWatched(2);
        ::alarm(0);
        EXPECT_EQ(&Level(), good);
        EXPECT_EQ(Level().EnergyNum(), 1);
        EXPECT_EQ(Placed(), 1);
        EXPECT_NE(_watcher->Error().find(c.mention), std::string::npos) << _watcher->Error();
        EXPECT_EQ(ShownError(), _watcher->Error());
        fs::remove(file);
        std::ofstream(file) << kept;
        _watcher->Poll();
        TickWatched(6);
        EXPECT_EQ(_watcher->Error(), "");
        good = &Level();
    }
    fs::remove(outside);
    EXPECT_EQ(Read("levels/Level1.json").dump(2), original);
}

}  // namespace
