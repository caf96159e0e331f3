#include "platform/services/SocialSdk.h"

namespace Platform {

namespace {
int g_startCalls = 0;
std::string g_appId;
}  // namespace

void SocialSdk::Start() {
    ++g_startCalls;
}
void SocialSdk::Start(const std::string& appId) {
    ++g_startCalls;
    g_appId = appId;
}
bool SocialSdk::IsStarted() {
    return g_startCalls > 0;
}
int SocialSdk::StartCalls() {
    return g_startCalls;
}
const std::string& SocialSdk::AppId() {
    return g_appId;
}
void SocialSdk::ResetForTests() {
    g_startCalls = 0;
    g_appId.clear();
}

}  // namespace Platform
