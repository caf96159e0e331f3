#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

/// Which component operations UI events (a button's press and click) may call from authored data, by
/// name. A component type opts in once, at start-up, next to its type registration:
///
///     UiOperations::Register<UILevelRoot>("StartButtonPressed", &UILevelRoot::StartButtonPressed);
///
/// Operations take nothing. Registering a name for a type again replaces it; a registration for a base
/// class serves derived classes too. The table belongs to the program, since it describes C++ types.
class UiOperations {
public:
    UiOperations() = delete;

    template <class T>
    static void Register(std::string name, void (T::*operation)()) {
        static_assert(std::is_base_of_v<Component, T>, "UI events call components");
        Add(
            std::move(name), std::type_index(typeid(T)),
            [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; },
            [operation](Component& component) { (static_cast<T&>(component).*operation)(); });
    }

    /// Whether `component`'s type (or a base of it) registered `name`.
    static bool Has(const Component& component, std::string_view name);
    /// Calls the operation; false when the component's type has no operation of that name.
    static bool Invoke(Component& component, std::string_view name);

private:
    using Accepts = bool (*)(const Component&);
    using Invoker = std::function<void(Component&)>;
    static void Add(std::string name, std::type_index type, Accepts accepts, Invoker invoker);
};

/// One authored call of a UI event: `{"target": "#id/Type", "method": "Name"}`. A target of "#id" (an
/// object) calls the first of its components that registered the method. Reading checks that the method
/// is registered for the target, so a misspelt name is an error naming the file and path.
struct UiCall {
    Ref<Component> target;
    std::string method;
};

template <>
struct Codec<UiCall> {
    static void Read(const Json& j, UiCall& v, ReadContext& c);
    static Json Write(const UiCall& v);
};

/// Runs authored calls in order, on targets that still exist (enabled or not). An exception from one is
/// logged with the event and the object that raised it, and the others still run.
void InvokeUiCalls(const std::vector<UiCall>& calls, std::string_view event, const GameObject& source);

}  // namespace Platform
