#include "core/Common.h"

#include "core/CommonSettings.h"
#include "core/Consent.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/SocialSdk.h"

namespace Hypercasual::Template {

using namespace Platform;

namespace {
// Whether this engine's first bootstrap has woken: each engine is one run of the game, so a level checker
// that plays every level in an engine of its own gets a bootstrap in each.
struct Bootstrapped final : EngineSystem {
    // Last: made on first use, possibly from another system's hook, it must not shift those before it.
    int Order() const override { return 10000; }
    bool done = false;
};
}  // namespace

void Common::Awake() {
    bool& done = Engine::Current().System<Bootstrapped>().done;
    if (done) {
        DestroyImmediate(&gameObject());
        return;
    }
    done = true;
    DontDestroyOnLoad(&gameObject());
    Log::Info("Common init");
    const CommonSettings& settings = CommonSettings::Required();
    // Nothing may reach an outside SDK before the player has said yes; Accept starts them later.
    if (!Consent::IsAccepted()) return;
    if (settings.UseGameAnalytics()) {
        Log::Info("Game Analytics init");
        AnalyticsSdk::Initialize();
    }
    if (settings.UseFacebook()) {
        Log::Info("FB init");
        SocialSdk::Start();
    }
}

void Common::Update() {
    if (!Input::GetKeyDown(KeyCode::R)) return;
    // A Shift that is merely held does not count: only one going down in this same frame.
    if (Input::GetKeyDown(KeyCode::LeftShift)) {
        RestartGame();
    } else {
        RestartScene();
    }
}

void Common::RestartScene() {
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void Common::RestartGame() {
    SceneManager::LoadScene(0);
}

}  // namespace Hypercasual::Template
