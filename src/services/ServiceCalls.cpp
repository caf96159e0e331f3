/*
 * Keeps one process-wide list of calls, created on first use and shared by the methods here.
 */
#include "services/ServiceCalls.h"

#include <utility>

namespace Hypercasual::Template::Services {

namespace {
std::deque<std::string>& Calls() {
    static std::deque<std::string> calls;
    return calls;
}
}  // namespace

void ServiceCalls::Record(std::string call) {
    auto& calls = Calls();
    calls.push_back(std::move(call));
    // Trimmed after the push: call 257 drops call 1, leaving 256.
    if (calls.size() > kKept) calls.pop_front();
}

const std::deque<std::string>& ServiceCalls::All() {
    return Calls();
}

void ServiceCalls::Clear() {
    Calls().clear();
}

}  // namespace Hypercasual::Template::Services
