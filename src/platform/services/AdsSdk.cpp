#include "platform/services/AdsSdk.h"

#include <cstdlib>

#include "platform/loop/Engine.h"
#include "platform/services/LocalAdsSystem.h"

namespace Platform {

namespace {
// Each engine has its own SDK, as each run of the game has.
struct State final : EngineSystem {
    // Last: made on first use, possibly from another system's hook, it must not shift those before it.
    int Order() const override { return 10000; }
    int initializeCalls = 0;
    bool initialized = false;
    std::optional<AdsSdk::Behaviour> behaviour;
};

State& S() {
    return Engine::Current().System<State>();
}
const State* Find() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<State>() : nullptr;
}
}  // namespace

void AdsSdk::Initialize(std::function<void()> onInitialized) {
    ++S().initializeCalls;
    Engine::Current().System<LocalAdsSystem>().Post([callback = std::move(onInitialized)] {
        S().initialized = true;
        if (callback) callback();
    });
}

bool AdsSdk::IsInitialized() {
    const State* s = Find();
    return s && s->initialized;
}

int AdsSdk::InitializeCalls() {
    const State* s = Find();
    return s ? s->initializeCalls : 0;
}

const AdsSdk::Behaviour& AdsSdk::behaviour() {
    State& s = S();
    if (!s.behaviour) {
        s.behaviour.emplace();
        const char* failure = std::getenv(kLoadFailureVariable);
        if (failure && *failure) s.behaviour->loadFailure = failure;
    }
    return *s.behaviour;
}

void AdsSdk::SetBehaviour(Behaviour behaviour) {
    S().behaviour = std::move(behaviour);
}

}  // namespace Platform
