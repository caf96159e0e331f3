#include "platform/data/Json.h"

#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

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
        auto& members = _open.back()->template get_ref<typename J::object_t&>();
        const std::size_t before = members.size();
        if constexpr (std::is_same_v<J, nlohmann::json>) {
            // Files we write keep their members sorted: hinted at the end, each costs one comparison
            // instead of a search down the tree.
            _slot = &members.emplace_hint(members.end(), name, J())->second;
        } else {
            _slot = &members.emplace(name, J()).first->second;
        }
        // Taking the last of two silently would hide one of the author's values.
        if (members.size() == before) {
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
        _open.push_back(Put(type));
        _slot = nullptr;
        return true;
    }

    bool Close() {
        // Back in the parent, the member being read is the container just finished.
        _slot = _open.back();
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
            for (auto it = container.begin(); it != container.end(); ++it) {
                if (&*it == child) {
                    path = JoinPath(path, Printable(it.key()));
                    break;
                }
            }
        }
        return path;
    }

    J& _root;
    std::vector<J*> _open;  // the containers being read, outermost first
    J* _slot = nullptr;     // in the innermost object: the member whose value is read next or last
    std::string _path;
    std::string _problem;
};

}  // namespace

template <class J>
J ParseJson(std::string_view text, const std::string& sourceName) {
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
