/*
 * Picks the mesh a component draws, the one its shadow comes from and the matrix that places both,
 * and keeps the component registered with the render system while it is enabled. A custom mesh
 * overrides the primitive in all three answers; otherwise they follow the authored shape, with the
 * mesh lookups cached until it changes.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/data/Reflect.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Transform.h"

namespace Platform {

void MeshRenderer::Reflect(Fields& fields) {
    fields("mesh", mesh)("size", size)("radius", radius)("material", material)("color", color)("castShadows",
                                                                                               castShadows);
}

const Mesh& MeshRenderer::sharedMesh() const {
    if (_custom) return *_custom;
    const MeshShape now = shape();
    if (!_cached || now.type != _cachedShape.type || now.size != _cachedShape.size ||
        now.radius != _cachedShape.radius) {
        _cached = &Meshes::Get(now);
        _cachedCoarse = &Meshes::GetCoarse(now);
        _cachedShape = now;
    }
    return *_cached;
}

const Mesh& MeshRenderer::shadowMesh() const {
    if (_custom) return *_custom;
    // Called for its side effect: it refreshes `_cachedCoarse` as well, which would otherwise be
    // null on first use or stale after a shape change.
    sharedMesh();
    return *_cachedCoarse;
}

glm::mat4 MeshRenderer::MeshToWorld() const {
    const glm::mat4 world = transform().localToWorldMatrix();
    if (_custom) return world;
    return glm::scale(world, shape().MeshScale());
}

void MeshRenderer::OnEnable() {
    _registeredIn = &Engine::Current().System<RenderSystem>();
    _registeredIn->Add(*this);
}

void MeshRenderer::OnDisable() {
    if (_registeredIn) _registeredIn->Remove(*this);
    _registeredIn = nullptr;
}

}  // namespace Platform
