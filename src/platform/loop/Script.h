#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/data/FatalError.h"

namespace Platform {

/// A malformed script: names the file, the line and the problem. The script's own bytes are shown as
/// `ShowBytes` writes them, so an error never sends the terminal a control sequence.
class ScriptError : public FatalError {
public:
    explicit ScriptError(std::string_view message);
};

/// Text safe to print on a terminal: control characters (C0, DEL and C1) and bytes that are not UTF-8 are
/// written as "\xhh" (ESC as "\x1b"); everything else is left as it is.
std::string ShowBytes(std::string_view text);

/// Drives a run without a person: one command a line, `#` starts a comment. The commands between two
/// waits take effect together at the start of the next frame that runs, before any component sees it.
/// Built in: wait N, wait-time S, key-down/key-up/key-press KEY, mouse-move X Y, mouse-down/mouse-up [B],
/// quit. Other facilities add their commands with `AddCommand` / `AddInputCommand` before `Load`.
class Script final : public InputSource {
public:
    using Args = std::vector<std::string>;
    /// Gives an error text for malformed arguments, or an empty string.
    using Validator = std::function<std::string(const Args&)>;

    Script();

    /// A command that acts when reached (between frames): dump-state, screenshot.
    void AddCommand(const std::string& name, Validator validate, std::function<void(const Args&)> run);
    /// A command that changes the input of the next frame that runs.
    void AddInputCommand(const std::string& name, Validator validate,
                         std::function<void(const Args&, InputState&)> apply);

    /// For an input command while it applies: a change for the frame after the one being polled (how
    /// key-press lets go of its key).
    void ApplyNextFrame(std::function<void(InputState&)> change) { _nextFrame.push_back(std::move(change)); }

    /// A script file larger than this is refused: 1 MiB is thousands of times the longest real one.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;

    /// For commands that play over frames of their own (a player's moves): while `busy` holds, `Prepare`
    /// runs frames and no further command, so the next command (a dump-state, quit, the end of the script)
    /// comes after what they did. Asked before every command, and after each one that ran.
    void WaitWhile(std::function<bool()> busy) { _busy = std::move(busy); }

    /// Parses and checks every line; a malformed line is a `ScriptError` naming it. A file that is not a
    /// regular file (a FIFO, a device) or is larger than `kMaxScriptBytes` is refused before it is read.
    void Load(const std::filesystem::path& file);
    void LoadText(const std::string& text, const std::string& sourceName);

    enum class Step { RunFrame, Stop };
    /// Runs commands up to the next wait; tells whether a frame should run now or the run should stop
    /// (end of the script or `quit`, after a last frame for input still queued).
    Step Prepare();

    /// Applies this frame's queued input (called by the engine at the start of the frame).
    void Poll(InputState& state) override;

    /// Parses whole-number arguments for validators.
    static bool IsInteger(const std::string& text);
    static bool IsNumber(const std::string& text);
    /// The value of text that `IsNumber` accepted (tiny values too, which std::stof refuses).
    static float ToFloat(const std::string& text);

private:
    struct CommandDef {
        Validator validate;
        std::function<void(const Args&)> run;
        std::function<void(const Args&, InputState&)> apply;
    };
    struct Line {
        int number;
        std::string command;
        Args args;
    };

    std::map<std::string, CommandDef> _commands;
    std::vector<Line> _lines;
    std::string _source;
    std::size_t _next = 0;
    int _framesToRun = 0;
    double _waitUntil = -1.0;
    std::vector<std::function<void(InputState&)>> _queued;
    std::vector<std::function<void(InputState&)>> _nextFrame;  // key-press releases
    std::function<bool()> _busy;
};

}  // namespace Platform
