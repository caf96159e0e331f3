#pragma once

#include <concepts>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/data/Asset.h"
#include "platform/data/DataError.h"
#include "platform/data/Json.h"

namespace Platform {

class AssetDatabase;
class Template;

/// An asset stored in a format of its own (a sound, an image) that reads its file itself, through a
/// `static std::unique_ptr<T> LoadFile(AssetDatabase&, const std::string& path)`; every other asset is JSON
/// read through its `Reflect`.
template <class T>
concept FileFormatAsset = requires(AssetDatabase& assets, const std::string& path) {
    { T::LoadFile(assets, path) } -> std::convertible_to<std::unique_ptr<T>>;
};

/// Loads authored assets by path under the assets root and keeps each loaded once.
class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root) : _root(std::move(root)) {}
    ~AssetDatabase();

    /// The asset at `path` (relative to the root, with extension), loaded on first use. Gives null when
    /// the file does not exist; a malformed file is a `DataError`.
    template <class T>
    T* Load(const std::string& path) {
        if (auto it = _loaded.find(path); it != _loaded.end()) {
            T* typed = dynamic_cast<T*>(it->second.get());
            if (!typed) throw DataError(path, "", "already loaded as another type of asset");
            return typed;
        }
        if (std::string problem = PathProblem(path); !problem.empty()) throw DataError(path, "", problem);
        if (!Exists(path)) return nullptr;
        std::unique_ptr<T> asset;
        if constexpr (std::is_same_v<T, Template>) {
            asset = LoadTemplate(path);
        } else if constexpr (FileFormatAsset<T>) {
            asset = T::LoadFile(*this, path);
        } else {
            asset = std::make_unique<T>();
            ReadAsset(path, *asset);
        }
        T* raw = asset.get();
        raw->SetAssetPath(path);
        raw->OnLoaded();  // cached only once it is whole: a throwing OnLoaded leaves nothing behind
        _loaded[path] = std::move(asset);
        return raw;
    }

    /// Whether `path` names a regular file inside the root (false for one that leads outside it).
    bool Exists(const std::string& path) const;
    const std::filesystem::path& root() const { return _root; }
    /// Why `path` cannot name an asset, or empty when it can. An asset path is relative to the root and
    /// stays inside it once "." and ".." are resolved and every link is followed, so authored data cannot
    /// reach files elsewhere on the device (an absolute path, "../../etc/passwd", a link that leads out).
    std::string PathProblem(const std::string& path) const;
    /// The file that `path` names, links followed; a path with a `PathProblem` is a `DataError` naming it,
    /// and its file is never opened.
    std::filesystem::path FullPath(const std::string& path) const;
    /// Largest JSON asset read: far above a 20,000-block level, small enough that a link to an endless
    /// file cannot fill the memory.
    static constexpr std::size_t kMaxJsonBytes = 16u * 1024u * 1024u;
    /// Reads and parses the JSON file that `path` names, with every check of a first load: the path is
    /// resolved again now (never from an earlier answer, since the file may have been replaced by a link
    /// since) and must stay inside the root, and the file must be a regular file of at most `kMaxJsonBytes`,
    /// opened without waiting (a FIFO is refused, never read). A failure is a `DataError` naming the path.
    Json ReadJson(const std::string& path);
    /// Serves `text` as the JSON file at `path` (inside the root), in place of any file there, from now until
    /// the database goes: a level from a share code plays from memory and nothing is written. The text is
    /// parsed at each read, as a file would be, and errors name it `label` instead of a file; text over
    /// `kMaxJsonBytes` is a `DataError` now.
    void ProvideJson(const std::string& path, std::string text, std::string label);
    /// Copies the assets folder `from` into the folder `to` (made if missing), holding only what a load
    /// would accept: folders, and regular files (a JSON file of at most `kMaxJsonBytes`), each read with the
    /// load's checks. A link to a file inside `from` is copied as that file. A FIFO, socket or device, a
    /// link that leads outside `from` or to a folder, or a file that cannot be read is a `DataError` naming
    /// it, and the copy stops there.
    static void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);
    /// Forgets every loaded asset (their `Ref`s read absent) and where each path led.
    void Clear() {
        _loaded.clear();
        _resolved.clear();
    }

private:
    void ReadAsset(const std::string& path, Asset& asset);
    std::unique_ptr<Template> LoadTemplate(const std::string& path);

    struct Resolution {
        std::filesystem::path full;  // empty when the path may not be used
        std::string problem;
    };
    const Resolution& Resolve(const std::string& path) const;

    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Asset>> _loaded;
    // Following links costs system calls for every folder on the way, and a level names the same few
    // block templates thousands of times.
    mutable std::map<std::string, Resolution, std::less<>> _resolved;
    struct Provided {
        std::string text;
        std::string label;
    };
    std::map<std::string, Provided, std::less<>> _provided;
    /// What errors call the asset at `path`: its file, or the label of text provided for it.
    std::string SourceName(const std::string& path) const;
};

/// Settings and other assets by resource path without extension ("HC_Settings/CommonSettings").
class Resources {
public:
    /// The asset, or null when no such file exists.
    template <class T>
    static T* Load(const std::string& resourcePath) {
        return Database().Load<T>(resourcePath + ".json");
    }

private:
    static AssetDatabase& Database();
};

}  // namespace Platform
