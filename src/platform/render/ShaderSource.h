#pragma once

#include <filesystem>
#include <string>

namespace Platform {

/// Which GLSL a context takes: desktop OpenGL 3.3 core, or OpenGL ES 3.0 (phones, browsers).
enum class ShaderDialect { Desktop, Es };

/// Shader files are written once, in the subset that both dialects share, and start with
/// "#version 330 core". Loading swaps that line for the dialect's own and replaces each line
/// `#include "name"` by the file of that name beside it (one level deep).
class ShaderSource {
public:
    /// The text of `file` for `dialect`; a missing file or a file not starting with the version line is a
    /// `FatalError` naming it.
    static std::string Load(const std::filesystem::path& file, ShaderDialect dialect);
    /// The version line of the dialect.
    static const char* VersionLine(ShaderDialect dialect);
};

}  // namespace Platform
