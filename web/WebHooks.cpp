// The page's view into the running game, for the browser test and the page shell: where UI elements and
// floor points are on the canvas, and the state the desktop's dump-state writes.
#include <cstdio>
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "PlayCommands.h"
#include "StateDump.h"
#include "interactables/AInteractableBlueprint.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/render/RenderSystem.h"

namespace {

std::string g_answer;

// Canvas fractions from the top left, so the page needs no device pixel ratio to use them.
nlohmann::json Fraction(const glm::vec2& pixels) {
    const float w = static_cast<float>(Platform::Screen::width());
    const float h = static_cast<float>(Platform::Screen::height());
    if (w <= 0.0f || h <= 0.0f) return nullptr;
    return {{"x", pixels.x / w}, {"y", 1.0f - pixels.y / h}};
}

}  // namespace

/// `element NAME`: the active UI element's centre; `floor X Z`: the floor at world X, Z; `finger X Z`: where a
/// finger goes so that the ghost it holds, which stands above it, is at the floor's X, Z; `time`: frames and
/// unscaled seconds played, and frames drawn; `state`: the game's state dump. Answers JSON (null where there is nothing to answer); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* walkers_web_probe(const char* query) {
    nlohmann::json answer = nullptr;
    try {
        const std::string q = query ? query : "";
        glm::vec2 at;
        if (q.rfind("element ", 0) == 0) {
            if (Walkers::ElementScreenCentre(q.substr(8), at)) answer = Fraction(at);
        } else if (q.rfind("floor ", 0) == 0 || q.rfind("finger ", 0) == 0) {
            const bool finger = q[1] == 'i';
            float x = 0.0f, z = 0.0f;
            if (std::sscanf(q.c_str() + (finger ? 7 : 6), "%f %f", &x, &z) == 2 && Walkers::FloorToScreen(x, z, at)) {
                if (finger) at.y -= Hypercasual::Template::GameplaySystem::AInteractableBlueprint::TouchLiftPixels();
                answer = Fraction(at);
            }
        } else if (q == "time") {
            answer = {{"frames", Platform::Time::FrameCount()}, {"unscaled", Platform::Time::UnscaledTime()}};
            if (Platform::Engine::HasCurrent()) {
                if (auto* render = Platform::Engine::Current().FindSystem<Platform::RenderSystem>())
                    answer["drawn"] = render->drawnFrames();
            }
        } else if (q == "state") {
            if (Platform::Engine::HasCurrent()) answer = Walkers::DumpState();
        }
    } catch (const std::exception& e) {
        answer = {{"error", e.what()}};
    }
    g_answer = answer.dump();
    return g_answer.c_str();
}
