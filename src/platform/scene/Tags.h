#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// The current engine's tags (`Engine::tags()`, read from its project settings). While none are authored,
/// and with no engine running, every tag is accepted.
class Tags {
public:
    static bool IsDefined(std::string_view tag);
    /// Replaces the current engine's list (tools, tests); "Untagged" is always defined. Needs a running
    /// engine.
    static void Set(std::vector<std::string> tags);
};

}  // namespace Platform
