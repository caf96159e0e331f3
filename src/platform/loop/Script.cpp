/*
 * Turns a text script into timed input and actions for a run. Commands are registered by name, and
 * loading looks up and validates each line against them, so registration has to come first.
 * Between frames, Prepare walks the parsed lines: it runs action commands at once, queues input
 * changes and stops at a wait. Poll then empties the queue into the input state, after the
 * releases left by key presses of the poll before.
 */
#include "platform/loop/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "platform/data/RegularFile.h"
#include "platform/data/Utf8.h"
#include "platform/compat/FromChars.h"
#include "platform/input/KeyCode.h"
#include "platform/loop/Time.h"

namespace Platform {

// Escaping here lets each throw site join raw script text into its message.
ScriptError::ScriptError(std::string_view message) : FatalError(ShowBytes(message)) {}

std::string ShowBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto escape = [&](std::string_view bytes) {
        for (const char c : bytes) out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        // A length of 0 means no valid sequence starts here; one byte is escaped and the scan
        // tries again at the next.
        if (length == 0) {
            escape(text.substr(i, 1));
            ++i;
            continue;
        }
        const bool c0 = byte < 0x20 || byte == 0x7f;
        // C1 controls are U+0080 to U+009F, encoded as c2 80 to c2 9f. U+0085 is c2 85 and gets
        // escaped; U+00A9 is c2 a9 and passes.
        const bool c1 = length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0;
        if (c0 || c1) {
            escape(text.substr(i, length));
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

namespace {
std::string ExpectCount(const Script::Args& a, std::size_t min, std::size_t max, const char* usage) {
    if (a.size() < min || a.size() > max) return std::string("expected: ") + usage;
    return {};
}

std::string ValidateKey(const Script::Args& a, const char* usage) {
    if (auto e = ExpectCount(a, 1, 1, usage); !e.empty()) return e;
    // A name that parses to KeyCode::None is refused as well, so the commands can dereference the
    // parsed key unchecked.
    if (!ParseKeyCode(a[0]) || *ParseKeyCode(a[0]) == KeyCode::None) return "unknown key '" + a[0] + "'";
    return {};
}

std::string ValidateButton(const Script::Args& a, const char* usage) {
    if (auto e = ExpectCount(a, 0, 1, usage); !e.empty()) return e;
    if (!a.empty() && a[0] != "0" && a[0] != "1" && a[0] != "2") return "mouse button must be 0, 1 or 2";
    return {};
}

// Relies on ValidateButton having passed the text, so std::stoi sees just 0, 1 or 2; no argument
// means button 0.
int Button(const Script::Args& a) {
    return a.empty() ? 0 : std::stoi(a[0]);
}

// Only for text IsNumber accepted; unlike std::stof it takes tiny values ("1e-40") too.
double Number(const std::string& text) {
    double value = 0;
    Platform::FromChars(text.data(), text.data() + text.size(), value);
    return value;
}
}  // namespace

// The whole text must be used up: "12x" stops at the x and fails, as do an empty text and a value
// outside int. That is what makes a later std::stoi on accepted text unable to throw.
bool Script::IsInteger(const std::string& text) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool Script::IsNumber(const std::string& text) {
    double value = 0;
    // Finiteness is tested as a float because the values end up as floats: one that fits a double
    // but not a float is refused.
    auto [ptr, ec] = Platform::FromChars(text.data(), text.data() + text.size(), value);
    // "nan" and "inf" parse, but a wait that never ends or a mouse at NaN is a broken script.
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(static_cast<float>(value));
}

float Script::ToFloat(const std::string& text) {
    return static_cast<float>(Number(text));
}

Script::Script() {
    // These three have neither run nor apply, since Prepare handles them by name. The order of the
    // tests matters: std::stoi is reached after IsInteger has accepted the text.
    _commands["wait"] = CommandDef{[](const Args& a) -> std::string {
                                       if (a.size() != 1 || !IsInteger(a[0]) || std::stoi(a[0]) < 0)
                                           return "expected: wait N (frames, N >= 0)";
                                       return {};
                                   },
                                   nullptr, nullptr};
    _commands["wait-time"] = CommandDef{[](const Args& a) -> std::string {
                                            if (a.size() != 1 || !IsNumber(a[0]) || Number(a[0]) < 0)
                                                return "expected: wait-time S (seconds >= 0)";
                                            return {};
                                        },
                                        nullptr, nullptr};
    _commands["quit"] =
        CommandDef{[](const Args& a) { return ExpectCount(a, 0, 0, "quit"); }, nullptr, nullptr};

    AddInputCommand(
        "key-down", [](const Args& a) { return ValidateKey(a, "key-down KEY"); },
        [](const Args& a, InputState& s) { s.SetKey(*ParseKeyCode(a[0]), true); });
    AddInputCommand(
        "key-up", [](const Args& a) { return ValidateKey(a, "key-up KEY"); },
        [](const Args& a, InputState& s) { s.SetKey(*ParseKeyCode(a[0]), false); });
    AddInputCommand(
        "key-press", [](const Args& a) { return ValidateKey(a, "key-press KEY"); },
        [this](const Args& a, InputState& s) {
            const KeyCode key = *ParseKeyCode(a[0]);
            s.SetKey(key, true);
            // The press lands in this poll and the release waits for the next, so the key is down
            // for one whole frame. The key is captured by value because the arguments may be gone
            // by then.
            ApplyNextFrame([key](InputState& next) { next.SetKey(key, false); });
        });
    AddInputCommand(
        "mouse-move",
        [](const Args& a) -> std::string {
            if (a.size() != 2 || !IsNumber(a[0]) || !IsNumber(a[1])) return "expected: mouse-move X Y";
            return {};
        },
        [](const Args& a, InputState& s) {
            s.SetMousePosition({static_cast<float>(Number(a[0])), static_cast<float>(Number(a[1]))});
        });
    AddInputCommand(
        "mouse-down", [](const Args& a) { return ValidateButton(a, "mouse-down [B]"); },
        [](const Args& a, InputState& s) { s.SetMouseButton(Button(a), true); });
    AddInputCommand(
        "mouse-up", [](const Args& a) { return ValidateButton(a, "mouse-up [B]"); },
        [](const Args& a, InputState& s) { s.SetMouseButton(Button(a), false); });
}

// Registering a name again replaces its earlier definition.
void Script::AddCommand(const std::string& name, Validator validate, std::function<void(const Args&)> run) {
    _commands[name] = CommandDef{std::move(validate), std::move(run), nullptr};
}

void Script::AddInputCommand(const std::string& name, Validator validate,
                             std::function<void(const Args&, InputState&)> apply) {
    _commands[name] = CommandDef{std::move(validate), nullptr, std::move(apply)};
}

void Script::Load(const std::filesystem::path& file) {
    // A folder opens and reads as empty, which would run nothing and look like success.
    std::error_code ec;
    // With the error_code overload a failed check counts as "not a folder" instead of throwing,
    // and the read below reports the problem.
    if (std::filesystem::is_directory(file, ec))
        throw ScriptError(file.string() + ": is a folder, not a script");
    // Only a plain file of a sensible size: /dev/zero or a FIFO would be read without end or wait forever.
    std::string text;
    std::string error;
    switch (ReadRegularFile(file, text, error, kMaxScriptBytes)) {
        case FileRead::Missing:
            throw ScriptError(file.string() + ": cannot open the script: it does not exist");
        case FileRead::Failed:
            throw ScriptError(file.string() + ": the script " + error);
        case FileRead::Read:
            break;
    }
    LoadText(text, file.string());
}

void Script::LoadText(const std::string& text, const std::string& sourceName) {
    _source = sourceName;
    _lines.clear();
    _next = 0;
    // Editors on some systems start UTF-8 files with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view body =
        std::string_view(text).starts_with(kByteOrderMark) ? std::string_view(text).substr(3) : text;
    std::istringstream in{std::string(body)};
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so errors give the line number an
        // editor shows.
        ++number;
        // A hash cuts the line wherever it stands, even inside a word.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        Line line{number, {}, {}};
        if (!(words >> line.command)) continue;
        for (std::string word; words >> word;) line.args.push_back(word);
        auto it = _commands.find(line.command);
        const std::string where = sourceName + ":" + std::to_string(number) + ": ";
        if (it == _commands.end()) throw ScriptError(where + "unknown command '" + line.command + "'");
        if (it->second.validate) {
            if (std::string error = it->second.validate(line.args); !error.empty())
                throw ScriptError(where + line.command + ": " + error);
        }
        _lines.push_back(std::move(line));
    }
}

// Waits are settled in a fixed order before any new command is read: the busy test, the frame
// count, then the time.
Script::Step Script::Prepare() {
    const auto busy = [this] { return _busy && _busy(); };
    if (busy()) return Step::RunFrame;
    if (_framesToRun > 0) {
        --_framesToRun;
        return Step::RunFrame;
    }
    if (_waitUntil >= 0.0) {
        if (Time::GameTimeExact() + 1e-9 < _waitUntil) return Step::RunFrame;
        _waitUntil = -1.0;
    }
    while (_next < _lines.size()) {
        const Line& line = _lines[_next++];
        if (line.command == "quit") {
            // Input given before quit (a tap, a key) still lands, and a tap of no such button still fails.
            if (!_queued.empty()) {
                // Steps back so that quit is read again on the next call, by which time Poll has
                // emptied the queue.
                --_next;
                return Step::RunFrame;
            }
            return Step::Stop;
        }
        if (line.command == "wait") {
            const int frames = std::stoi(line.args[0]);
            if (frames == 0) continue;
            // This call already grants one frame. For wait 3, it leaves 2, the next two calls use
            // those up, and the fourth call moves on.
            _framesToRun = frames - 1;
            return Step::RunFrame;
        }
        if (line.command == "wait-time") {
            _waitUntil = Time::GameTimeExact() + Number(line.args[0]);
            // A wait the tolerance already covers, such as wait-time 0, costs no frame, and the
            // commands after it join the same batch.
            if (Time::GameTimeExact() + 1e-9 >= _waitUntil) {
                _waitUntil = -1.0;
                continue;
            }
            return Step::RunFrame;
        }
        const CommandDef& def = _commands.at(line.command);
        if (def.run) {
            def.run(line.args);
            // The command just run may have started something that plays over frames, so the next
            // one has to hold off.
            if (busy()) return Step::RunFrame;
        } else if (def.apply) {
            // The queued change owns copies of the function and its arguments, so it does not
            // depend on the command table or the parsed lines.
            auto apply = def.apply;
            Args args = line.args;
            _queued.push_back([apply, args](InputState& s) { apply(args, s); });
        }
    }
    // At the end of the script, input still queued gets one more frame; the call after that finds
    // the queue empty and stops.
    return _queued.empty() ? Step::Stop : Step::RunFrame;
}

void Script::Poll(InputState& state) {
    // Moved out before the queue runs, since a key-press applied below adds its release to
    // _nextFrame for the following poll. Old releases go first: if the same key is pressed in two
    // successive frames, the reverse order would undo the second press.
    auto releases = std::move(_nextFrame);
    _nextFrame.clear();
    for (auto& release : releases) release(state);
    auto queued = std::move(_queued);
    _queued.clear();
    for (auto& apply : queued) apply(state);
}

}  // namespace Platform
