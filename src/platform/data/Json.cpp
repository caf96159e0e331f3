#include "platform/data/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/compat/FromChars.h"
#include "platform/data/Fields.h"
#include "platform/data/ReadFile.h"
#include "platform/data/Utf8.h"

namespace Platform {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; authors need only the rest.
std::string WithoutPrefix(std::string message) {
    if (message.starts_with("[json.exception.")) {
        if (const auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

// A message may quote the bytes that were wrong; keep it printable and storable as JSON.
std::string Printable(std::string text) {
    return IsUtf8(text) ? text : EscapeBytes(text);
}

// Builds the value from the parser's events, as nlohmann's own builder does, but refuses to go deeper than
// kMaxJsonDepth and knows the path of the value being read when something goes wrong.
template <class J>
class BoundedBuilder {
public:
    using number_integer_t = typename J::number_integer_t;
    using number_unsigned_t = typename J::number_unsigned_t;
    using number_float_t = typename J::number_float_t;
    using string_t = typename J::string_t;
    using binary_t = typename J::binary_t;

    explicit BoundedBuilder(J& root) : _root(root) {}

    bool null() { return Put(nullptr), true; }
    bool boolean(bool value) { return Put(value), true; }
    bool number_integer(number_integer_t value) { return Put(value), true; }
    bool number_unsigned(number_unsigned_t value) { return Put(value), true; }
    bool number_float(number_float_t value, const string_t&) { return Put(value), true; }
    bool string(string_t& value) { return Put(std::move(value)), true; }
    bool binary(binary_t& value) { return Put(J::binary(std::move(value))), true; }
    bool start_object(std::size_t) { return Open(J::value_t::object); }
    bool start_array(std::size_t) { return Open(J::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& name) {
        bool twice = false;
        if constexpr (std::is_same_v<J, nlohmann::json>) {
            auto& members = _open.back()->template get_ref<typename J::object_t&>();
            const std::size_t before = members.size();
            // Files we write keep their members sorted: hinted at the end, each costs one comparison
            // instead of a search down the tree.
            _slot = &members.emplace_hint(members.end(), name, J())->second;
            twice = members.size() == before;
        } else {
            // The ordered map searches its whole list for a name, and its entries, whose names are const,
            // are copied whenever it grows. So an open object's members gather in a list of their own and
            // move into it once, when it closes. Members that come sorted (every file we write) cannot repeat
            // a name, so each is checked with one comparison; past a few unsorted members a set of the names
            // answers instead, so no object costs a search per member.
            Pending& open = _pending.back();
            auto& list = open.members;
            bool append = false;
            if (open.sorted && (list.empty() || list.back().first < name)) {
                append = true;
            } else if (open.seen) {
                append = open.seen->insert(name).second;
            } else {
                open.sorted = false;
                append = Find(list, name) == list.end();
            }
            if (append) {
                list.emplace_back(name, J());
                _slot = &list.back().second;
                if (!open.sorted && !open.seen && list.size() > kSearchedMembers) {
                    open.seen = std::make_unique<std::unordered_set<std::string>>();
                    for (const auto& member : list) open.seen->insert(member.first);
                }
            } else {
                _slot = &Find(list, name)->second;
            }
            twice = !append;
        }
        // Taking the last of two silently would hide one of the author's values.
        if (twice) {
            Fail(fmt::format("the member '{}' appears twice in one object", name), true);
            return false;
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string& token, const Exception& error) {
        if (error.id == 406) {
            // Only the number's own text says where; a path says it better.
            const std::string shown = token.size() > 40 ? token.substr(0, 40) + "..." : token;
            Fail(fmt::format("the number {} is too large to read", shown), true);
        } else {
            // The line and column in the message say where.
            Fail("not valid JSON: " + WithoutPrefix(error.what()), false);
        }
        return false;
    }

    const std::string& path() const { return _path; }
    const std::string& problem() const { return _problem; }

private:
    template <class Value>
    J* Put(Value&& value) {
        if (_open.empty()) {
            _root = J(std::forward<Value>(value));
            return &_root;
        }
        J& container = *_open.back();
        if (container.is_array()) {
            container.emplace_back(std::forward<Value>(value));
            return &container.back();
        }
        *_slot = J(std::forward<Value>(value));
        return _slot;
    }

    bool Open(typename J::value_t type) {
        if (_open.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            Fail(fmt::format("nested deeper than {} levels", kMaxJsonDepth), true);
            return false;
        }
        if constexpr (kOrdered) _pending.emplace_back();
        _open.push_back(Put(type));
        _slot = nullptr;
        return true;
    }

    bool Close() {
        // Back in the parent, the member being read is the container just finished.
        _slot = _open.back();
        if constexpr (kOrdered) {
            if (_slot->is_object()) {
                auto& members = _slot->template get_ref<typename J::object_t&>();
                auto& list = _pending.back().members;
                members.reserve(list.size());
                for (auto& [name, value] : list)
                    members.Container::emplace_back(std::move(name), std::move(value));
            }
            _pending.pop_back();
        }
        _open.pop_back();
        return true;
    }

    void Fail(std::string problem, bool withPath) {
        _problem = Printable(std::move(problem));
        if (withPath) _path = CurrentPath();
    }

    // Found only when something failed, so reading pays nothing for it.
    std::string CurrentPath() const {
        std::string path;
        for (std::size_t i = 0; i < _open.size(); ++i) {
            const J& container = *_open[i];
            const J* child = i + 1 < _open.size() ? _open[i + 1] : _slot;
            if (container.is_array()) {
                const std::size_t index = i + 1 < _open.size() ? container.size() - 1 : container.size();
                path = JoinPath(path, std::to_string(index));
                continue;
            }
            if (!child) break;
            if constexpr (kOrdered) {
                for (const auto& [name, value] : _pending[i].members) {
                    if (&value == child) {
                        path = JoinPath(path, Printable(name));
                        break;
                    }
                }
                continue;
            }
            for (auto it = container.begin(); it != container.end(); ++it) {
                if (&*it == child) {
                    path = JoinPath(path, Printable(it.key()));
                    break;
                }
            }
        }
        return path;
    }

    static constexpr bool kOrdered = !std::is_same_v<J, nlohmann::json>;
    static constexpr std::size_t kSearchedMembers = 16;

    // The members read so far of an open ordered object (unused for arrays), and how repeats are found.
    struct Pending {
        std::vector<std::pair<std::string, J>> members;
        bool sorted = true;                                     // every name so far came after the one before
        std::unique_ptr<std::unordered_set<std::string>> seen;  // once unsorted and large: every name
    };

    template <class List>
    static auto Find(List& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(),
                            [&](const auto& member) { return member.first == name; });
    }

    J& _root;
    std::vector<J*> _open;          // the containers being read, outermost first
    std::vector<Pending> _pending;  // ordered JSON: one for each of _open
    J* _slot = nullptr;             // in the innermost object: the member whose value is read next or last
    std::string _path;
    std::string _problem;
};

// Reads well-formed JSON several times faster than the library's lexer, which takes a virtual-free but
// byte-at-a-time path through every string and number. It hands the builder the very events the library's
// parser would, and gives up at the first thing it does not take for certain (a syntax error, a builder
// refusal, a byte order mark, a number it cannot convert exactly as the library does); the caller then
// reads the whole text again with the library, whose verdict and messages stand.
template <class Handler>
class FastReader {
public:
    using Integer = typename Handler::number_integer_t;
    using Unsigned = typename Handler::number_unsigned_t;
    using Float = typename Handler::number_float_t;
    using String = typename Handler::string_t;

    FastReader(std::string_view text, Handler& handler)
        : _p(text.data()), _end(text.data() + text.size()), _handler(handler) {}

    // True when the whole text was read and every event taken.
    bool Read() {
        SkipSpace();
        if (!Value()) return false;
        SkipSpace();
        return _p == _end;
    }

private:
    void SkipSpace() {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(_end - _p) < word.size() || std::string_view(_p, word.size()) != word) {
            return false;
        }
        _p += word.size();
        return true;
    }

    bool Value() {
        if (_p == _end) return false;
        switch (*_p) {
            case '{':
                return Object();
            case '[':
                return Array();
            case '"':
                ++_p;
                return ReadString() && _handler.string(_string);
            case 't':
                return Literal("true") && _handler.boolean(true);
            case 'f':
                return Literal("false") && _handler.boolean(false);
            case 'n':
                return Literal("null") && _handler.null();
            default:
                return Number();
        }
    }

    bool Object() {
        ++_p;
        if (!_handler.start_object(static_cast<std::size_t>(-1))) return false;
        SkipSpace();
        if (_p != _end && *_p == '}') {
            ++_p;
            return _handler.end_object();
        }
        for (;;) {
            if (_p == _end || *_p != '"') return false;
            ++_p;
            if (!ReadString() || !_handler.key(_string)) return false;
            SkipSpace();
            if (_p == _end || *_p != ':') return false;
            ++_p;
            SkipSpace();
            if (!Value()) return false;
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == '}') {
                ++_p;
                return _handler.end_object();
            }
            if (*_p != ',') return false;
            ++_p;
            SkipSpace();
        }
    }

    bool Array() {
        ++_p;
        if (!_handler.start_array(static_cast<std::size_t>(-1))) return false;
        SkipSpace();
        if (_p != _end && *_p == ']') {
            ++_p;
            return _handler.end_array();
        }
        for (;;) {
            if (!Value()) return false;
            SkipSpace();
            if (_p == _end) return false;
            if (*_p == ']') {
                ++_p;
                return _handler.end_array();
            }
            if (*_p != ',') return false;
            ++_p;
            SkipSpace();
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool Hex4(std::uint32_t& value) {
        if (_end - _p < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = Hex(_p[i]);
            if (digit < 0) return false;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        _p += 4;
        return true;
    }

    void AppendUtf8(std::uint32_t point) {
        if (point < 0x80) {
            _string += static_cast<char>(point);
        } else if (point < 0x800) {
            _string += static_cast<char>(0xC0 | (point >> 6));
            _string += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            _string += static_cast<char>(0xE0 | (point >> 12));
            _string += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            _string += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            _string += static_cast<char>(0xF0 | (point >> 18));
            _string += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            _string += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            _string += static_cast<char>(0x80 | (point & 0x3F));
        }
    }

    // After the opening quote; leaves the text in _string and stops after the closing quote.
    bool ReadString() {
        _string.clear();
        for (;;) {
            const char* run = _p;
            while (_p != _end) {
                const auto c = static_cast<unsigned char>(*_p);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++_p;
            }
            _string.append(run, _p);
            if (_p == _end) return false;
            const auto c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t length =
                    Utf8SequenceLength(std::string_view(_p, static_cast<std::size_t>(_end - _p)), 0);
                if (length == 0) return false;
                _string.append(_p, length);
                _p += length;
                continue;
            }
            // A backslash.
            if (++_p == _end) return false;
            const char e = *_p++;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    _string += e;
                    break;
                case 'b':
                    _string += '\b';
                    break;
                case 'f':
                    _string += '\f';
                    break;
                case 'n':
                    _string += '\n';
                    break;
                case 'r':
                    _string += '\r';
                    break;
                case 't':
                    _string += '\t';
                    break;
                case 'u': {
                    std::uint32_t point = 0;
                    if (!Hex4(point)) return false;
                    if (point >= 0xDC00 && point <= 0xDFFF) return false;
                    if (point >= 0xD800 && point <= 0xDBFF) {
                        std::uint32_t low = 0;
                        if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
                        _p += 2;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(point);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // The library's grammar and types: an integer without fraction or exponent is unsigned, or signed when
    // negative, unless it does not fit, when it is a float like every other number.
    bool Number() {
        const char* first = _p;
        const char* p = _p;
        const bool negative = p != _end && *p == '-';
        if (negative) ++p;
        if (p == _end || !Digit(*p)) return false;
        if (*p == '0') {
            ++p;
        } else {
            while (p != _end && Digit(*p)) ++p;
        }
        bool integral = true;
        if (p != _end && *p == '.') {
            integral = false;
            ++p;
            if (p == _end || !Digit(*p)) return false;
            while (p != _end && Digit(*p)) ++p;
        }
        if (p != _end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p != _end && (*p == '+' || *p == '-')) ++p;
            if (p == _end || !Digit(*p)) return false;
            while (p != _end && Digit(*p)) ++p;
        }
        _p = p;
        if (integral) {
            if (negative) {
                Integer value = 0;
                const auto [stop, code] = std::from_chars(first, p, value);
                if (code == std::errc() && stop == p) return _handler.number_integer(value);
            } else {
                Unsigned value = 0;
                const auto [stop, code] = std::from_chars(first, p, value);
                if (code == std::errc() && stop == p) return _handler.number_unsigned(value);
            }
        }
        // Out of range either way (too large, or so small it underflows) is left to the library.
        double value = 0;
        const auto [stop, code] = FromChars(first, p, value);
        if (code != std::errc() || stop != p || !std::isfinite(value)) return false;
        return _handler.number_float(static_cast<Float>(value), _noText);
    }

    const char* _p;
    const char* _end;
    Handler& _handler;
    String _string;
    const String _noText;
};

template <class J>
J ParseJsonWithLibrary(std::string_view text, const std::string& sourceName) {
    J root;
    BoundedBuilder<J> builder(root);
    bool parsed = false;
    try {
        parsed = J::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const nlohmann::json::exception& e) {
        // The parser reports through the builder; anything it throws is still about this text.
        throw DataError(sourceName, builder.path(), Printable(WithoutPrefix(e.what())));
    }
    if (!parsed) throw DataError(sourceName, builder.path(), builder.problem());
    return root;
}

}  // namespace

template <class J>
J ParseJson(std::string_view text, const std::string& sourceName) {
    {
        J root;
        BoundedBuilder<J> builder(root);
        try {
            if (FastReader<BoundedBuilder<J>>(text, builder).Read()) return root;
        } catch (const nlohmann::json::exception&) {
            // The library's own reading below reports it.
        }
    }
    return ParseJsonWithLibrary<J>(text, sourceName);
}

template Json ParseJson<Json>(std::string_view, const std::string&);
template nlohmann::json ParseJson<nlohmann::json>(std::string_view, const std::string&);

Json ReadJsonFile(const std::filesystem::path& file) {
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(file, bytes, error)) {
        case FileRead::Missing:
            throw DataError(file.string(), "", "cannot open the file: it does not exist");
        case FileRead::Failed:
            throw DataError(file.string(), "", "the file " + error);
        case FileRead::Read:
            break;
    }
    return ParseJson<Json>(bytes, file.string());
}

std::string DescribeJsonType(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

}  // namespace Platform
