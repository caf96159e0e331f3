#pragma once

#include <string>

#include "platform/data/Asset.h"
#include "platform/data/Json.h"

namespace Platform {

class GameObject;
class Transform;

/// An authored tree of objects. Each node has an optional local `id`, a `name`, `active`, `layer`, `tag`,
/// local `position`, `rotation` (Euler degrees) and `scale`, `components` (`{"type": ..., fields}`) and
/// `children`. A node `{"template": path, "overrides": {"#id/Type": {fields}}}` nests another template; an
/// override "#id" sets members of that node (`name`, `active`, `position`, `rotation`, `scale`), or with a
/// number its height. A file whose root is `{"base": path, ...}` extends the base template: the base's tree
/// with the file's `children` added after its own, sharing one set of ids, then the file's `overrides`.
/// A base may declare `"shorthands": {"member": "#target"}` on its root, so that `"member": value` in a
/// file extending it reads as the override of that target.
/// Fields name objects of the same template as "#id", components as "#id/Type", assets by path.
class Template final : public Asset {
public:
    PLATFORM_TYPE(Template)

    Template(Json root, std::string file) : _root(std::move(root)), _file(std::move(file)) {}
    const Json& root() const { return _root; }
    /// Replaces the authored tree (a file edited while the game runs); what was built from it stays as built.
    void SetRoot(Json root) { _root = std::move(root); }
    /// The file it was read from, for errors.
    const std::string& file() const { return _file; }

private:
    Json _root;
    std::string _file;
};

/// Creates the template's objects under `parent` (null: the active scene's root), keeping the template's
/// local placement. Every object and component is created and every field read and wired first; then each
/// component's `CheckAuthored` may refuse what it was given; then `Awake` runs for each active one.
/// Malformed data, a nested template or asset path that leaves the assets folder, or a refusal is a
/// `DataError` and creates nothing.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);

/// Instantiate, giving the root's component of type T (null when it has none).
template <class T>
T* Instantiate(const Template& original, Transform* parent = nullptr);

/// Creates the root objects of a scene file (`{"objects": [nodes]}`) in the active scene.
void InstantiateScene(const std::string& scenePath);

}  // namespace Platform

#include "platform/scene/GameObject.h"

namespace Platform {
template <class T>
T* Instantiate(const Template& original, Transform* parent) {
    GameObject* root = Instantiate(original, parent);
    return root ? root->GetComponent<T>() : nullptr;
}
}  // namespace Platform
