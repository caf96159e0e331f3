#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace Walkers::Test {

/// How a run of the `walkers` executable ended and what it wrote.
struct RunResult {
    int exitCode;
    std::string out;
    std::string err;
};

/// Runs the built executable in a shell with its output in files, inside a fresh folder of its own.
class ProcessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        _dir = std::filesystem::temp_directory_path() / ("walkers-app-" + std::to_string(rd()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    /// Writes a file in the run's folder and gives its path.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(_dir / name) << text;
        return (_dir / name).string();
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    /// Runs `before` (a `cd`, environment settings) then the game with `args`.
    RunResult RunGame(const std::string& before, const std::string& args) {
        const std::filesystem::path out = _dir / "stdout.txt", err = _dir / "stderr.txt";
        const std::string cmd =
            before + std::string(WALKERS_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        return {WEXITSTATUS(status), Read(out), Read(err)};
    }

    std::filesystem::path _dir;
};

}  // namespace Walkers::Test
