#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Platform {

/// The engine log: information lines go to standard output, errors to standard error, each line exactly the
/// text given. The current engine may hold a sink that takes the lines instead (tests, tools): given in
/// `EngineOptions::logSink` or installed with `SetSink`; it goes with its engine. With no engine running,
/// lines go to the standard streams.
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

    /// Installs a sink on the current engine and gives back its previous one; an empty sink restores the
    /// standard streams. Needs a running engine (a `FatalError` otherwise).
    static Sink SetSink(Sink sink);
};

}  // namespace Platform
