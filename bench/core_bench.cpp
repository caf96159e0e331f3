// Engine core costs: instantiating a wired template, and one frame over many idle components.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Bench.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Reflect.h"
#include "platform/data/Template.h"
#include "platform/data/TypeRegistry.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Transform.h"

namespace {

using namespace Platform;
using Bench::Median;

// A component with one authored reference to another object of its template.
class Linked : public Component {
public:
    PLATFORM_TYPE(Linked)
    Ref<Linked> next;
    int weight = 0;
    void Reflect(Fields& f) override { f("next", next)("weight", weight); }
};

class Idle : public Component {
public:
    PLATFORM_TYPE(Idle)

protected:
    void Update() override {}
};

// Root plus `count - 1` children, each with a Linked pointing at the next object (the last at the root).
std::string LinkedTemplate(int count) {
    std::string json =
        R"({"id": "o0", "name": "root", "components": [{"type": "Linked", "next": "#o1/Linked"}],
                          "children": [)";
    for (int i = 1; i < count; ++i) {
        if (i > 1) json += ",";
        json += R"({"id": "o)" + std::to_string(i) + R"(", "name": "node)" + std::to_string(i) +
                R"(", "position": [)" + std::to_string(i) +
                R"(, 0, 0], "components": [{"type": "Linked", "weight": )" + std::to_string(i) +
                R"(, "next": "#o)" + std::to_string((i + 1) % count) + R"(/Linked"}]})";
    }
    return json + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    std::string dir = (std::filesystem::temp_directory_path() / "walkers-core-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path assets = dir;
    constexpr int kObjects = 1000;
    std::filesystem::create_directories(assets / "templates");
    std::ofstream(assets / "templates" / "Linked.json") << LinkedTemplate(kObjects);

    bool ok = true;
    {
        Engine engine(EngineOptions{.assetsRoot = assets});
        engine.types().Register<Linked>();
        engine.types().Register<Idle>();
        Template* linked = engine.assets().Load<Template>("templates/Linked.json");

        // (1) Instantiation of 1,000 wired objects; the first runs warm up.
        GameObject* root = nullptr;
        bool checked = false, wired = true;
        const std::vector<double> runs = Bench::TimeRuns(
            5, Bench::Runs(50, 1), [&] { root = Instantiate(*linked); },
            [&] {
                if (!checked) {
                    // Check the wiring once so the figure is for a real instantiation.
                    auto* first = root->GetComponent<Linked>();
                    wired = first->next && first->next->next && engine.AllGameObjects().size() == kObjects;
                    checked = true;
                }
                DestroyImmediate(root);
                engine.Frame(1.0f / 60);
            });
        if (!wired) {
            std::fprintf(stderr, "template not wired as expected\n");
            return 1;
        }
        const double instantiateMs = Median(runs);
        const bool instantiateOk = instantiateMs <= 5.0;
        std::printf(
            "instantiate %d objects with resolved references: median %.3f ms over %zu runs (target <= 5 ms) "
            "%s\n",
            kObjects, instantiateMs, runs.size(), instantiateOk ? "ok" : "MISSED");
        ok = ok && (instantiateOk || Bench::ShortMode());  // a short run proves it runs, not its speed
    }
    {
        // (2) One frame over 10,000 active components with an empty Update (one object each).
        constexpr int kComponents = 10000;
        Engine engine(EngineOptions{.assetsRoot = assets});
        for (int i = 0; i < kComponents; ++i)
            GameObject::Create("idle" + std::to_string(i))->AddComponent<Idle>();
        const std::vector<double> frames =  // the warm-up frames start them
            Bench::TimeRuns(Bench::Runs(100), Bench::Runs(1000), [&] { engine.Frame(1.0f / 60); });
        const double frameMs = Median(frames);
        const double perComponentNs = frameMs * 1e6 / kComponents;
        const bool frameOk = frameMs <= 0.5 && perComponentNs <= 50.0;
        std::printf(
            "frame over %d idle components: median %.3f ms, %.1f ns a component over %zu frames "
            "(target <= 0.5 ms, 50 ns) %s\n",
            kComponents, frameMs, perComponentNs, frames.size(), frameOk ? "ok" : "MISSED");
        ok = ok && (frameOk || Bench::ShortMode());
    }
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
    return ok ? 0 : 1;
}
