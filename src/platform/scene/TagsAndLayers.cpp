/*
 * Reads layer and tag names from a JSON settings file and checks them strictly. Load validates the
 * file's shape, then passes each list through ReadNames, which reports the first bad entry by its
 * JSON path. Nothing is returned from a file that fails partway, since errors are thrown.
 */
#include "platform/scene/TagsAndLayers.h"

#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace Platform {

namespace {

std::vector<std::string> ReadNames(const Json& list, const std::string& file, const std::string& path,
                                   const char* what) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        if (!list[i].is_string())
            throw DataError(
                file, at,
                std::string("expected a ") + what + " name (string), found " + DescribeJsonType(list[i]));
        std::string name = list[i].get<std::string>();
        // Empty names skip the duplicate check because they only hold an index open: ["A", "", "",
        // "A"] fails at entry 3, naming entry 0, and not at entry 2.
        for (std::size_t j = 0; j < names.size() && !name.empty(); ++j) {
            if (names[j] == name)
                throw DataError(file, at,
                                std::string("duplicate ") + what + " name '" + name + "' (also at " + path +
                                    "/" + std::to_string(j) + ")");
        }
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

TagsAndLayers TagsAndLayers::Load(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::error_code ec;
    // The error_code overload does not throw, so a missing path falls through to ReadJsonFile.
    if (std::filesystem::is_directory(path, ec))
        throw DataError(file, "", "expected a JSON file, found a folder");
    const Json json = ReadJsonFile(path);
    if (!json.is_object()) throw DataError(file, "", "expected an object, found " + DescribeJsonType(json));
    // Rejecting unknown keys makes a misspelt "tags" an error; otherwise it would silently leave
    // every tag accepted.
    for (const auto& [key, value] : json.items()) {
        if (key != "layers" && key != "tags")
            throw DataError(file, "/" + key, "unknown setting '" + key + "'");
    }

    TagsAndLayers settings;
    const auto layers = json.find("layers");
    // The size limit also guards the copy below, which indexes the fixed array unchecked.
    if (layers == json.end() || !layers->is_array() || layers->size() > LayerTable::kCount)
        throw DataError(file, "/layers", "expected an array of at most 32 layer names");
    // Starts from empty names, not the built-in ones, so a shorter list leaves the remaining
    // layers unnamed.
    std::array<std::string, LayerTable::kCount> names;
    std::vector<std::string> read = ReadNames(*layers, file, "/layers", "layer");
    for (std::size_t i = 0; i < read.size(); ++i) names[i] = std::move(read[i]);
    settings.layers = LayerTable(std::move(names));

    if (const auto tags = json.find("tags"); tags != json.end()) {
        if (!tags->is_array())
            throw DataError(file, "/tags",
                            "expected an array of tag names, found " + DescribeJsonType(*tags));
        // An empty array still counts as authored and leaves only "Untagged" accepted, unlike a
        // missing key.
        settings.tags = TagList(ReadNames(*tags, file, "/tags", "tag"));
    }
    return settings;
}

TagsAndLayers TagsAndLayers::LoadIfPresent(const std::filesystem::path& file) {
    // Anything in its place is read, so a folder or a broken link by that name is an error, not the defaults.
    std::error_code ec;
    // symlink_status examines the link itself; following it would make a broken link look missing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return TagsAndLayers{};
    return Load(file);
}

}  // namespace Platform
