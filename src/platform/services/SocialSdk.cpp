/*
 * Keeps the start count, latest identifier and options per engine, and appends a record of each
 * start to a file. Both starts change the state first and then record, so a failed write raises
 * the failure count but the SDK still reads as started. Queries go through a read-only path that
 * does not create the state.
 */
#include "platform/services/SocialSdk.h"

#include "platform/data/Json.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/services/SdkRecordFile.h"

namespace Platform {

namespace {
// Each engine has its own SDK, as each run of the game has.
struct State final : EngineSystem {
    // Last: made on first use, possibly from another system's hook, it must not shift those before it.
    int Order() const override { return 10000; }
    int startCalls = 0;
    int writeFailures = 0;
    std::string appId;
    SocialStartOptions options;
};

State& S() {
    return Engine::Current().System<State>();
}
// Falls back to a shared default state, so the getters can return references even with no engine
// or before the first start.
const State& Read() {
    static const State none;
    const State* s = Engine::HasCurrent() ? Engine::Current().FindSystem<State>() : nullptr;
    return s ? *s : none;
}

// Having no data folder counts as success in Append, so it adds no write failure.
void Record(Json record) {
    Json line = {{"time", SdkRecordFile::Timestamp()}};
    line.update(record);
    std::string error;
    if (!SdkRecordFile::Append("social.jsonl", line, error)) {
        ++S().writeFailures;
        Log::Error("Social: start not recorded: {}", error);
    }
}
}  // namespace

// Leaves the identifier and options of an earlier start in place.
void SocialSdk::Start() {
    ++S().startCalls;
    Record({{"event", "start"}});
}

void SocialSdk::Start(const std::string& appId, const SocialStartOptions& options) {
    State& s = S();
    ++s.startCalls;
    s.appId = appId;
    s.options = options;
    // Like the token, the auth response is reduced to its presence: "given" or null.
    Record({{"event", "start"},
            {"appId", appId},
            {"options",
             {{"clientToken", !options.clientToken.empty()},
              {"cookie", options.cookie},
              {"logging", options.logging},
              {"status", options.status},
              {"pageMarkup", options.pageMarkup},
              {"frictionlessRequests", options.frictionlessRequests},
              {"authResponse", options.authResponse.empty() ? Json(nullptr) : Json("given")},
              {"locale", options.locale}}}});
}

bool SocialSdk::IsStarted() {
    return Read().startCalls > 0;
}
int SocialSdk::StartCalls() {
    return Read().startCalls;
}
const std::string& SocialSdk::AppId() {
    return Read().appId;
}
const SocialStartOptions& SocialSdk::Options() {
    return Read().options;
}
int SocialSdk::WriteFailures() {
    return Read().writeFailures;
}

}  // namespace Platform
