#include "platform/services/AnalyticsSdk.h"

namespace Platform {

namespace {
int g_initializeCalls = 0;
}

void AnalyticsSdk::Initialize() {
    ++g_initializeCalls;
}
bool AnalyticsSdk::IsInitialized() {
    return g_initializeCalls > 0;
}
int AnalyticsSdk::InitializeCalls() {
    return g_initializeCalls;
}
void AnalyticsSdk::ResetForTests() {
    g_initializeCalls = 0;
}

}  // namespace Platform
