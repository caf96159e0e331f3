/*
 * Holds the project's physics settings and fills them from JSON. Load begins with the defaults and
 * walks the keys of the root object, so an absent key keeps its default, while a wrong value or
 * unknown key throws a DataError. Each ignored pair passes through ReadLayer, which turns a name
 * or index into a layer number, and then through SetIgnore, which keeps the collision table
 * symmetric.
 */
#include "platform/physics/PhysicsSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/data/Json.h"

namespace Platform {

// Writes the pair into both rows, which lets Ignores read just one. Ignoring 3 and 5 clears bit 5
// of entry 3 and bit 3 of entry 5; with equal layers both writes hit the same bit. Out-of-range
// layers return before they can index or shift.
void PhysicsSettings::SetIgnore(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= Layers::kCount || layer2 < 0 || layer2 >= Layers::kCount) return;
    const auto a = static_cast<std::size_t>(layer1);
    const auto b = static_cast<std::size_t>(layer2);
    if (ignore) {
        collisionMasks[a] &= ~(1u << layer2);
        collisionMasks[b] &= ~(1u << layer1);
    } else {
        collisionMasks[a] |= 1u << layer2;
        collisionMasks[b] |= 1u << layer1;
    }
}

bool PhysicsSettings::Ignores(int layer1, int layer2) const {
    // A layer out of range counts as colliding, not as ignored.
    if (layer1 < 0 || layer1 >= Layers::kCount || layer2 < 0 || layer2 >= Layers::kCount) return false;
    return (collisionMasks[static_cast<std::size_t>(layer1)] & (1u << layer2)) == 0;
}

namespace {

// Shorter steps cost frames thousands of steps (and end in float underflow); longer ones tunnel everything.
constexpr double kMinFixedStep = 0.0001;
constexpr double kMaxFixedStep = 1.0;
// Far past any level's needs, and well inside float range.
constexpr double kMaxGravity = 1.0e4;

int ReadLayer(const Json& value, const PhysicsSettings::LayerNames& layers, const std::string& file,
              const std::string& path) {
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        // Unnamed layers are empty strings in the table, so an empty name would match the first of
        // them; it is sent to the error instead.
        const auto found = name.empty() ? layers.end() : std::find(layers.begin(), layers.end(), name);
        if (found == layers.end()) throw DataError(file, path, "unknown layer '" + name + "'");
        return static_cast<int>(found - layers.begin());
    }
    if (value.is_number_integer()) {
        // Read wide and range-checked before narrowing, so an index such as 4294967296 cannot wrap
        // round to layer 0.
        const long long layer = value.get<long long>();
        if (layer < 0 || layer >= Layers::kCount)
            throw DataError(file, path, "layer index " + std::to_string(layer) + " is outside 0..31");
        return static_cast<int>(layer);
    }
    throw DataError(file, path, "expected a layer name or index, found " + DescribeJsonType(value));
}

}  // namespace

PhysicsSettings PhysicsSettings::Load(const std::filesystem::path& path, const LayerNames& layers) {
    const std::string file = path.string();
    const Json json = ReadJsonFile(path);
    if (!json.is_object()) throw DataError(file, "", "expected an object, found " + DescribeJsonType(json));
    PhysicsSettings settings;
    for (const auto& [key, value] : json.items()) {
        // Positions are built up as paths: "/ignoreCollisions/2/1" is the second layer of the
        // third pair.
        const std::string at = "/" + key;
        if (key == "gravity") {
            if (!value.is_array() || value.size() != 3)
                throw DataError(file, at, "expected an array of 3 numbers");
            for (std::size_t i = 0; i < 3; ++i) {
                const std::string axisAt = at + "/" + std::to_string(i);
                if (!value[i].is_number())
                    throw DataError(file, axisAt, "expected a number, found " + DescribeJsonType(value[i]));
                // Checked as read, before it can overflow a float.
                const double g = value[i].get<double>();
                // Written as a negated test so that NaN, which fails every ordering comparison, is
                // rejected too. Either sign passes up to the limit: -9.81 is accepted, 20000 is
                // not.
                if (!(std::abs(g) <= kMaxGravity))
                    throw DataError(
                        file, axisAt,
                        fmt::format("gravity {} is outside -{} to {}", g, kMaxGravity, kMaxGravity));
                settings.gravity[static_cast<int>(i)] = static_cast<float>(g);
            }
        } else if (key == "fixedTimestep") {
            if (!value.is_number())
                throw DataError(file, at, "expected a number, found " + DescribeJsonType(value));
            const double step = value.get<double>();
            // Both bounds are inclusive, and the negation again catches NaN. 0.02 passes; 0
            // throws.
            if (!(step >= kMinFixedStep && step <= kMaxFixedStep))
                throw DataError(
                    file, at,
                    fmt::format("fixed step {} s is outside {} to {} s", step, kMinFixedStep, kMaxFixedStep));
            settings.fixedTimestep = static_cast<float>(step);
        } else if (key == "queriesHitTriggers") {
            if (!value.is_boolean())
                throw DataError(file, at, "expected true or false, found " + DescribeJsonType(value));
            settings.queriesHitTriggers = value.get<bool>();
        } else if (key == "ignoreCollisions") {
            if (!value.is_array()) throw DataError(file, at, "expected an array of layer pairs");
            // An empty list leaves every pair colliding, a repeated pair clears bits that are
            // already clear, and [a, a] stops a layer from colliding with itself.
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string pairAt = at + "/" + std::to_string(i);
                const Json& pair = value[i];
                if (!pair.is_array() || pair.size() != 2)
                    throw DataError(file, pairAt, "expected a pair of layers [a, b]");
                const int a = ReadLayer(pair[0], layers, file, pairAt + "/0");
                const int b = ReadLayer(pair[1], layers, file, pairAt + "/1");
                settings.SetIgnore(a, b, true);
            }
        } else {
            // A misspelt key stops the load, where skipping it would quietly leave the default in
            // force.
            throw DataError(file, at, "unknown setting '" + key + "'");
        }
    }
    return settings;
}

PhysicsSettings PhysicsSettings::LoadIfPresent(const std::filesystem::path& file, const LayerNames& layers) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, so that case
    // also yields the defaults.
    if (!std::filesystem::exists(file, ec)) return PhysicsSettings{};
    return Load(file, layers);
}

}  // namespace Platform
