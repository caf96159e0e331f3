#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/data/EnumValues.h"
#include "platform/data/Json.h"
#include "platform/input/KeyCode.h"
#include "platform/scene/Color.h"
#include "platform/scene/Ref.h"

namespace Platform {

class AssetDatabase;
class Object;

/// Resolves "#id" and "#id/Type" references while a template is read.
class ReferenceScope {
public:
    virtual ~ReferenceScope() = default;
    /// The object or component named by the reference text, or null when nothing matches.
    virtual Object* Resolve(std::string_view reference) const = 0;
};

/// Where a read happens: the file and JSON path for errors, and what references resolve against.
struct ReadContext {
    std::string file;
    std::string path;
    const ReferenceScope* scope = nullptr;  // null: object references cannot be read here
    AssetDatabase* assets = nullptr;        // null: asset references cannot be read here
    bool strict = true;                     // unknown members are errors (authored data) or ignored

    [[noreturn]] void Fail(const std::string& problem) const { throw DataError(file, path, problem); }
};

/// How one field type is read from and written to JSON.
struct FieldCodec {
    void (*read)(const Json& json, void* value, ReadContext& context);
    Json (*write)(const void* value);
};

template <class T, class Enable = void>
struct Codec;

template <class T>
const FieldCodec& CodecOf() {
    static const FieldCodec codec{
        [](const Json& json, void* value, ReadContext& context) {
            Codec<T>::Read(json, *static_cast<T*>(value), context);
        },
        [](const void* value) -> Json { return Codec<T>::Write(*static_cast<const T*>(value)); }};
    return codec;
}

/// The one list of a type's authored fields. A `Reflect(Fields&)` function names each field once:
/// `fields("charactersNum", charactersNum)("water", water);` and the same list serves reading, writing and
/// any inspector. The field's default is its member initialiser.
class Fields {
public:
    virtual ~Fields() = default;

    template <class T>
    Fields& operator()(std::string_view name, T& value) {
        Visit(name, CodecOf<T>(), &value);
        return *this;
    }

    virtual void Visit(std::string_view name, const FieldCodec& codec, void* value) = 0;
};

/// Reads the members of a JSON object into the visited fields.
class JsonFieldReader final : public Fields {
public:
    JsonFieldReader(const Json& object, ReadContext& context, std::vector<std::string_view> reserved = {});
    void Visit(std::string_view name, const FieldCodec& codec, void* value) override;
    /// In strict mode, fails on any member that no field took.
    void Finish();

private:
    const Json& _object;
    ReadContext& _context;
    std::vector<std::string_view> _reserved;
    std::vector<std::string> _taken;
};

/// Writes the visited fields, in the order visited, into a JSON object.
class JsonFieldWriter final : public Fields {
public:
    void Visit(std::string_view name, const FieldCodec& codec, void* value) override;
    Json& result() { return _result; }

private:
    Json _result = Json::object();
};

/// Reads any reflected record (component, asset or plain struct) from a JSON object.
template <class T>
void ReadFields(const Json& json, T& target, ReadContext& context,
                std::vector<std::string_view> reserved = {}) {
    if (!json.is_object()) context.Fail("expected an object, found " + DescribeJsonType(json));
    JsonFieldReader reader(json, context, std::move(reserved));
    target.Reflect(reader);
    reader.Finish();
}

template <class T>
Json WriteFields(T& target) {
    JsonFieldWriter writer;
    target.Reflect(writer);
    return std::move(writer.result());
}

// Codecs ---------------------------------------------------------------------------------------------------

/// Joins a JSON path and a member name or index.
std::string JoinPath(const std::string& path, std::string_view member);

/// A JSON number as a float; a number a float cannot hold (beyond about 3.4e38) is refused, not turned into
/// infinity or worse.
float ReadFloat(const Json& j, ReadContext& c);

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& v, ReadContext& c) {
        if (!j.is_boolean()) c.Fail("expected true or false, found " + DescribeJsonType(j));
        v = j.get<bool>();
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadContext& c) {
        if (j.is_number_unsigned()) {
            if (const auto u = j.get<std::uint64_t>(); std::in_range<T>(u)) {
                v = static_cast<T>(u);
                return;
            }
        } else if (j.is_number_integer()) {
            if (const auto i = j.get<std::int64_t>(); std::in_range<T>(i)) {
                v = static_cast<T>(i);
                return;
            }
        } else if (j.is_number_float()) {
            // [min, max + 1) as exact doubles.
            constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
            constexpr double kHigh = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
            const double d = j.get<double>();
            if (std::trunc(d) == d && d >= kLow && d < kHigh) {
                v = static_cast<T>(d);
                return;
            }
            if (std::trunc(d) != d) c.Fail("expected an integer, found " + DescribeJsonType(j));
        } else {
            c.Fail("expected an integer, found " + DescribeJsonType(j));
        }
        c.Fail("integer " + j.dump() + " is out of range for the field");
    }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext& c) {
        if constexpr (std::is_same_v<T, float>) {
            v = ReadFloat(j, c);
        } else {
            if (!j.is_number()) c.Fail("expected a number, found " + DescribeJsonType(j));
            v = j.get<T>();
        }
    }
    static Json Write(const T& v) { return v; }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& c) {
        if (!j.is_string()) c.Fail("expected a string, found " + DescribeJsonType(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

/// Enumerations are authored by name, flags as a list of names; a listed number is still read, since
/// stored files may hold one (see `PLATFORM_ENUM_VALUES`). Written by name.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static_assert(DeclaresAuthoredValues<T>,
                  "an enum read from authored data lists its values next to it with PLATFORM_ENUM_VALUES or "
                  "PLATFORM_ENUM_FLAGS (platform/data/EnumValues.h)");
    using Underlying = std::underlying_type_t<T>;

    static void Read(const Json& j, T& v, ReadContext& c) {
        constexpr auto declared = AuthoredEnumValues(T{});
        if (j.is_string()) {
            v = ByName(j.get<std::string>(), c);
            return;
        }
        if (declared.flags && j.is_array()) {
            using Bits = std::make_unsigned_t<Underlying>;
            Bits bits = 0;
            const std::string base = c.path;
            for (std::size_t i = 0; i < j.size(); ++i) {
                c.path = JoinPath(base, std::to_string(i));
                if (!j[i].is_string()) c.Fail("expected a flag's name, found " + DescribeJsonType(j[i]));
                bits |= static_cast<Bits>(ByName(j[i].get<std::string>(), c));
            }
            c.path = base;
            v = static_cast<T>(bits);
            return;
        }
        if (!j.is_number_integer() && !j.is_number_unsigned())
            c.Fail(std::string(declared.flags ? "expected a list of flag names (" : "expected a name (") +
                   declared.ListNames() + "), found " + DescribeJsonType(j));
        Underlying raw{};
        Codec<Underlying>::Read(j, raw, c);
        if (!declared.Accepts(raw))
            c.Fail(std::to_string(raw) +
                   (declared.flags ? " is not a combination of the field's flags: "
                                   : " is not one of the field's values: ") +
                   declared.Describe());
        v = static_cast<T>(raw);
    }

    static Json Write(const T& v) {
        constexpr auto declared = AuthoredEnumValues(T{});
        if (!declared.flags) {
            const std::string_view name = declared.NameOf(v);
            if (!name.empty()) return std::string(name);
            return static_cast<Underlying>(v);
        }
        using Bits = std::make_unsigned_t<Underlying>;
        Bits rest = static_cast<Bits>(v);
        Json names = Json::array();
        for (std::size_t i = 0; i < declared.values.size(); ++i) {
            const Bits flag = static_cast<Bits>(declared.values[i]);
            if (flag != 0 && (rest & flag) == flag) {
                names.push_back(std::string(declared.NameAt(i)));
                rest = static_cast<Bits>(rest & ~flag);
            }
        }
        if (rest != 0) return static_cast<Underlying>(v);  // bits no name covers: keep the number
        return names;
    }

private:
    static T ByName(const std::string& name, ReadContext& c) {
        constexpr auto declared = AuthoredEnumValues(T{});
        const std::optional<T> value = declared.Find(name);
        if (!value) c.Fail("unknown value '" + name + "'; the names allowed are " + declared.ListNames());
        return *value;
    }
};

/// Keys are authored by name ("LeftShift", "W").
template <>
struct Codec<KeyCode> {
    static void Read(const Json& j, KeyCode& v, ReadContext& c) {
        if (!j.is_string()) c.Fail("expected a key name, found " + DescribeJsonType(j));
        auto key = ParseKeyCode(j.get<std::string>());
        if (!key) c.Fail("unknown key '" + j.get<std::string>() + "'; the keys are " + DescribeKeyCodeNames());
        v = *key;
    }
    static Json Write(const KeyCode& v) { return std::string(KeyCodeName(v)); }
};

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, ReadContext& c) {
        if (!j.is_array() || j.size() != N) c.Fail("expected an array of " + std::to_string(N) + " numbers");
        const std::string base = c.path;
        for (glm::length_t i = 0; i < N; ++i) {
            c.path = JoinPath(base, std::to_string(i));
            v[i] = ReadFloat(j[static_cast<std::size_t>(i)], c);
        }
        c.path = base;
    }
    static Json Write(const V& v) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
};

/// Rotations are authored as Euler degrees [x, y, z], or as a quaternion [x, y, z, w].
template <>
struct Codec<glm::quat> {
    static void Read(const Json& j, glm::quat& v, ReadContext& c);
    static Json Write(const glm::quat& v);
};

template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& v, ReadContext& c);
    static Json Write(const Color& v);
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadContext& c) {
        if (!j.is_array()) c.Fail("expected an array, found " + DescribeJsonType(j));
        v.clear();
        v.resize(j.size());
        const std::string base = c.path;
        for (std::size_t i = 0; i < j.size(); ++i) {
            c.path = JoinPath(base, std::to_string(i));
            Codec<T>::Read(j[i], v[i], c);
        }
        c.path = base;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(Codec<T>::Write(item));
        return out;
    }
};

template <class T>
concept ReflectedRecord = !std::is_base_of_v<Object, T> && requires(T & t, Fields& f) {
    t.Reflect(f);
};

/// Plain records with a `Reflect` (embedded in components) are authored as nested objects.
template <ReflectedRecord T>
struct Codec<T> {
    static void Read(const Json& j, T& v, ReadContext& c) { ReadFields(j, v, c); }
    static Json Write(const T& v) { return WriteFields(const_cast<T&>(v)); }
};

/// Resolves an object reference ("#id" or "#id/Type") in the read's scope; the caller checks the type.
Object* ReadReference(const Json& j, ReadContext& c);
Json WriteReference(const Object* object);

template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, ReadContext& c);
    static Json Write(const Ref<T>& v) { return WriteReference(v.Get()); }
};

}  // namespace Platform
