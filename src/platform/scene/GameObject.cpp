/*
 * Builds game objects and holds their components, with the transform always first. Changes to
 * activity and new components are stored here first and then reported to the current scene host,
 * so it sees the new state.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/SceneHost.h"
#include "platform/scene/Transform.h"

namespace Platform {

GameObject::GameObject(std::string name, Scene* scene) : _scene(scene) {
    SetName(std::move(name));
    auto transform = std::unique_ptr<Transform>(new Transform());
    // Linked by hand rather than through `Attach`, so the host gets no attach call for the
    // transform.
    transform->_gameObject = this;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return SceneHost::Current().CreateGameObject(std::move(name), parent);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    SceneHost::Current().OnSetActive(*this);
}

void GameObject::SetLayer(int layer) {
    if (_layer == layer) return;
    _layer = layer;
    // Indexed, with the size read each round, so a hook that adds a component cannot invalidate
    // the loop.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!IsDead(c)) c->OnLayerChanged();
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    // Last, because the host needs a component that already has its owner and its place in the
    // list.
    SceneHost::Current().OnComponentAttached(*raw);
    return raw;
}

std::vector<const GameObject*> GameObject::Hierarchy(bool includeInactive) const {
    std::vector<const GameObject*> out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        // Skipping before the children are pushed drops the whole subtree.
        if (!includeInactive && !go->_activeInHierarchy) continue;
        out.push_back(go);
        const auto& children = go->_transform->children();
        // Pushed in reverse so the first child is popped first: with children A and B, A and
        // everything under it come out before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

const std::type_info& GameObject::TypeOf(const Component& c) {
    return typeid(c);
}

bool GameObject::IsDead(const Component* c) {
    return c->_destroyed;
}

}  // namespace Platform
