/*
 * Routes a clip event to component operations through one program-wide table, which maps a
 * function name to one invoker per component type. Start-up code fills the table through Add; Send
 * then looks the name up and makes at most one call on each component of the target. An invoker
 * hides the member pointer and the cast, and gives false when the component is not of its type.
 * The count from Send tells the caller whether anything handled the event.
 */
#include "platform/animation/AnimationEvents.h"

#include <map>
#include <vector>

#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/scene/GameObject.h"

namespace Platform {

namespace {
struct Registration {
    std::type_index type;
    std::function<bool(Component&, const AnimationEvent&)> invoker;
};

// Built on first use, so registrations made during static initialisation find it ready. The
// transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, std::vector<Registration>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Registration>, std::less<>> table;
    return table;
}
}  // namespace

void Codec<AnimationEvent>::Read(const Json& j, AnimationEvent& v, ReadContext& c) {
    ReadFields(j, v, c);
    const std::string base = c.path;
    if (v.function.empty()) {
        c.path = JoinPath(base, "function");
        c.Fail("an event needs the name of the function it calls");
    }
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(v.time >= 0.0f)) {
        c.path = JoinPath(base, "time");
        c.Fail("an event's time must be 0 or more");
    }
}

void AnimationEvents::Add(std::string function, std::type_index type, Invoker invoker) {
    auto& list = Table()[std::move(function)];
    for (auto& r : list) {
        if (r.type == type) {
            r.invoker = std::move(invoker);
            return;
        }
    }
    list.push_back(Registration{type, std::move(invoker)});
}

bool AnimationEvents::IsRegistered(std::string_view function) {
    return Table().find(function) != Table().end();
}

int AnimationEvents::Send(GameObject& target, const AnimationEvent& event) {
    auto it = Table().find(event.function);
    if (it == Table().end()) return 0;
    // A copy of the registrations and handles to the components: an operation may register more, add or
    // destroy components, or destroy the object.
    const std::vector<Registration> registrations = it->second;
    std::vector<Ref<Component>> components;
    for (const auto& c : target.components()) components.emplace_back(c.get());
    const std::string objectName = target.name();
    int calls = 0;
    for (const auto& ref : components) {
        Component* component = ref.Get();
        if (!component) continue;
        // One call per component: its own type's registration first, else the first base class's.
        const Registration* chosen = nullptr;
        for (const auto& r : registrations) {
            if (r.type == std::type_index(typeid(*component))) chosen = &r;
        }
        try {
            if (chosen) {
                calls += chosen->invoker(*component, event) ? 1 : 0;
                continue;
            }
            for (const auto& r : registrations) {
                if (r.invoker(*component, event)) {
                    ++calls;
                    break;
                }
            }
        } catch (const FatalError&) {
            // Passed on to the caller, unlike the other exceptions, which end with the component
            // that threw them.
            throw;
        } catch (const std::exception& e) {
            // A call that threw still counts, so the animator does not report the event as
            // unhandled as well.
            ++calls;
            Log::Error("Exception in animation event '{}' on '{}': {}", event.function, objectName, e.what());
        }
    }
    return calls;
}

}  // namespace Platform
