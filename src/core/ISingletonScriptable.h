#pragma once

namespace Hypercasual::Template::Utilities {

/// The after-load hook of a settings asset.
class ISingletonScriptable {
public:
    virtual ~ISingletonScriptable() = default;
    /// Called once, right after the asset was loaded.
    virtual void Init() = 0;
};

}  // namespace Hypercasual::Template::Utilities
