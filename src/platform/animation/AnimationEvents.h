#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/animation/AnimationEvent.h"
#include "platform/scene/Component.h"

namespace Platform {

class GameObject;

/// Which component operations clip events may call, by name. A component type opts in once, at start-up
/// (next to its type registration):
///
///     AnimationEvents::Register<Walker>("Footstep", &Walker::Footstep);
///
/// The operation takes nothing, the event (`const AnimationEvent&`), or one of its values (`float`, `int`,
/// `const std::string&` / `std::string_view`). Registering the same name for the same type again replaces
/// it; a registration for a base class serves derived classes too. The table belongs to the program, not
/// to an engine, because it describes C++ types.
class AnimationEvents {
public:
    AnimationEvents() = delete;

    template <class T, class... A>
    static void Register(std::string function, void (T::*operation)(A...)) {
        static_assert(std::is_base_of_v<Component, T>, "animation events call components");
        static_assert(sizeof...(A) <= 1, "an event operation takes nothing, the event or one of its values");
        Add(std::move(function), std::type_index(typeid(T)),
            [operation](Component& component, const AnimationEvent& event) {
                T* target = dynamic_cast<T*>(&component);
                if (!target) return false;
                if constexpr (sizeof...(A) == 0) {
                    (target->*operation)();
                } else {
                    (target->*operation)(Argument<A...>(event));
                }
                return true;
            });
    }

    /// Calls the event's operation on every component of `target` (enabled or not) whose type registered
    /// it, in component order. An exception from an operation is logged and the others still run. Gives the
    /// number of calls made.
    static int Send(GameObject& target, const AnimationEvent& event);

    /// Whether any type registered `function`.
    static bool IsRegistered(std::string_view function);

private:
    using Invoker = std::function<bool(Component&, const AnimationEvent&)>;
    static void Add(std::string function, std::type_index type, Invoker invoker);

    template <class A>
    static decltype(auto) Argument(const AnimationEvent& event) {
        using Plain = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<Plain, AnimationEvent>) {
            return (event);
        } else if constexpr (std::is_same_v<Plain, float>) {
            return event.floatParameter;
        } else if constexpr (std::is_same_v<Plain, int>) {
            return event.intParameter;
        } else if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::string_view>) {
            return (event.stringParameter);
        } else {
            static_assert(sizeof(Plain) == 0, "unsupported event operation parameter");
        }
    }
};

}  // namespace Platform
