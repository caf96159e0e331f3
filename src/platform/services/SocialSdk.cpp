#include "platform/services/SocialSdk.h"

#include "platform/data/Json.h"
#include "platform/loop/Log.h"
#include "platform/services/SdkRecordFile.h"

namespace Platform {

namespace {
struct State {
    int startCalls = 0;
    int writeFailures = 0;
    std::string appId;
    SocialStartOptions options;
};

State& S() {
    static State state;
    return state;
}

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

void SocialSdk::Start() {
    ++S().startCalls;
    Record({{"event", "start"}});
}

void SocialSdk::Start(const std::string& appId, const SocialStartOptions& options) {
    State& s = S();
    ++s.startCalls;
    s.appId = appId;
    s.options = options;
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
    return S().startCalls > 0;
}
int SocialSdk::StartCalls() {
    return S().startCalls;
}
const std::string& SocialSdk::AppId() {
    return S().appId;
}
const SocialStartOptions& SocialSdk::Options() {
    return S().options;
}
int SocialSdk::WriteFailures() {
    return S().writeFailures;
}
void SocialSdk::ResetForTests() {
    S() = State{};
}

}  // namespace Platform
