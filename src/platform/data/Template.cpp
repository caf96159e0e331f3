/*
 * Turns template and scene JSON into live game objects in separate passes. Builder first creates
 * the whole tree, registering ids and queueing each component's fields; ReadAllFields then fills
 * the components, when each id is known, and CheckAuthored lets them object. Objects are activated
 * only after that, and an exception in an earlier pass destroys what was created. Nested templates
 * get an id scope of their own, while a file and its base share one. The queue's order decides
 * which value wins, so overrides must be queued after the fields they change.
 */
#include "platform/data/Template.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/data/AssetDatabase.h"
#include "platform/data/AuthoredOrigins.h"
#include "platform/data/Fields.h"
#include "platform/data/TypeRegistry.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/SceneHost.h"
#include "platform/scene/TagList.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

// Counts template and base steps, not child nodes. The starting file is built at depth 0, so a
// chain may go 16 files further; a node at depth 16 that names another is refused, which also ends
// a template that includes itself.
constexpr int kMaxNesting = 16;

// The ids that references in one file, or in a file and its bases, can name. Objects are held by
// plain pointer and not owned.
class Scope final : public ReferenceScope {
public:
    std::unordered_map<std::string, GameObject*> ids;
    // The file extending a base, when the scope is theirs together: an id the base names and the file
    // lacks is the file's mistake.
    const std::string* derivedFile = nullptr;

    // Takes a reference without its leading '#': "sun" gives the object, "sun/Light" its first
    // component whose type name is Light. An unknown id or type gives null, and the caller words
    // the error.
    Object* Resolve(std::string_view reference) const override {
        const auto slash = reference.find('/');
        const std::string id(reference.substr(0, slash));
        auto it = ids.find(id);
        if (it == ids.end()) return nullptr;
        if (slash == std::string_view::npos) return it->second;
        const std::string_view type = reference.substr(slash + 1);
        for (const auto& c : it->second->components()) {
            if (c->TypeName() == type) return c.get();
        }
        return nullptr;
    }
};

// One block of authored fields waiting to be read into a component. `json` and `scope` are
// borrowed, so the JSON document and the Builder must outlive the reading. A component has one
// entry from its own declaration and one more for each override aimed at it.
struct PendingFields {
    Component* component;
    const Json* json;
    const Scope* scope;
    std::string file;
    std::string path;
};

// Holds the state of one instantiation: the scopes, the queued fields, the created objects and
// where each node was authored. It also serves as the AuthoredOrigins that components ask for file
// and path when they refuse a value.
class Builder final : public AuthoredOrigins {
public:
    explicit Builder(SceneHost& engine) : _engine(engine), _types(engine.types()), _assets(engine.assets()) {}

    // Each scope has its own allocation because queued fields keep pointers to scopes; growing the
    // vector moves only the owning pointers, so the addresses stay valid.
    Scope& NewScope() {
        _scopes.push_back(std::make_unique<Scope>());
        return *_scopes.back();
    }

    // Creates the object for `node` and, recursively, its children, but only queues component
    // fields, since a field may refer to an object that comes later. `path` is the node's place in
    // `file` and is empty just for a template's root. Nodes naming a template or a base take their
    // own route; one with both goes to BuildNested, which refuses "base" as unknown.
    GameObject* Build(const Json& node, Transform* parent, Scope& scope, const std::string& file,
                      const std::string& path, int depth) {
        if (!node.is_object())
            throw DataError(file, path, "expected an object node, found " + DescribeJsonType(node));
        if (node.contains("template")) return BuildNested(node, parent, scope, file, path, depth);
        if (node.contains("base")) return BuildDerived(node, parent, scope, file, path, depth);

        static const char* const kKeys[] = {"id",       "name",       "active",   "layer",
                                            "tag",      "position",   "rotation", "scale",
                                            "components", "children", "shorthands"};
        CheckKeys(node, kKeys, file, path);
        if (node.contains("shorthands") && !path.empty())
            throw DataError(file, JoinPath(path, "shorthands"), "only a template's root declares shorthands");
        GameObject* go =
            _engine.CreateGameObject(ReadString(node, "name", "GameObject", file, path), parent, false);
        // Recorded before anything below can throw, so that Abandon also finds an object whose own
        // node turns out to be malformed.
        _created.push_back(go);
        _nodes[go] = NodeOrigin{&file, path};
        RegisterId(node, go, scope, file, path);
        ApplyPlacement(node, *go, file, path);

        if (auto it = node.find("components"); it != node.end()) {
            const std::string listPath = JoinPath(path, "components");
            if (!it->is_array()) throw DataError(file, listPath, "expected an array of components");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& entry = (*it)[i];
                const std::string entryPath = JoinPath(listPath, std::to_string(i));
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                    throw DataError(file, entryPath, "expected a component object with a \"type\"");
                const std::string type = entry["type"].get<std::string>();
                std::unique_ptr<Component> component = _types.CreateComponent(type);
                if (!component)
                    throw DataError(file, JoinPath(entryPath, "type"),
                                    "unknown component type '" + type + "'");
                // Set before the component is attached; the queued fields leave "enabled" aside.
                if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
                    if (!enabled->is_boolean())
                        throw DataError(file, JoinPath(entryPath, "enabled"), "expected true or false");
                    component->SetEnabled(enabled->get<bool>());
                }
                Component* raw = go->AddComponent(std::move(component));
                // Keeps a pointer to the entry inside the document rather than a copy of its JSON.
                _pending.push_back(PendingFields{raw, &entry, &scope, file, entryPath});
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            const std::string listPath = JoinPath(path, "children");
            if (!it->is_array()) throw DataError(file, listPath, "expected an array of child nodes");
            // Children pass `depth` on unchanged, so a deep tree within one file does not use up
            // the nesting limit.
            for (std::size_t i = 0; i < it->size(); ++i)
                Build((*it)[i], &go->transform(), scope, file, JoinPath(listPath, std::to_string(i)), depth);
        }
        return go;
    }

    // Reads the queue from front to back, so a later entry for the same component overwrites the
    // fields it names and leaves the others. If a component declares intensity 1 and an override
    // says 3, both are read and 3 remains. This must wait until all objects are built.
    void ReadAllFields() {
        for (const PendingFields& p : _pending) {
            ReadContext context;
            context.file = p.file;
            context.path = p.path;
            context.scope = p.scope;
            context.assets = &_assets;
            // "type" and "enabled" were dealt with while the tree was built and are not fields of
            // the component.
            JsonFieldReader reader(*p.json, context, {"type", "enabled"});
            try {
                p.component->Reflect(reader);
            } catch (const DataError& e) {
                const std::string* derived = p.scope->derivedFile;
                // A base may refer to "#spawn" and rely on the extending file to supply that
                // child. When it is absent, the error is raised against the extending file and
                // quotes the base's own location. Other problems, and dangling references written
                // in the extending file itself, pass through unchanged.
                if (!derived || *derived == p.file || e.problem().rfind("dangling reference", 0) != 0) throw;
                throw DataError(*derived, "/children",
                                "no child has the id that its base refers to: " + e.file() + ": " + e.jsonPath() +
                                    ": " + e.problem());
            }
            reader.Finish();
        }
    }

    /// Lets every component refuse what it was given, now that the whole template is read.
    void CheckAuthored() {
        // An overridden component stands in the queue more than once; the set makes sure it is
        // asked once.
        std::unordered_set<const Component*> checked;
        for (const PendingFields& p : _pending) {
            if (checked.insert(p.component).second) p.component->CheckAuthored(*this);
        }
    }

    // Finds where a field's final value was written by searching from the newest entry, as the
    // last one read wins. If no entry has the field, `first` ends up as the oldest one, the
    // component's declaration, and the path points to where the field would stand there. A
    // component without entries gives "?".
    DataLocation Field(const Component& component, std::string_view field) const override {
        const PendingFields* first = nullptr;
        for (auto it = _pending.rbegin(); it != _pending.rend(); ++it) {
            if (it->component != &component) continue;
            if (it->json->contains(field)) return DataLocation{it->file, JoinPath(it->path, field)};
            first = &*it;
        }
        if (!first) return DataLocation{"?", std::string(field)};
        return DataLocation{first->file, JoinPath(first->path, field)};
    }

    DataLocation Node(const GameObject& object) const override {
        auto it = _nodes.find(&object);
        return it != _nodes.end() ? DataLocation{*it->second.file, it->second.path} : DataLocation{"?", ""};
    }

    /// Undoes a half-built instantiation so malformed data leaves nothing behind.
    void Abandon() {
        // Parents are created before their children, so going backwards removes children first.
        // The Ref is tested before each destroy so that an object already gone is passed over.
        for (auto it = _created.rbegin(); it != _created.rend(); ++it) {
            if (Ref<GameObject>(*it)) _engine.DestroyImmediate(*it);
        }
    }

private:
    // Places another template as a single node of this file. Its ids live in a fresh scope, so the
    // same template can be placed twice without its ids clashing. Members of the placing node are
    // applied after the build and therefore replace what the template's root authored.
    GameObject* BuildNested(const Json& node, Transform* parent, Scope& outer, const std::string& file,
                            const std::string& path, int depth) {
        static const char* const kKeys[] = {"template", "id",       "name",     "active", "layer",
                                            "tag",      "position", "rotation", "scale",  "overrides"};
        CheckKeys(node, kKeys, file, path);
        if (depth >= kMaxNesting)
            throw DataError(file, path, "templates nest too deeply (does a template include itself?)");
        const Template* nested = LoadNamed(node, "template", file, path);

        Scope& inner = NewScope();
        GameObject* go = Build(nested->root(), parent, inner, nested->file(), "", depth + 1);
        // Build recorded the nested file's root as the origin; the placing node takes over, so
        // messages about this object point to the file that placed it.
        _nodes[go] = NodeOrigin{&file, path};
        // The placing node's id goes into the outer scope, while an id on the template's own root
        // stays in the inner one.
        RegisterId(node, go, outer, file, path);
        if (node.contains("name")) go->SetName(ReadString(node, "name", go->name(), file, path));
        ApplyPlacement(node, *go, file, path);

        // Targets are looked up inside the nested template, but references within the override
        // values are resolved in the placing file, where they were written.
        ApplyOverrides(node, inner, outer, file, path);
        return go;
    }

    /// A file whose root names a `base` template is that template's tree, extended: its ids join the
    /// base's (one scope, so the base may name "#spawn" of the file and the file "#sun/Light" of the base),
    /// its `children` come after the base's, its `overrides` and the base's declared `shorthands` change
    /// what the base authored.
    GameObject* BuildDerived(const Json& node, Transform* parent, Scope& scope, const std::string& file,
                             const std::string& path, int depth) {
        if (!path.empty()) throw DataError(file, JoinPath(path, "base"), "only a file's root names a base");
        if (depth >= kMaxNesting)
            throw DataError(file, path, "templates nest too deeply (does a template include itself?)");
        const Template* base = LoadNamed(node, "base", file, path);
        const Json& baseRoot = base->root();
        if (!baseRoot.is_object())
            throw DataError(base->file(), "", "expected an object node, found " + DescribeJsonType(baseRoot));
        // Only the direct base's root is consulted for shorthands. They are checked here, before
        // any object is built, so the get<std::string>() further down can rely on string targets.
        const Json* shorthands = nullptr;
        if (auto it = baseRoot.find("shorthands"); it != baseRoot.end()) {
            if (!it->is_object())
                throw DataError(base->file(), "/shorthands", "expected an object of name: \"#target\"");
            shorthands = &*it;
            for (auto s = it->begin(); s != it->end(); ++s) {
                if (!s.value().is_string())
                    throw DataError(base->file(), JoinPath("/shorthands", s.key()), "expected a \"#target\"");
            }
        }
        for (auto it = node.begin(); it != node.end(); ++it) {
            static const char* const kKeys[] = {"base",  "name",     "active",    "position",
                                                "rotation", "scale", "overrides", "children"};
            // A member is accepted if it is one of the fixed names or a shorthand the base
            // declares; the error lists the declared names to help the author.
            bool known = shorthands && shorthands->contains(it.key());
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) {
                std::string offered;
                if (shorthands) {
                    for (auto s = shorthands->begin(); s != shorthands->end(); ++s)
                        offered += (offered.empty() ? "" : ", ") + s.key();
                }
                throw DataError(file, JoinPath(path, it.key()),
                                "unknown member '" + it.key() + "'" +
                                    (offered.empty() ? std::string() : " (the base offers " + offered + ")"));
            }
        }

        // With a chain of bases the outermost file is set first and stays, since it is the one
        // that can still supply an id the others lack.
        if (!scope.derivedFile) scope.derivedFile = &file;
        // The base's tree is built into the same scope, so an id repeated among this file's
        // children is refused as a duplicate.
        GameObject* go = Build(baseRoot, parent, scope, base->file(), "", depth + 1);
        _nodes[go] = NodeOrigin{&file, path};
        if (node.contains("name")) go->SetName(ReadString(node, "name", go->name(), file, path));
        ApplyPlacement(node, *go, file, path);
        if (auto it = node.find("children"); it != node.end()) {
            const std::string listPath = JoinPath(path, "children");
            if (!it->is_array()) throw DataError(file, listPath, "expected an array of child nodes");
            for (std::size_t i = 0; i < it->size(); ++i)
                Build((*it)[i], &go->transform(), scope, file, JoinPath(listPath, std::to_string(i)), depth);
        }
        // Applied once every child exists; shorthands first, so an explicit override has the last word.
        if (shorthands) {
            // Follows the order in which the base declares its shorthands, not the order of this
            // file's members. If the base has "sunHeight": "#sun" and the file says "sunHeight":
            // 4, this becomes an override of "#sun" with 4, which sets that object's local y to 4.
            for (auto s = shorthands->begin(); s != shorthands->end(); ++s) {
                if (auto value = node.find(s.key()); value != node.end())
                    ApplyOverride(s.value().get<std::string>(), *value, scope, scope, file,
                                  JoinPath(path, s.key()));
            }
        }
        ApplyOverrides(node, scope, scope, file, path);
        return go;
    }

    // Expects `member` to be present, as both callers have established: the const operator[] used
    // here must not be given a missing key. The returned template is borrowed, and queued fields
    // will point into its JSON, so it has to stay loaded until ReadAllFields is done.
    const Template* LoadNamed(const Json& node, const char* member, const std::string& file,
                              const std::string& path) {
        const std::string memberPath = JoinPath(path, member);
        if (!node[member].is_string()) throw DataError(file, memberPath, "expected a template path (string)");
        const std::string nestedPath = node[member].get<std::string>();
        if (std::string problem = _assets.PathProblem(nestedPath); !problem.empty())
            throw DataError(file, memberPath, problem);
        Template* nested = _assets.Load<Template>(nestedPath);
        if (!nested) throw DataError(file, memberPath, "no template at '" + nestedPath + "'");
        return nested;
    }

    // Applies overrides in authored order. `targets` is the scope that keys are looked up in and
    // `references` the one for ids inside the values; for a derived file they are the same scope.
    void ApplyOverrides(const Json& node, const Scope& targets, const Scope& references, const std::string& file,
                        const std::string& path) {
        auto it = node.find("overrides");
        if (it == node.end()) return;
        const std::string overridesPath = JoinPath(path, "overrides");
        if (!it->is_object())
            throw DataError(file, overridesPath, "expected an object of \"#id/Type\": fields");
        for (auto o = it->begin(); o != it->end(); ++o)
            ApplyOverride(o.key(), o.value(), targets, references, file, JoinPath(overridesPath, o.key()));
    }

    /// "#id/Type": fields of that component. "#id": members of that node (name, active, position, rotation,
    /// scale), or a number, its height (local y).
    void ApplyOverride(const std::string& key, const Json& value, const Scope& targets, const Scope& references,
                       const std::string& file, const std::string& entryPath) {
        // The '#' is optional in a key, so "#sun/Light" and "sun/Light" reach the same component.
        std::string_view target = key;
        if (!target.empty() && target[0] == '#') target.remove_prefix(1);
        if (target.find('/') == std::string_view::npos) {
            // An unknown id resolves to null and the cast keeps it null, so one test is enough.
            auto* object = dynamic_cast<GameObject*>(targets.Resolve(target));
            if (!object) throw DataError(file, entryPath, "override target '" + key + "' names no object");
            if (value.is_number()) {
                ReadContext context;
                context.file = file;
                context.path = entryPath;
                float height = 0.0f;
                Codec<float>::Read(value, height, context);
                // Only the height changes: an object at (2, 0, 5) given 3 moves to (2, 3, 5).
                glm::vec3 p = object->transform().localPosition();
                p.y = height;
                object->transform().SetLocalPosition(p);
                return;
            }
            if (!value.is_object())
                throw DataError(file, entryPath, "expected an object of node members or a height");
            static const char* const kKeys[] = {"name", "active", "position", "rotation", "scale"};
            CheckKeys(value, kKeys, file, entryPath);
            if (value.contains("name")) object->SetName(ReadString(value, "name", object->name(), file, entryPath));
            ApplyPlacement(value, *object, file, entryPath);
            return;
        }
        auto* component = dynamic_cast<Component*>(targets.Resolve(target));
        if (!component) throw DataError(file, entryPath, "override target '" + key + "' names no component");
        if (!value.is_object()) throw DataError(file, entryPath, "expected an object of fields");
        if (auto enabled = value.find("enabled"); enabled != value.end()) {
            if (!enabled->is_boolean())
                throw DataError(file, JoinPath(entryPath, "enabled"), "expected true or false");
            component->SetEnabled(enabled->get<bool>());  // not woken yet: only the flag changes
        }
        // Object members took effect at once, but component fields join the end of the queue,
        // behind the component's declaration and earlier overrides, and so have the last word over
        // them.
        _pending.push_back(PendingFields{component, &value, &references, file, entryPath});
    }

    // Refuses members outside the list, so a misspelt name is an error at its own path instead of
    // being silently ignored. The array's length is deduced, so lists of different sizes can be
    // passed.
    template <std::size_t N>
    static void CheckKeys(const Json& node, const char* const (&keys)[N], const std::string& file,
                          const std::string& path) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known)
                throw DataError(file, JoinPath(path, it.key()), "unknown node member '" + it.key() + "'");
        }
    }

    static std::string ReadString(const Json& node, const char* key, const std::string& fallback,
                                  const std::string& file, const std::string& path) {
        auto it = node.find(key);
        if (it == node.end()) return fallback;
        if (!it->is_string()) throw DataError(file, JoinPath(path, key), "expected a string");
        return it->get<std::string>();
    }

    // An id is optional, but must be a non-empty string and unique in its scope. emplace leaves
    // the first holder in place when it reports a duplicate.
    static void RegisterId(const Json& node, GameObject* go, Scope& scope, const std::string& file,
                           const std::string& path) {
        auto it = node.find("id");
        if (it == node.end()) return;
        if (!it->is_string() || it->get<std::string>().empty())
            throw DataError(file, JoinPath(path, "id"), "expected a non-empty string id");
        if (!scope.ids.emplace(it->get<std::string>(), go).second)
            throw DataError(file, JoinPath(path, "id"), "duplicate id '" + it->get<std::string>() + "'");
    }

    // Sets only the members that are present. That lets it run again on a root already placed by
    // its template or base: a placing node with just "position" keeps the template's rotation,
    // scale and the rest.
    void ApplyPlacement(const Json& node, GameObject& go, const std::string& file, const std::string& path) {
        ReadContext context;
        context.file = file;
        Transform& t = go.transform();
        if (auto it = node.find("position"); it != node.end()) {
            glm::vec3 p;
            context.path = JoinPath(path, "position");
            Codec<glm::vec3>::Read(*it, p, context);
            t.SetLocalPosition(p);
        }
        if (auto it = node.find("rotation"); it != node.end()) {
            glm::quat q;
            context.path = JoinPath(path, "rotation");
            Codec<glm::quat>::Read(*it, q, context);
            t.SetLocalRotation(q);
        }
        if (auto it = node.find("scale"); it != node.end()) {
            glm::vec3 s;
            context.path = JoinPath(path, "scale");
            Codec<glm::vec3>::Read(*it, s, context);
            t.SetLocalScale(s);
        }
        if (auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean()) throw DataError(file, JoinPath(path, "active"), "expected true or false");
            go.SetActive(it->get<bool>());
        }
        if (auto it = node.find("layer"); it != node.end()) {
            // Starts out of range on purpose: a value that is neither string nor number, such as
            // true, leaves it at -1 and is refused by the same range check as a number outside 0
            // to kCount - 1.
            int layer = -1;
            if (it->is_string()) {
                layer = _engine.layers().NameToLayer(it->get<std::string>());
            } else if (it->is_number()) {
                // The field codec refuses a number too big for an int rather than wrapping it onto a layer.
                context.path = JoinPath(path, "layer");
                Codec<int>::Read(*it, layer, context);
            }
            if (layer < 0 || layer >= LayerTable::kCount)
                throw DataError(file, JoinPath(path, "layer"), "unknown layer " + it->dump());
            go.SetLayer(layer);
        }
        if (node.contains("tag")) {
            std::string tag = ReadString(node, "tag", "Untagged", file, path);
            if (!_engine.tags().IsDefined(tag))
                throw DataError(file, JoinPath(path, "tag"), "unknown tag '" + tag + "'");
            go.SetTag(std::move(tag));
        }
    }

    SceneHost& _engine;
    TypeRegistry& _types;
    AssetDatabase& _assets;
    std::vector<std::unique_ptr<Scope>> _scopes;
    std::vector<PendingFields> _pending;
    std::vector<GameObject*> _created;
    // The file names outlive the builder (the templates and the caller hold them); a block costs one string.
    struct NodeOrigin {
        const std::string* file;
        std::string path;
    };
    std::unordered_map<const GameObject*, NodeOrigin> _nodes;
};

}  // namespace

// Builds, reads and checks under one try, so a failure in these steps abandons the created objects
// and passes the exception on to the caller.
GameObject* Instantiate(const Template& original, Transform* parent) {
    SceneHost& engine = SceneHost::Current();
    Builder builder(engine);
    GameObject* root = nullptr;
    try {
        root = builder.Build(original.root(), parent, builder.NewScope(), original.file(), "", 0);
        builder.ReadAllFields();
        builder.CheckAuthored();
    } catch (...) {
        builder.Abandon();
        throw;
    }
    // Comes last so that no component wakes before its fields are read and checked.
    engine.Activate(*root);
    return root;
}

void InstantiateScene(const std::string& scenePath) {
    SceneHost& engine = SceneHost::Current();
    const std::filesystem::path file = engine.assets().FullPath(scenePath);
    // The JSON and the display name are declared before the builder because its queue and node
    // origins point into them; they must be destroyed after it.
    const Json scene = engine.assets().ReadJson(scenePath);
    const std::string display = file.string();
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw DataError(display, "/objects", "expected an array of root objects");
    Builder builder(engine);
    // The roots share one scope: an object may refer to ids under another root, and an id must be
    // unique across the scene.
    Scope& scope = builder.NewScope();
    std::vector<Ref<GameObject>> roots;
    try {
        for (std::size_t i = 0; i < scene["objects"].size(); ++i)
            roots.emplace_back(builder.Build(scene["objects"][i], nullptr, scope, display,
                                             "/objects/" + std::to_string(i), 0));
        builder.ReadAllFields();
        builder.CheckAuthored();
    } catch (...) {
        builder.Abandon();
        throw;
    }
    // Starts once the whole scene has been read, so a waking object finds the other roots
    // complete. Each Ref is tested in its turn, in case activating an earlier root destroyed a
    // later one.
    for (auto& root : roots) {
        if (root) engine.Activate(*root);
    }
}

}  // namespace Platform
