#include "platform/loop/Engine.h"

#include <cmath>
#include <fstream>

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/data/TypeRegistry.h"
#include "platform/data/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/loop/Motion.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/TagsAndLayers.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiTypes.h"

namespace Platform {

Engine::Engine(EngineOptions options)
    : _options(std::move(options)),
      _types(std::make_unique<TypeRegistry>()),
      _assets(std::make_unique<AssetDatabase>(_options.assetsRoot)) {
    // Every project setting is read and checked into locals before the engine takes any, so one that fails
    // leaves nothing half set; a new setting is one more local here.
    const std::filesystem::path settings = _options.assetsRoot / "ProjectSettings";
    TagsAndLayers tagsAndLayers = TagsAndLayers::LoadIfPresent(settings / "TagsAndLayers.json");
    // Physics names layers as this engine's table has them, not the current engine's.
    PhysicsSettings physics =
        PhysicsSettings::LoadIfPresent(settings / "Physics.json", tagsAndLayers.layers.names());

    _layers = std::move(tagsAndLayers.layers);
    _tags = std::move(tagsAndLayers.tags);
    _physicsSettings = std::move(physics);
    // Without a time step in the physics settings, the clock keeps its own default.
    if (_physicsSettings.fixedTimestep) _time.fixedDeltaTime = *_physicsSettings.fixedTimestep;
    // Each engine folder registers its own component and asset types.
    RegisterAnimationTypes(*_types);
    RegisterAudioTypes(*_types);
    RegisterPhysicsTypes(*_types);
    RegisterRenderTypes(*_types);
    RegisterUiTypes(*_types);
    _scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", "", -1));
    // UnloadScenes compares against this pointer to spare kept objects and never erases the scene
    // itself, so it stays valid as long as the engine.
    _keptScene = _scenes.back().get();
    // Objects made before any scene load (tests, tools) live in an untitled scene.
    _scenes.push_back(std::make_unique<Scene>("Untitled", "", -2));
    _activeScene = _scenes.back().get();
    // Last, so an engine that failed to start never was current and never took the stand-by preferences.
    _prefs = PlayerPrefs::TakeStandbyStore();
    BecomeCurrent();
}

Engine::~Engine() {
    // Current while its objects go, so their OnDestroy reaches this engine even when a newer one lives.
    BecomeCurrent();
    try {
        Shutdown();
    } catch (const std::exception& e) {
        // Already on the way out (often unwinding from a fatal error): report, never throw from here.
        Log::Error("Error while shutting down: {}", e.what());
    }
    // Shutdown may have stopped partway on an exception, so the routines are cleared once more
    // before the systems and assets go. Leaving comes after them, so this engine is still current
    // while they are destroyed.
    _routines.clear();
    _systems.clear();
    _assets.reset();
    Leave();
    PlayerPrefs::ReturnStore(std::move(_prefs));
}

// Every live host is an engine: the loop is the only one that implements it.
Engine& Engine::Current() {
    return static_cast<Engine&>(SceneHost::Current());
}

bool Engine::HasCurrent() {
    return SceneHost::HasCurrent();
}

// Looks through the objects in creation order, skipping inactive and destroyed ones, and returns
// the first component the getter finds, or null.
Component* Engine::FindFirstComponent(Component* (*get)(GameObject&)) const {
    for (const auto& go : _objects) {
        if (!go || go->_destroyed || !go->activeInHierarchy()) continue;
        if (Component* c = get(*go)) return c;
    }
    return nullptr;
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
    const int order = system->Order();
    // Inserts before the first system with a higher order, so equal orders keep the sequence in
    // which they were added: with 0, 10, 20 present, a new 10 lands between 10 and 20.
    auto at = std::find_if(_systems.begin(), _systems.end(),
                           [&](const SystemEntry& e) { return e.system->Order() > order; });
    _systems.insert(at, SystemEntry{type, std::move(system)});
}

// Objects --------------------------------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent, bool activate) {
    Scene* scene = parent ? parent->gameObject().scene() : _activeScene;
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject* go = owned.get();
    go->_awaitingActivation = !activate;
    go->_engineIndex = _objects.size();
    _objects.push_back(std::move(owned));
    Transform& t = go->transform();
    // Transforms have no hooks: left out of the per-frame list, which every pass of a frame walks.
    t._awoken = true;
    if (parent) {
        t._parent = parent;
        parent->_children.push_back(&t);
        parent->Unmark();
    }
    if (activate) RefreshActive(*go, parent ? parent->gameObject().activeInHierarchy() : true);
    return go;
}

// Clears the waiting flag in the whole subtree before any hook runs. RefreshActive stops at an
// object that still waits, so clearing the flags along the way down would leave children asleep.
void Engine::Activate(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->_awaitingActivation = false;
        for (Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
    }
    Transform* parent = root.transform().parent();
    RefreshActive(root, parent ? parent->gameObject().activeInHierarchy() : true);
}

void Engine::OnComponentAttached(Component& component) {
    component._engineIndex = _components.size();
    _components.push_back(&component);
    _unstarted.push_back(&component);
    ++_wakes;
    GameObject& go = component.gameObject();
    // One added by a hook of its dying object never wakes; it goes with the object.
    if (go._awaitingActivation || !go._activeInHierarchy || go._destroyed) return;
    Ref<Component> alive(&component);
    component._awoken = true;
    Call(component, &Component::Awake, "Awake");
    if (alive && component._enabled && go._activeInHierarchy && !component._enableCalled) {
        component._enableCalled = true;
        Call(component, &Component::OnEnable, "OnEnable");
    }
}

void Engine::OnSetActive(GameObject& object) {
    Transform* parent = object.transform().parent();
    RefreshActive(object, parent ? parent->gameObject().activeInHierarchy() : true);
}

void Engine::OnSetEnabled(Component& component) {
    ++_wakes;
    GameObject& go = component.gameObject();
    if (!component._awoken || !go._activeInHierarchy || component._destroyed) return;
    if (component._enabled && !component._enableCalled) {
        component._enableCalled = true;
        Call(component, &Component::OnEnable, "OnEnable");
    } else if (!component._enabled && component._enableCalled) {
        component._enableCalled = false;
        Call(component, &Component::OnDisable, "OnDisable");
    }
}

void Engine::OnParentChanged(GameObject& object) {
    Transform* parent = object.transform().parent();
    // An object that loses its parent joins the active scene. The scene is set before the hooks of
    // RefreshActive run, so they already see the new one.
    SetSceneRecursive(object, parent ? parent->gameObject().scene() : _activeScene);
    RefreshActive(object, parent ? parent->gameObject().activeInHierarchy() : true);
}

void Engine::SetSceneRecursive(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (Transform* child : object.transform().children()) SetSceneRecursive(child->gameObject(), scene);
}

void Engine::RefreshActive(GameObject& object, bool parentActive) {
    if (object._awaitingActivation || object._destroyed) return;
    const bool now = parentActive && object._activeSelf;
    const bool was = object._activeInHierarchy;
    if (now == was) return;
    object._activeInHierarchy = now;
    if (now) ++_wakes;
    Ref<GameObject> alive(&object);

    // Handles, not pointers: a hook may add or destroy components.
    std::vector<Ref<Component>> components;
    components.reserve(object._components.size());
    for (auto& c : object._components) components.emplace_back(c.get());
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (!c || c->_destroyed || !alive) continue;
        if (now) {
            if (!c->_awoken) {
                c->_awoken = true;
                Call(*c, &Component::Awake, "Awake");
            }
            if (ref && c->_enabled && !c->_enableCalled && object._activeInHierarchy) {
                c->_enableCalled = true;
                Call(*c, &Component::OnEnable, "OnEnable");
            }
        } else if (c->_enableCalled) {
            c->_enableCalled = false;
            Call(*c, &Component::OnDisable, "OnDisable");
            if (ref) StopRoutines(*c);
        }
    }
    if (!alive) return;
    std::vector<Ref<GameObject>> children;
    for (Transform* child : object.transform().children()) children.emplace_back(&child->gameObject());
    for (auto& child : children) {
        if (child && alive) RefreshActive(*child, object._activeInHierarchy);
    }
}

// Runs one hook and decides what an exception costs. A FatalError always passes through; other
// standard exceptions are logged with the component, hook and object, or turned into a FatalError.
void Engine::Call(Component& component, Hook hook, const char* hookName) {
    try {
        (component.*hook)();
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception& e) {
        const std::string message =
            fmt::format("Exception in {}.{} on '{}': {}", component.TypeName(), hookName,
                        component._gameObject ? component._gameObject->name() : std::string("?"), e.what());
        // Awake and Start run once: a component that failed there stays half set up for the rest of its
        // life, so the run stops. A throw in a per-frame hook costs only that call, and the frame goes on.
        if (hook == &Component::Awake || hook == &Component::Start) throw FatalError(message);
        Log::Error(std::string_view(message));
    }
}

// Only marks the object and queues it; FlushDestroys does the work at the end of the frame. The
// pending flag makes a second call in the same frame do nothing.
void Engine::Destroy(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->_pendingDestroy || go->_destroyed) return;
        go->_pendingDestroy = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying a Transform is not allowed; destroy its game object '{}'",
                       c->gameObject().name());
            return;
        }
        if (c->_pendingDestroy || c->_destroyed) return;
        c->_pendingDestroy = true;
    }
    _pendingDestroys.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying a Transform is not allowed; destroy its game object '{}'",
                       c->gameObject().name());
            return;
        }
        DestroyComponentNow(*c);
    }
}

void Engine::DestroyComponentNow(Component& component) {
    if (component._destroyed) return;
    Ref<Component> alive(&component);
    if (component._enableCalled) {
        component._enableCalled = false;
        Call(component, &Component::OnDisable, "OnDisable");
    }
    if (!alive || component._destroyed) return;
    component._destroyed = true;
    ++_leavings;
    if (component._awoken) Call(component, &Component::OnDestroy, "OnDestroy");
    StopRoutines(component);
    _components[component._engineIndex] = nullptr;
    _needsCompaction = true;
    component.Unregister();
    auto& list = component._gameObject->_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &component) {
            _componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Engine::DestroyObjectNow(GameObject& object) {
    if (object._destroyed) return;
    ++_leavings;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (go->_destroyed) continue;
        go->_destroyed = true;
        subtree.push_back(go);
        const auto& children = go->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    // Handles, not indices: a hook may remove a sibling at once (DestroyImmediate), shifting the list.
    std::vector<std::vector<Ref<Component>>> components(subtree.size());
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (auto& c : subtree[i]->_components) components[i].emplace_back(c.get());
    }
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (auto& ref : components[i]) {
            Component* c = ref.Get();
            if (c && c->_enableCalled && !c->_destroyed) {
                c->_enableCalled = false;
                Call(*c, &Component::OnDisable, "OnDisable");
            }
        }
        subtree[i]->_activeInHierarchy = false;
    }
    for (auto& list : components) {
        for (auto& ref : list) {
            Component* c = ref.Get();
            if (!c || c->_destroyed) continue;
            c->_destroyed = true;
            if (c->_awoken) Call(*c, &Component::OnDestroy, "OnDestroy");
        }
    }
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) {
            StopRoutines(*c);
            if (c->_engineIndex < _components.size() && _components[c->_engineIndex] == c.get())
                _components[c->_engineIndex] = nullptr;
            c->Unregister();
        }
    }
    object.transform().DetachFromParent();
    for (GameObject* go : subtree) {
        go->Unregister();
        _graveyard.push_back(std::move(_objects[go->_engineIndex]));
    }
    _needsCompaction = true;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform().parent()) {
        Log::Error("DontDestroyOnLoad only works for root objects; '{}' has a parent", object->name());
        return;
    }
    SetSceneRecursive(*object, _keptScene);
}

std::vector<GameObject*> Engine::AllGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : _objects) {
        if (go && !go->_destroyed) out.push_back(go.get());
    }
    return out;
}

// Routines -------------------------------------------------------------------------------------------------

void Engine::StartRoutine(Component& owner, Routine routine) {
    Ref<Component> alive(&owner);
    try {
        routine.Resume();
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Exception in a routine of {} on '{}': {}", owner.TypeName(), owner.gameObject().name(),
                   e.what());
        return;
    }
    if (!routine.Done() && alive)
        _routines.push_back(RoutineEntry{alive, std::move(routine), _time.frameCount});
}

void Engine::StopRoutines(const Component& owner) {
    for (auto& entry : _routines) {
        if (entry.owner.Get() == &owner) {
            // Marks and empties the entry instead of erasing it, because ResumeRoutines may be
            // walking the list by index. The flag also tells it not to put back a routine that
            // stopped itself.
            entry.stopped = true;
            entry.routine = Routine();
        }
    }
}

void Engine::ResumeRoutines() {
    const double now = _time.gameTime;
    const std::size_t count = _routines.size();  // routines started meanwhile wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* owner = _routines[i].owner.Get();
        // An inactive owner loses its routine here; it is dropped, not paused until the object is
        // active again.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            _routines[i].routine = Routine();
            continue;
        }
        if (_routines[i].startedInFrame == _time.frameCount || !_routines[i].routine.Ready(now)) continue;
        // Moved out of the list while it runs: a routine may start another, and the growing vector
        // could move its entries in memory under the running one.
        Routine running = std::move(_routines[i].routine);
        try {
            running.Resume();
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& e) {
            Log::Error("Exception in a routine of {} on '{}': {}", owner->TypeName(),
                       owner->gameObject().name(), e.what());
            continue;
        }
        // The entry may have been stopped while it ran; only a still-running routine goes back.
        if (!running.Done() && _routines[i].owner && !_routines[i].stopped)
            _routines[i].routine = std::move(running);
    }
    std::erase_if(_routines, [](const RoutineEntry& e) { return e.routine.Done(); });
}

// Scenes ---------------------------------------------------------------------------------------------------

void Engine::LoadBuildList() {
    const std::filesystem::path file = _options.assetsRoot / "scenes" / "build.json";
    const Json json = ReadJsonFile(file);
    const std::string display = file.string();
    // The top level must be an object such as {"scenes": ["a.json", "b.json"]}; an entry's place
    // in the array becomes its build index.
    if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array())
        throw DataError(display, "/scenes", "expected an array of scene paths");
    _buildList.clear();
    for (std::size_t i = 0; i < json["scenes"].size(); ++i) {
        const Json& entry = json["scenes"][i];
        // The error names the bad entry by its place, so a number in third position is reported at
        // /scenes/2.
        if (!entry.is_string())
            throw DataError(display, "/scenes/" + std::to_string(i), "expected a scene path (string)");
        _buildList.push_back(entry.get<std::string>());
    }
}

void Engine::LoadScene(int buildIndex) {
    // Only notes the request, so the calling hook finishes in its own scene. Of several requests
    // in one frame the last one wins.
    _pendingSceneLoad = buildIndex;
}

Scene& Engine::ActiveScene() {
    return *_activeScene;
}

// Destroys the root objects, whose children go with them, and then the scenes. The active scene is
// erased too, so the caller must set a new one straight afterwards, as LoadSceneNow and Shutdown
// do.
void Engine::UnloadScenes(bool includeKept) {
    for (auto& s : _systems) s.system->BeforeSceneUnload();
    // Indexed, with the size read anew each time, because OnDestroy hooks may create objects and
    // make the vector grow.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        GameObject* go = _objects[i].get();
        if (!go || go->_destroyed || go->transform().parent()) continue;
        if (!includeKept && go->_scene == _keptScene) continue;
        DestroyObjectNow(*go);
    }
    std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() != _keptScene; });
}

void Engine::LoadSceneNow(int buildIndex) {
    if (_buildList.empty()) LoadBuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildList.size()))
        throw FatalError(fmt::format("Scene with build index {} is not in the build list ({} scenes)",
                                     buildIndex, _buildList.size()));
    // Comes after the index check, so a bad index does not tear down the running scene first.
    UnloadScenes(false);
    const std::string& path = _buildList[static_cast<std::size_t>(buildIndex)];
    const std::string name = std::filesystem::path(path).stem().string();
    _scenes.push_back(std::make_unique<Scene>(name, path, buildIndex));
    _activeScene = _scenes.back().get();
    InstantiateScene(path);
}

// Finishes the queued destroys before unloading everything, kept objects included. A fresh
// untitled scene follows, so that there is an active scene again.
void Engine::Shutdown() {
    _pendingSceneLoad.reset();
    FlushDestroys();
    UnloadScenes(true);
    _scenes.push_back(std::make_unique<Scene>("Untitled", "", -2));
    _activeScene = _scenes.back().get();
    _routines.clear();
    PruneUnstarted();
    _graveyard.clear();
    _componentGraveyard.clear();
    Compact();
}

// The frame ------------------------------------------------------------------------------------------------

void Engine::RunStarts() {
    // Those left after a pass wait for an object, or themselves, to come alive: until something does, a
    // pass would start none of them (inactive templates such as dead walkers' parts would be walked twice
    // a frame for nothing).
    if (_wakes == _wakesAtLastStarts) return;
    _wakesAtLastStarts = _wakes;
    // Only the components not started yet, in creation order; one attached by a Start joins this pass.
    for (std::size_t i = 0; i < _unstarted.size(); ++i) {
        Component* c = _unstarted[i];
        if (c->_started || c->_destroyed || _components[c->_engineIndex] != c || !c->_awoken ||
            !c->IsActiveAndEnabled())
            continue;
        c->_started = true;
        ++_leavings;
        Call(*c, &Component::Start, "Start");
    }
    PruneUnstarted();
}

void Engine::PruneUnstarted() {
    // Only a start or a destroy takes a component off the list.
    if (_leavings == _leavingsAtLastPrune) return;
    _leavingsAtLastPrune = _leavings;
    // Gone from the engine's list covers one added by a hook of its dying object, never marked destroyed.
    std::erase_if(_unstarted, [this](const Component* c) {
        return c->_started || c->_destroyed || c->_engineIndex >= _components.size() ||
               _components[c->_engineIndex] != c;
    });
}

void Engine::RunFixedStep() {
    _time.inFixedStep = true;
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (!c || (c->_noHooks & Component::kNoFixedUpdate) || !c->_started || !c->_enabled ||
            !c->_gameObject->_activeInHierarchy)
            continue;
        Call(*c, &Component::FixedUpdate, "FixedUpdate");
    }
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i].system->FixedStep(_time.fixedDeltaTime);
    _time.inFixedStep = false;
}

void Engine::Frame(float deltaTime) {
    RunFrames(deltaTime, true);
}

void Engine::RunFrames(float deltaTime, bool readInput) {
    // A fast-forward repeats whole frames of the same length rather than stretching one, so the fixed
    // steps, routines and tweens meet exactly as at 1x. The speed may change inside; it is read anew.
    for (_time.simulatedFrame = 0; _time.simulatedFrame < std::max(1, _time.simulationSpeed);
         ++_time.simulatedFrame)
        SimulateFrame(deltaTime, readInput && _time.simulatedFrame == 0);
    _time.simulatedFrame = -1;
}

int Engine::Advance(float shownSeconds) {
    const double step = _time.frameStep;
    if (!(step > 0.0)) return 0;
    if (std::isfinite(shownSeconds) && shownSeconds > 0.0f) _time.shownAccumulator += shownSeconds;
    // A microsecond of tolerance, so that 0.05 s (a float) makes exactly three steps of 1/60.
    int frames = static_cast<int>(std::floor((_time.shownAccumulator + 1e-6) / step));
    _time.shownAccumulator = std::max(0.0, _time.shownAccumulator - frames * step);
    const int cap = std::max(1, static_cast<int>(std::floor(_time.maximumDeltaTime / step + 1e-6)));
    if (frames > cap) {
        // Past the cap the time is dropped: a slow device plays slower, never differently.
        frames = cap;
        _time.shownAccumulator = 0.0;
    }
    _time.shownFrames = frames;
    for (_time.shownFrame = 0; _time.shownFrame < frames; ++_time.shownFrame)
        RunFrames(_time.frameStep, _time.shownFrame == 0);
    _time.shownFrames = 1;
    _time.shownFrame = 0;
    return frames;
}

void Engine::SimulateFrame(float deltaTime, bool readInput) {
    _time.frameCount++;
    _time.unscaledDeltaTime = deltaTime;
    _time.unscaledTime += deltaTime;
    const float scale = std::max(0.0f, _time.timeScale);
    _time.deltaTime = std::min(deltaTime, _time.maximumDeltaTime) * scale;
    _time.gameTime += _time.deltaTime;

    // A fast-forwarded frame's motion counts from its first simulated frame on.
    if (readInput) _time.motion = false;
    _input.BeginFrame();
    if (_inputSource && readInput) _inputSource->Poll(_input);
    // A finger on the screen is followed closely: drags, the ghost preview, a button's press.
    if (!_input.Fingers().empty()) Motion::Report();

    RunStarts();
    _time.fixedAccumulator += _time.deltaTime;
    const double step = _time.fixedDeltaTime;
    // A hair of tolerance so that, say, three frames of 1/150 s make exactly one 0.02 s step.
    while (step > 0.0 && _time.fixedAccumulator + 1e-9 >= step) {
        _time.fixedAccumulator -= step;
        RunFixedStep();
    }
    if (_time.fixedAccumulator < 0.0) _time.fixedAccumulator = 0.0;

    RunStarts();
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (!c || (c->_noHooks & Component::kNoUpdate) || !c->_started || !c->_enabled ||
            !c->_gameObject->_activeInHierarchy)
            continue;
        Call(*c, &Component::Update, "Update");
    }
    ResumeRoutines();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i].system->FrameUpdate(_time.deltaTime, _time.unscaledDeltaTime);
    const std::size_t lateCount = _components.size();
    for (std::size_t i = 0; i < lateCount; ++i) {
        Component* c = _components[i];
        if (!c || (c->_noHooks & Component::kNoLateUpdate) || !c->_started || !c->_enabled ||
            !c->_gameObject->_activeInHierarchy)
            continue;
        Call(*c, &Component::LateUpdate, "LateUpdate");
    }
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i].system->EndOfFrameUpdate();

    FlushDestroys();
    if (_pendingSceneLoad) {
        const int index = *std::exchange(_pendingSceneLoad, std::nullopt);
        LoadSceneNow(index);
        FlushDestroys();
    }
    PruneUnstarted();
    _graveyard.clear();
    _componentGraveyard.clear();
    Compact();
}

void Engine::FlushDestroys() {
    // OnDestroy may destroy more; repeat until nothing new is pending.
    while (!_pendingDestroys.empty()) {
        // Takes the whole batch out first, so that destroys requested by its hooks collect in the
        // emptied list for the next round.
        auto pending = std::move(_pendingDestroys);
        _pendingDestroys.clear();
        for (auto& ref : pending) {
            Object* object = ref.Get();
            if (!object) continue;
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                DestroyObjectNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                DestroyComponentNow(*c);
            }
        }
    }
}

// Closes the gaps left by destroyed entries and renumbers the rest: slots [a, null, b] become [a,
// b], and b's index goes from 2 to 1. It must not run during a pass, which would then skip or
// repeat components.
void Engine::Compact() {
    if (!_needsCompaction) return;
    _needsCompaction = false;
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_engineIndex = i;
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& go) { return !go; });
    for (std::size_t i = 0; i < _objects.size(); ++i) _objects[i]->_engineIndex = i;
}

// Facades --------------------------------------------------------------------------------------------------

void Destroy(Object* object) {
    Engine::Current().Destroy(object);
}
void DestroyImmediate(Object* object) {
    Engine::Current().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}

}  // namespace Platform
