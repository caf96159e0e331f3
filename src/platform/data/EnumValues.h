#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

/// Declares, next to an enum that authored data may hold, the enumerators a field of it accepts:
///
///     enum class InitialLoadingType : int { Every = 0, OnlyFirst = 1, None = 2 };
///     PLATFORM_ENUM_VALUES(InitialLoadingType, Every, OnlyFirst, None)
///
/// Write it in the enum's own namespace. Fields are authored by name (`"OnlyFirst"`), flags as a list of
/// names (`["FreezeRotationX", "FreezeRotationZ"]`, `[]` for none) with `PLATFORM_ENUM_FLAGS`. A number is
/// still read, where a stored file may hold one, if it is a listed value (or, for flags, a combination of
/// them); an unknown name or number is a `DataError` that lists the names allowed. Values are written by
/// name. Reading an enum field without either declaration is a compile error.
#define PLATFORM_ENUM_VALUES(E, ...) PLATFORM_ENUM_DECLARE_(E, false, __VA_ARGS__)
#define PLATFORM_ENUM_FLAGS(E, ...) PLATFORM_ENUM_DECLARE_(E, true, __VA_ARGS__)

// Found by argument-dependent lookup from the enum field codec.
#define PLATFORM_ENUM_DECLARE_(E, isFlags, ...)                                              \
    [[maybe_unused]] constexpr auto AuthoredEnumValues(E) {                                  \
        using enum E;                                                                        \
        return ::Platform::MakeAuthoredEnum(std::array{__VA_ARGS__}, #__VA_ARGS__, isFlags); \
    }

namespace Platform {

/// The enumerators of an authored enum, as `PLATFORM_ENUM_VALUES` or `PLATFORM_ENUM_FLAGS` list them.
template <class E, std::size_t N>
struct AuthoredEnum {
    std::array<E, N> values;
    std::string_view names;  // the enumerator names as written in the declaration, comma separated
    bool flags;

    using Underlying = std::underlying_type_t<E>;

    constexpr bool Accepts(Underlying raw) const {
        if (!flags) {
            for (E value : values) {
                if (static_cast<Underlying>(value) == raw) return true;
            }
            return false;
        }
        using Bits = std::make_unsigned_t<Underlying>;
        Bits all = 0;
        for (E value : values) all |= static_cast<Bits>(value);
        return (static_cast<Bits>(raw) & ~all) == 0;
    }

    /// The name of the i-th listed value, as written in the declaration.
    constexpr std::string_view NameAt(std::size_t index) const {
        std::string_view rest = names;
        for (std::size_t i = 0; i < index; ++i) {
            const std::size_t comma = rest.find(',');
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        std::string_view name = rest.substr(0, rest.find(','));
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.remove_suffix(1);
        return name;
    }

    /// The listed value of that name.
    constexpr std::optional<E> Find(std::string_view name) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (NameAt(i) == name) return values[i];
        }
        return std::nullopt;
    }

    /// The name of a listed value, or an empty view for any other.
    constexpr std::string_view NameOf(E value) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (values[i] == value) return NameAt(i);
        }
        return {};
    }

    /// "Every, OnlyFirst, None", for error messages.
    std::string ListNames() const {
        std::string out;
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) out += ", ";
            out += std::string(NameAt(i));
        }
        return out;
    }

    /// "Every = 0, OnlyFirst = 1, None = 2", for error messages.
    std::string Describe() const {
        std::string out;
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) out += ", ";
            out += std::string(NameAt(i)) + " = " + std::to_string(static_cast<long long>(values[i]));
        }
        return out;
    }
};

template <class E, std::size_t N>
constexpr AuthoredEnum<E, N> MakeAuthoredEnum(std::array<E, N> values, std::string_view names, bool flags) {
    return AuthoredEnum<E, N>{values, names, flags};
}

template <class E>
concept DeclaresAuthoredValues = std::is_enum_v<E> && requires(E e) {
    AuthoredEnumValues(e);
};

}  // namespace Platform
