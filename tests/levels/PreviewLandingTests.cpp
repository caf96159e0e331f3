// The placement preview tells the truth: for every shipped solution, each jumper and catapult it places
// is previewed landing where the first walker it launches lands in the run.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelPlay.h"
#include "interactables/AInteractable.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableThrower.h"
#include "level_run/Character.h"
#include "level_run/GameLevel.h"
#include "level_run/WalkerPaths.h"
#include "platform/physics/Rigidbody.h"
#include "platform/data/Json.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

// How far the run's landing may be from the preview's: the run is seen once a frame, and a frame may hold
// a physics step after the touch-down.
// Measured: at most 0.07 across and 0.03 up or down over the shipped solutions.
constexpr float kHorizontalTolerance = 0.12f;
constexpr float kVerticalTolerance = 0.05f;

struct Launcher {
    Platform::Ref<AInteractable> piece;
    InteractableType kind = InteractableType::None;
    glm::vec3 launch{0.0f};
    WalkerPaths::End previewEnd = WalkerPaths::End::None;
    glm::vec3 previewLanding{0.0f};
    bool entered = false;
    bool seen = false;
    WalkerPaths::End runEnd = WalkerPaths::End::None;
    glm::vec3 runLanding{0.0f};
};

struct Flying {
    Platform::Ref<Character> walker;
    bool wasFlying = false;
    int launcher = -1;
    // The flight is over; the walker is coming down the last bit onto the floor.
    bool settling = false;
    float lastVerticalSpeed = 0.0f;
};

glm::vec3 LaunchPoint(const AInteractable& a) {
    const Platform::Transform* point = nullptr;
    if (const auto* j = dynamic_cast<const InteractableJump*>(&a)) point = j->JumpPoint();
    if (const auto* t = dynamic_cast<const InteractableThrower*>(&a)) point = t->JumpPoint();
    return point ? point->position() : a.transform().position();
}

// Each placed jumper and catapult with the preview of it, the plan complete and the run not yet under way.
std::vector<Launcher> Previews(const GameLevel& level) {
    std::vector<Launcher> launchers;
    for (AInteractable* a : level.Placer()->gameObject().GetComponentsInChildren<AInteractable>()) {
        InteractableType kind = InteractableType::None;
        if (dynamic_cast<InteractableJump*>(a)) kind = InteractableType::Jumper;
        if (dynamic_cast<InteractableThrower*>(a)) kind = InteractableType::Thrower;
        if (kind == InteractableType::None) continue;
        WalkerPaths paths;
        paths.Build(level, a);
        WalkerPaths::Preview preview;
        const WalkerPaths::Entry entry = paths.EntryInto(*a);
        paths.PreviewOf(*a, kind, entry, preview);
        Launcher l;
        l.piece = a;
        l.kind = kind;
        l.launch = LaunchPoint(*a);
        l.previewEnd = preview.flight.end;
        l.previewLanding = preview.flight.landing;
        l.entered = entry.found;
        launchers.push_back(l);
    }
    return launchers;
}

// Follows every walker: a flight that starts on a launcher's jump point belongs to it, and where the first
// such flight ends (on the floor, or drowned) is that launcher's landing in the run.
void Watch(const GameLevel& level, std::vector<Launcher>& launchers, std::vector<Flying>& flying) {
    for (Character* c : level.gameObject().GetComponentsInChildren<Character>()) {
        auto it = std::find_if(flying.begin(), flying.end(), [c](const Flying& f) { return f.walker.Get() == c; });
        if (it == flying.end()) {
            flying.push_back({c, false, -1});
            it = flying.end() - 1;
        }
        const glm::vec3 at = c->transform().position();
        const bool inFlight = c->IsFreeFall() && c->IsActive();
        if (inFlight && !it->wasFlying) {
            it->launcher = -1;
            for (std::size_t i = 0; i < launchers.size(); ++i)
                if (glm::distance(at, launchers[i].launch) < 0.05f) it->launcher = static_cast<int>(i);
        }
        if (!inFlight && it->wasFlying && it->launcher >= 0) it->settling = true;
        // Landed where it stops coming down (the flight ends a little above the floor), or drowned.
        // Gravity only ever lowers the vertical speed: a rise is the floor's contact, the touch-down.
        const float vy = c->Body() ? c->Body()->velocity().y : 0.0f;
        const bool touched = vy > it->lastVerticalSpeed + 0.01f;
        if (it->settling && (!c->IsActive() || (!inFlight && touched))) {
            Launcher& l = launchers[it->launcher];
            if (!l.seen) {
                l.seen = true;
                l.runEnd = c->IsActive() ? WalkerPaths::End::Floor : WalkerPaths::End::Water;
                l.runLanding = at;
            }
            it->launcher = -1;
            it->settling = false;
        }
        it->wasFlying = inFlight;
        it->lastVerticalSpeed = vy;
    }
}

struct Listed {
    std::string name;  // "Level 3"
    std::string file;  // "levels/Level3.json"
};

void PrintTo(const Listed& level, std::ostream* out) {
    *out << level.file;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The listed levels whose solution places a jumper or a catapult: the others have nothing to compare.
std::vector<Listed> LevelsWithLaunchers() {
    const fs::path assets = WALKERS_ASSETS_DIR;
    std::vector<Listed> levels;
    const Platform::Json settings = Platform::ReadJsonFile(assets / "HC_Settings" / "GameplaySettings.json");
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it) {
        const std::string file = it.value().get<std::string>();
        const std::string solution = ReadText(Walkers::SolutionPath(assets, file));
        if (solution.find("place Jumper") != std::string::npos || solution.find("place Thrower") != std::string::npos)
            levels.push_back({it.key(), file});
    }
    return levels;
}

class PreviewLanding : public testing::TestWithParam<Listed> {};

TEST_P(PreviewLanding, MatchesTheRunForEveryLauncher) {
    const fs::path assets = WALKERS_ASSETS_DIR;
    const fs::path solutionPath = Walkers::SolutionPath(assets, GetParam().file);
    const std::string solution = ReadText(solutionPath);
    ASSERT_FALSE(solution.empty()) << solutionPath;
    Walkers::ScratchDir scratch("walkers-preview");
    Walkers::MakeSingleLevelAssets(assets, GetParam().name, GetParam().file, scratch.path());

    Walkers::LevelSession session(scratch.path(), 1, true, false);
    std::vector<Launcher> launchers;
    std::vector<Flying> flying;
    bool previewed = false;
    session.Play(solution, solutionPath.string(), [&](const Walkers::PlayTally& tally) {
        const GameLevel* level = GameLevel::Instance();
        if (!level || !tally.runStarted) return false;
        if (!previewed) {
            launchers = Previews(*level);
            previewed = true;
        }
        Watch(*level, launchers, flying);
        // Once every launcher has been used, the rest of the run changes nothing here.
        return std::all_of(launchers.begin(), launchers.end(), [](const Launcher& l) { return l.seen; });
    });

    ASSERT_TRUE(previewed) << "the run never started";
    ASSERT_FALSE(launchers.empty());
    for (const Launcher& l : launchers) {
        const glm::vec3 p = l.piece ? l.piece->transform().position() : l.launch;
        SCOPED_TRACE(testing::Message() << InteractableTypeName(l.kind) << " at " << p.x << ", " << p.z);
        EXPECT_TRUE(l.entered) << "no lane of the walkers reaches it";
        ASSERT_TRUE(l.seen) << "no walker flew from it";
        EXPECT_STREQ(WalkerPaths::EndName(l.previewEnd), WalkerPaths::EndName(l.runEnd));
        const glm::vec2 preview(l.previewLanding.x, l.previewLanding.z);
        const glm::vec2 run(l.runLanding.x, l.runLanding.z);
        EXPECT_LE(glm::distance(preview, run), kHorizontalTolerance)
            << "preview lands at " << l.previewLanding.x << ", " << l.previewLanding.y << ", " << l.previewLanding.z
            << "; the run at " << l.runLanding.x << ", " << l.runLanding.y << ", " << l.runLanding.z;
        if (l.runEnd == WalkerPaths::End::Floor) {
            EXPECT_NEAR(l.previewLanding.y, l.runLanding.y, kVerticalTolerance);
        }
    }
}

// One test a level, named by its file, so ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(Shipped, PreviewLanding, testing::ValuesIn(LevelsWithLaunchers()),
                         [](const testing::TestParamInfo<Listed>& info) {
                             return fs::path(info.param.file).stem().string();
                         });

}  // namespace
