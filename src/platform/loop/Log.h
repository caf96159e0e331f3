#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Platform {

/// The engine log: information lines go to standard output, errors to standard error, each line exactly the
/// text given. A sink can be installed to capture lines (tests, tools); it replaces the standard streams.
class Log {
public:
    enum class Level { Info, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view line);
    static void Error(std::string_view line);

    template <class... Args>
    static void Info(fmt::format_string<Args...> pattern, Args&&... args) {
        Info(std::string_view(fmt::format(pattern, std::forward<Args>(args)...)));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> pattern, Args&&... args) {
        Error(std::string_view(fmt::format(pattern, std::forward<Args>(args)...)));
    }

    /// Installs a sink and gives back the previous one; an empty sink restores the standard streams.
    static Sink SetSink(Sink sink);
};

}  // namespace Platform
