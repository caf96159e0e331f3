/*
 * Shaders are loaded through ShaderSource and checked in two ways. One test writes the game's
 * shaders to a temporary folder in both dialects and runs glslangValidator on each result. The
 * other feeds small handmade files to the loader and compares the text it returns, including the
 * versions and paths it must refuse.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/data/FatalError.h"
#include "platform/render/ShaderSource.h"

namespace {

namespace fs = std::filesystem;
using Platform::ShaderDialect;
using Platform::ShaderSource;

// The status is 0 only when the validator ran and accepted the shader, and -1 if it couldn't be
// started.
struct Checked {
    int status;
    std::string output;
};

// glslangValidator picks the stage from the extension; the dialect comes from the #version line.
Checked Validate(const fs::path& file) {
    // Errors are folded into standard output, as popen reads only that stream.
    const std::string command = "glslangValidator " + file.string() + " 2>&1";
    Checked result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    // Waits for the process to end, so the output has to be read to its end first or a full pipe
    // could block the validator.
    result.status = pclose(pipe);
    return result;
}

// Every shader as the renderer loads it, for desktop GL and for phones' GLES, through the real compiler
// front end. Needs glslang-tools (scripts/install-deps.sh installs it).
TEST(ShaderTest, EveryShaderCompilesAsGlsl330AndAsGlslEs300) {
    ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0)
        << "glslangValidator is missing: run scripts/install-deps.sh";
    const fs::path folder = fs::path(WALKERS_ASSETS_DIR) / "shaders";
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path out = fs::temp_directory_path() / ("walkers-shaders-" + std::to_string(::getpid()));
    fs::create_directories(out);
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        // Other files, such as includes, aren't stages of their own and are compiled only as part
        // of the shaders that paste them in.
        if (ext != ".vert" && ext != ".frag") continue;
        for (ShaderDialect dialect : {ShaderDialect::Desktop, ShaderDialect::Es}) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name + (dialect == ShaderDialect::Es ? " as GLSL ES 3.00" : " as GLSL 3.30"));
            // The dialect goes in front of the name because the extension must stay last for the
            // validator.
            const fs::path file = out / ((dialect == ShaderDialect::Es ? "es-" : "gl-") + name);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before it is validated.
            std::ofstream(file) << ShaderSource::Load(entry.path(), dialect);
            const Checked c = Validate(file);
            EXPECT_EQ(c.status, 0) << c.output;
            ++checked;
        }
    }
    fs::remove_all(out);
    // Without this, a folder with no shaders in it would pass.
    EXPECT_GE(checked, 12);  // six programs, two stages, two dialects
}

TEST(ShaderTest, LoadingSwapsTheVersionLineAndPastesIncludes) {
    const fs::path dir = fs::temp_directory_path() / ("walkers-shader-source-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "common.glsl") << "float Twice(float x) { return 2.0 * x; }";
    // The version line ends in a carriage return and the include has no final newline. The
    // expected text shows the first gone and the line break after the include kept.
    std::ofstream(dir / "a.frag")
        << "#version 330 core\r\nprecision highp float;\n#include \"common.glsl\"\nvoid main() {}\n";
    std::ofstream(dir / "old.frag") << "#version 120\nvoid main() {}\n";
    const std::string es = ShaderSource::Load(dir / "a.frag", ShaderDialect::Es);
    EXPECT_EQ(es,
              "#version 300 es\nprecision highp float;\nfloat Twice(float x) { return 2.0 * x; }\nvoid "
              "main() {}\n");
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with the line.
    EXPECT_EQ(ShaderSource::Load(dir / "a.frag", ShaderDialect::Desktop).rfind("#version 330 core\n", 0), 0u);
    EXPECT_THROW(ShaderSource::Load(dir / "old.frag", ShaderDialect::Es), Platform::FatalError);
    EXPECT_THROW(ShaderSource::Load(dir / "missing.frag", ShaderDialect::Es), Platform::FatalError);
    fs::remove_all(dir);
}

}  // namespace
