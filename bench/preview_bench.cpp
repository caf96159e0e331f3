// What the placement preview costs: for every jumper, catapult and redirector of the shipped solutions, the
// work of one frame while its ghost is dragged (the walkers' entry, the flight or the lane after the turn,
// the dots moved) and of a frame in which the plan changed (the spawners' lanes traced again too).
//
//   preview <level> <kind>: <us> us a dragged frame, <us> us when the plan changed (median of <n>)
//   preview worst: <us> us a dragged frame, <us> us when the plan changed; <pct> % of a 60 Hz frame

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "LevelPlay.h"
#include "interactables/AInteractable.h"
#include "interactables/InteractableJump.h"
#include "interactables/InteractablePlacer.h"
#include "interactables/InteractableRedirector.h"
#include "interactables/InteractableThrower.h"
#include "level_run/GameLevel.h"
#include "level_run/PlacementPreview.h"
#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/loop/Random.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/scene/GameObject.h"
#include "progression/Gameplay.h"
#include "support/Bench.h"

namespace {

using namespace Hypercasual::Template::GameplaySystem;
using Hypercasual::Template::GameplaySystem::Gameplay;

constexpr float kFrame = 1.0f / 60.0f;

struct Figures {
    double dragged = 0.0;
    double rebuilt = 0.0;
};

InteractableType KindOf(const AInteractable* a) {
    if (dynamic_cast<const InteractableJump*>(a)) return InteractableType::Jumper;
    if (dynamic_cast<const InteractableThrower*>(a)) return InteractableType::Thrower;
    if (dynamic_cast<const InteractableRedirector*>(a)) return InteractableType::Redirector;
    return InteractableType::None;
}

// Places the solution's pieces in the level `file`, then times the preview of each that has one.
void Measure(const std::string& name, const std::string& file, Figures& worst) {
    std::ifstream in(Walkers::SolutionPath(WALKERS_ASSETS_DIR, file));
    Platform::Random::InitState(1);
    Platform::PlayerPrefs::OpenInMemory();
    {
        Platform::Engine engine(
            {.assetsRoot = WALKERS_ASSETS_DIR, .logSink = [](Platform::Log::Level, std::string_view) {}});
        Hypercasual::Template::RegisterGameTypes(engine.types());
        Gameplay::SetLevelOverride(file);
        engine.LoadSceneNow(0);
        engine.Frame(kFrame);
        GameLevel* level = GameLevel::Instance();
        InteractablePlacer* placer = level->Placer();
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string command, kind;
            float x = 0.0f, z = 0.0f, yaw = 0.0f;
            if (!(words >> command >> kind >> x >> z) || command != "place") continue;
            words >> yaw;
            if (const auto type = InteractableTypeFromName(kind)) placer->PlaceAt(*type, {x, 0.0f, z}, yaw);
            engine.Frame(kFrame);
        }
        PlacementPreview* preview = level->gameObject().GetComponentInChildren<PlacementPreview>();
        for (AInteractable* piece : placer->gameObject().GetComponentsInChildren<AInteractable>()) {
            const InteractableType kind = KindOf(piece);
            if (!preview || kind == InteractableType::None) continue;
            const int runs = Bench::Runs(200, 5);
            const std::vector<double> dragged =
                Bench::TimeRuns(3, runs, [&] { preview->Show(*piece, kind, piece, false); });
            const std::vector<double> rebuilt =
                Bench::TimeRuns(3, runs, [&] { preview->Show(*piece, kind, piece, true); });
            const double d = 1000.0 * Bench::Median(dragged);
            const double r = 1000.0 * Bench::Median(rebuilt);
            std::printf("preview %s %s: %.1f us a dragged frame, %.1f us when the plan changed (median of %d)\n",
                        name.c_str(), std::string(InteractableTypeName(kind)).c_str(), d, r, runs);
            worst.dragged = std::max(worst.dragged, d);
            worst.rebuilt = std::max(worst.rebuilt, r);
        }
        engine.Shutdown();
    }
    Platform::PlayerPrefs::Close();
    Gameplay::SetLevelOverride("");
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    const Platform::Json settings =
        Platform::ReadJsonFile(std::string(WALKERS_ASSETS_DIR) + "/HC_Settings/GameplaySettings.json");
    Figures worst;
    for (auto it = settings["levels"].begin(); it != settings["levels"].end(); ++it)
        Measure(it.key(), it.value().get<std::string>(), worst);
    std::printf("preview worst: %.1f us a dragged frame, %.1f us when the plan changed; %.1f %% of a 60 Hz frame\n",
                worst.dragged, worst.rebuilt, 100.0 * worst.rebuilt / (1e6 * kFrame));
    return 0;
}
