#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace Platform {

class Fields;

/// Authored data loaded from a file under the assets root: settings assets, templates, controllers.
/// The asset database owns assets; hold them through `Ref<T>`.
class Asset : public Object {
public:
    /// Lists the authored fields (see `Fields`).
    virtual void Reflect(Fields& fields) {}
    /// After every field was read.
    virtual void OnLoaded() {}

    /// The path under the assets root this asset was loaded from.
    const std::string& assetPath() const { return _assetPath; }
    void SetAssetPath(std::string path) { _assetPath = std::move(path); }

private:
    std::string _assetPath;
};

}  // namespace Platform
