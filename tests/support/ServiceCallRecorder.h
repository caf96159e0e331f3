#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"
#include "platform/services/ServiceCallSink.h"

namespace Walkers::Test {

/// Keeps every service call an engine reports, oldest first.
class ServiceCallRecorder final : public Platform::ServiceCallSink {
public:
    void Called(std::string_view call) override { _calls.emplace_back(call); }
    const std::vector<std::string>& All() const { return _calls; }
    void Clear() { _calls.clear(); }
    /// The calls so far, leaving none.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(_calls);
        return taken;
    }

    /// The recorder the current engine reports to (for components, which see only the engine).
    static ServiceCallRecorder& Current() {
        auto* recorder = dynamic_cast<ServiceCallRecorder*>(Platform::Engine::Current().serviceCalls());
        if (!recorder) throw Platform::FatalError("the current engine records no service calls");
        return *recorder;
    }

private:
    std::vector<std::string> _calls;
};

}  // namespace Walkers::Test
