#pragma once

#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Hypercasual::Template::GameplaySystem {

struct LookData;

/// Dresses a walker in the look the player wears (the session's `WalkerLooks`) when it is created: its
/// body parts take the look's colour and its hat goes on the head, in place of the tuft. Without a session
/// (a level check, the look-around scene) the walker keeps its authored look.
class WalkerLook final : public Platform::Component {
public:
    PLATFORM_TYPE(WalkerLook)

    /// Puts on `look`, named `name`, replacing a hat put on before.
    void Apply(const std::string& name, const LookData& look);
    /// The look's name; empty while the walker wears its authored one.
    const std::string& Look() const { return _look; }

    void Reflect(Platform::Fields& fields) override;

protected:
    void Awake() override;

private:
    std::vector<Platform::Ref<Platform::MeshRenderer>> bodyRenderers;
    Platform::Ref<Platform::Transform> hatParent;
    Platform::Ref<Platform::GameObject> tuft;
    Platform::Ref<Platform::GameObject> _hat;
    std::string _look;
};

}  // namespace Hypercasual::Template::GameplaySystem
