/*
 * Both entry points funnel into one writer, which hands the line to the current engine's sink if
 * one is set and otherwise prints it to a standard stream.
 */
#include "platform/loop/Log.h"

#include <cstdio>

#include "platform/loop/Engine.h"
#include "platform/data/FatalError.h"

namespace Platform {

namespace {
void Write(Log::Level level, std::string_view line) {
    if (Engine::HasCurrent()) {
        if (const Log::Sink& sink = Engine::Current().logSink()) {
            sink(level, line);
            return;
        }
    }
    std::FILE* out = level == Log::Level::Info ? stdout : stderr;
    // Written by length, since a string_view need not end in a null character.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Lines must survive a crash or a kill right after them.
    std::fflush(out);
}
}  // namespace

void Log::Info(std::string_view line) {
    Write(Level::Info, line);
}
void Log::Error(std::string_view line) {
    Write(Level::Error, line);
}

Log::Sink Log::SetSink(Sink sink) {
    if (!Engine::HasCurrent())
        throw FatalError("Log::SetSink: the sink belongs to an engine, and none is running");
    return Engine::Current().SetLogSink(std::move(sink));
}

}  // namespace Platform
