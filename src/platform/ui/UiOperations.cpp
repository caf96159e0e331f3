/*
 * Keeps a program-wide table from operation names to the component types that offer them, and
 * reads, writes and runs the authored calls that use it. Lookup goes by the component's dynamic
 * type. Reading a call resolves its target and checks the method against the table, so operations
 * have to be registered before the data that names them is read. Running a call looks the
 * operation up again by name.
 */
#include "platform/ui/UiOperations.h"

#include <map>

#include "platform/data/Reflect.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/scene/GameObject.h"

namespace Platform {

namespace {
// `accepts` tests for the registered type or one derived from it; the invoker casts without
// checking, so it may only be given a component that matched.
struct Registration {
    std::type_index type;
    bool (*accepts)(const Component&);
    std::function<void(Component&)> invoker;
};

// A static local is built on first use, so registering during static initialisation works whatever
// the order. `std::less<>` allows lookup by string_view without building a string.
std::map<std::string, std::vector<Registration>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Registration>, std::less<>> table;
    return table;
}

// The component's own type's registration first, else the first base class's that accepts it.
const Registration* Find(const Component& component, std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    // The exact type gets a full pass of its own, so a derived class's registration wins even if
    // its base registered first. Among bases, registration order decides.
    for (const auto& r : it->second) {
        if (r.type == std::type_index(typeid(component))) return &r;
    }
    for (const auto& r : it->second) {
        if (r.accepts(component)) return &r;
    }
    return nullptr;
}
}  // namespace

void UiOperations::Add(std::string name, std::type_index type, Accepts accepts, Invoker invoker) {
    auto& list = Table()[std::move(name)];
    // One entry per type and name: a repeat overwrites in place and keeps its position in the
    // lookup order.
    for (auto& r : list) {
        if (r.type == type) {
            r.accepts = accepts;
            r.invoker = std::move(invoker);
            return;
        }
    }
    list.push_back(Registration{type, accepts, std::move(invoker)});
}

bool UiOperations::Has(const Component& component, std::string_view name) {
    return Find(component, name) != nullptr;
}

bool UiOperations::Invoke(Component& component, std::string_view name) {
    const Registration* found = Find(component, name);
    if (!found) return false;
    // Copied: the operation may register more, which can move the table's entries.
    const std::function<void(Component&)> invoker = found->invoker;
    invoker(component);
    return true;
}

// `c.path` is moved to the field being read before each check so that errors point at it, and is
// restored at the end. Code after a `Fail` dereferences what was just checked, so it relies on
// `Fail` not returning.
void Codec<UiCall>::Read(const Json& j, UiCall& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected a call {\"target\": \"#id/Type\", \"method\": \"Name\"}");
    const std::string base = c.path;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "method") {
            c.path = JoinPath(base, it.key());
            c.Fail("unknown field '" + it.key() + "'");
        }
    }
    // Read before the target, because a target that names an object is resolved by which component
    // has this method.
    auto method = j.find("method");
    c.path = JoinPath(base, "method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        c.Fail("a call needs the name of the operation it calls");
    v.method = method->get<std::string>();

    auto target = j.find("target");
    c.path = JoinPath(base, "target");
    if (target == j.end()) c.Fail("a call needs a target \"#id/Type\"");
    Object* object = ReadReference(*target, c);
    Component* component = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        for (const auto& candidate : go->components()) {
            if (UiOperations::Has(*candidate, v.method)) {
                component = candidate.get();
                break;
            }
        }
        if (!component)
            c.Fail("no component of '" + target->get<std::string>() + "' has a UI operation '" + v.method +
                   "'");
    } else {
        // A null object also ends up here, since both casts give null for it.
        component = dynamic_cast<Component*>(object);
        if (!component) c.Fail("'" + target->get<std::string>() + "' names no component");
        if (!UiOperations::Has(*component, v.method))
            c.Fail("'" + std::string(component->TypeName()) + "' has no UI operation '" + v.method +
                   "' (register it with UiOperations::Register)");
    }
    v.target = component;
    c.path = base;
}

// Writes the component the call resolved to, even if it was read from a target naming only the
// object.
Json Codec<UiCall>::Write(const UiCall& v) {
    return Json{{"target", WriteReference(v.target.Get())}, {"method", v.method}};
}

void InvokeUiCalls(const std::vector<UiCall>& calls, std::string_view event, const GameObject& source) {
    if (calls.empty()) return;
    // Copied with the source's name first: a call may destroy the source or change its calls.
    const std::vector<UiCall> copy = calls;
    const std::string sourceName = source.name();
    for (const UiCall& call : copy) {
        // Resolved just before each call rather than up front, so a target destroyed by an earlier
        // call is skipped.
        Component* target = call.target.Get();
        if (!target) continue;
        try {
            UiOperations::Invoke(*target, call.method);
        } catch (const FatalError&) {
            // Must stay ahead of the general handler, so that a fatal error stops the remaining
            // calls instead of being logged.
            throw;
        } catch (const std::exception& e) {
            Log::Error("Exception in {} of '{}' calling {}.{}: {}", event, sourceName, target->TypeName(),
                       call.method, e.what());
        }
    }
}

}  // namespace Platform
