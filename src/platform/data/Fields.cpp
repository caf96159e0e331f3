/*
 * Holds the non-template half of the field system: the JSON reader and writer that a Reflect
 * function visits, and the codecs for floats, rotations, colours and references. Visit finds a
 * member by name and hands it to the field's codec, which fills the value or fails through the
 * shared ReadContext. Code that descends into a member extends the context's path and puts it back
 * afterwards, so an error names the exact place. Finish has to run after all fields were visited,
 * since it reports members that none of them took.
 */
#include "platform/data/Fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/data/Asset.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Platform {

// Member "b/c" under "/a" gives "/a/b~1c".
std::string JoinPath(const std::string& path, std::string_view member) {
    std::string out = path;
    out += '/';
    // JSON pointer escaping, so the path can be pasted into tools.
    for (char ch : member) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

float ReadFloat(const Json& j, ReadContext& c) {
    if (!j.is_number()) c.Fail("expected a number, found " + DescribeJsonType(j));
    const double d = j.get<double>();
    // Written as a negated comparison so that NaN is refused as well. The check comes before the
    // cast because converting an out-of-range double to float is undefined.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        c.Fail("number " + j.dump() + " is out of range for the field");
    return static_cast<float>(d);
}

JsonFieldReader::JsonFieldReader(const Json& object, ReadContext& context,
                                 std::vector<std::string_view> reserved)
    : _object(object), _context(context), _reserved(std::move(reserved)) {}

void JsonFieldReader::Visit(std::string_view name, const FieldCodec& codec, void* value) {
    auto it = _object.find(std::string(name));
    if (it == _object.end()) return;  // a missing member keeps the field's value
    // Recorded before the codec runs; Finish compares the object's keys with this list.
    _taken.emplace_back(name);
    const std::string base = _context.path;
    _context.path = JoinPath(base, name);
    codec.read(*it, value, _context);
    // Not reached when the codec throws, which is harmless to the message: the DataError has
    // already copied the longer path.
    _context.path = base;
}

void JsonFieldReader::Finish() {
    if (!_context.strict) return;
    for (auto it = _object.begin(); it != _object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(_taken.begin(), _taken.end(), key) != _taken.end()) continue;
        // Reserved names are members the caller expects beside the fields, so they pass without
        // having been read here.
        if (std::find(_reserved.begin(), _reserved.end(), key) != _reserved.end()) continue;
        const std::string base = _context.path;
        _context.path = JoinPath(base, key);
        _context.Fail("unknown field '" + key + "'");
    }
}

void JsonFieldWriter::Visit(std::string_view name, const FieldCodec& codec, void* value) {
    _result[std::string(name)] = codec.write(value);
}

void Codec<glm::quat>::Read(const Json& j, glm::quat& v, ReadContext& c) {
    if (j.is_array() && j.size() == 3) {
        glm::vec3 euler;
        Codec<glm::vec3>::Read(j, euler, c);
        v = QuaternionFromEuler(euler);
        return;
    }
    if (j.is_array() && j.size() == 4) {
        glm::vec4 q;
        Codec<glm::vec4>::Read(j, q, c);
        // JSON order is x, y, z, w, but this constructor takes w first. Normalising lets rounded
        // authored numbers still give a unit rotation.
        v = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
        return;
    }
    c.Fail("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
}

// Writes Euler degrees even for a rotation that was read from four numbers.
Json Codec<glm::quat>::Write(const glm::quat& v) {
    return Codec<glm::vec3>::Write(EulerFromQuaternion(v));
}

void Codec<Color>::Read(const Json& j, Color& v, ReadContext& c) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length checks matter because sscanf ignores text after its last conversion.
        // "#FF8000" gives 255, 128, 0, so the colour is 1, about 0.502, 0, with alpha left at 1.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found '" + s + "'");
        v = Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starts at ones so that a three-channel array is opaque. Channels are not clamped, so
        // values above 1 are kept.
        float ch[4] = {1, 1, 1, 1};
        const std::string base = c.path;
        for (std::size_t i = 0; i < j.size(); ++i) {
            c.path = JoinPath(base, std::to_string(i));
            if (!j[i].is_number())
                c.Fail("expected a colour channel (number), found " + DescribeJsonType(j[i]));
            ch[i] = ReadFloat(j[i], c);
        }
        c.path = base;
        v = Color{ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    c.Fail("expected a colour [r, g, b, a] or \"#RRGGBBAA\", found " + DescribeJsonType(j));
}

Json Codec<Color>::Write(const Color& v) {
    return Json::array({v.r, v.g, v.b, v.a});
}

// Does not return null: a malformed text, an absent scope and an unmatched id each throw. The
// scope receives the text without its '#', so "#12/Door" is looked up as "12/Door".
Object* ReadReference(const Json& j, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected a reference \"#id\" or \"#id/Type\", found " + DescribeJsonType(j));
    const std::string text = j.get<std::string>();
    if (text.empty() || text[0] != '#')
        c.Fail("expected a reference \"#id\" or \"#id/Type\", found '" + text + "'");
    if (!c.scope) c.Fail("object references cannot be read here");
    Object* object = c.scope->Resolve(std::string_view(text).substr(1));
    if (!object) c.Fail("dangling reference '" + text + "'");
    return object;
}

// A null object also fails the cast and is written as JSON null.
Json WriteReference(const Object* object) {
    if (const auto* asset = dynamic_cast<const Asset*>(object)) return asset->assetPath();
    return nullptr;  // scene references only make sense inside their template
}

}  // namespace Platform
