#include "platform/services/AdsSdk.h"

#include <cstdlib>

#include "platform/loop/Engine.h"
#include "platform/services/LocalAdsSystem.h"

namespace Platform {

namespace {
struct State {
    int initializeCalls = 0;
    bool initialized = false;
    std::optional<AdsSdk::Behaviour> behaviour;
};

State& S() {
    static State state;
    return state;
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
    return S().initialized;
}

int AdsSdk::InitializeCalls() {
    return S().initializeCalls;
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

void AdsSdk::ResetForTests() {
    S() = State{};
}

}  // namespace Platform
