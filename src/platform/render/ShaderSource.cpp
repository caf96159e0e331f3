/*
 * Turns a shader file into source text for one dialect in a single pass over its lines: the first
 * is checked and swapped, include lines are replaced by file contents, and the rest are copied
 * with plain newlines. Every failure leaves as a `FatalError`.
 */
#include "platform/render/ShaderSource.h"

#include <fstream>
#include <sstream>

#include "platform/data/FatalError.h"

namespace Platform {

namespace {

constexpr const char* kDesktopVersion = "#version 330 core";

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FatalError("cannot read shader '" + file.string() + "'");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

const char* ShaderSource::VersionLine(ShaderDialect dialect) {
    return dialect == ShaderDialect::Es ? "#version 300 es" : kDesktopVersion;
}

std::string ShaderSource::Load(const std::filesystem::path& file, ShaderDialect dialect) {
    std::istringstream lines(ReadText(file));
    std::string line, out;
    bool first = true;
    while (std::getline(lines, line)) {
        // The file is read in binary mode, so a CRLF ending leaves a '\r' that would fail the
        // exact version comparison below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            if (line != kDesktopVersion)
                throw FatalError("shader '" + file.string() + "' must start with \"" + kDesktopVersion +
                                 "\"");
            out += VersionLine(dialect);
            out += '\n';
            first = false;
            continue;
        }
        const std::string directive = "#include \"";
        // The size test keeps a bare `#include "` from matching its own quote as the closing one,
        // which would underflow the length. `#include "noise.glsl"` has 21 characters, giving 21 -
        // 10 - 1 = 10 for the name.
        if (line.rfind(directive, 0) == 0 && line.size() > directive.size() && line.back() == '"') {
            const std::string name = line.substr(directive.size(), line.size() - directive.size() - 1);
            // Inserted as it stands, so include lines inside it are not expanded.
            out += ReadText(file.parent_path() / name);
            if (!out.empty() && out.back() != '\n') out += '\n';
            continue;
        }
        out += line;
        out += '\n';
    }
    if (first) throw FatalError("shader '" + file.string() + "' is empty");
    return out;
}

}  // namespace Platform
