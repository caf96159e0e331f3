/*
 * Passes each reported call to the current engine's sink, dropping it when either is absent.
 */
#include "platform/services/ServiceCallSink.h"

#include "platform/loop/Engine.h"

namespace Platform {

void ReportServiceCall(std::string_view call) {
    if (!Engine::HasCurrent()) return;
    if (ServiceCallSink* sink = Engine::Current().serviceCalls()) sink->Called(call);
}

}  // namespace Platform
