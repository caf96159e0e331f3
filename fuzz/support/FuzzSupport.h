#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/loop/Log.h"

// Shared by the fuzz targets, which libFuzzer runs in one process for millions of inputs, and by their
// replays, which feed a committed corpus through the same entry point under ctest.
namespace Walkers::Fuzz {

/// A temporary folder of this process, made on first use and removed when the process ends normally.
const std::filesystem::path& ScratchDir();

/// Removes everything inside folder, keeping the folder.
void EmptyFolder(const std::filesystem::path& folder);

void WriteFile(const std::filesystem::path& file, std::string_view bytes);

/// The log would cost more than the code under test and bury the fuzzer's own output: a sink that drops
/// every line, for the engines the targets make.
Platform::Log::Sink QuietSink();
/// Makes a quiet engine current for targets that need no engine of their own.
void SilenceLog();

/// A property of the code under test failed: says which, then aborts so the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Walkers::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
