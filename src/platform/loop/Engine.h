#pragma once

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/input/InputState.h"
#include "platform/loop/EngineSystem.h"
#include "platform/loop/Log.h"
#include "platform/loop/Routine.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHost.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "platform/scene/TagList.h"

namespace Platform {

class TypeRegistry;
class AssetDatabase;
class UiDrawSource;
class ServiceCallSink;

/// The frame's clock values; read through `Time`.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    // Longest stretch of game time one frame may simulate, so a stall does not snowball into steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    double fixedAccumulator = 0.0;
    int frameCount = 0;
    bool inFixedStep = false;
    // Set by `Motion::Report` during a frame; cleared when the next one starts.
    bool motion = false;
    /// Whole frames simulated for each frame shown (a fast-forward), and the frame under way among them
    /// (-1 between frames).
    int simulationSpeed = 1;
    int simulatedFrame = -1;
    /// The length of one simulated frame when shown frames are given by their time (`Advance`): the game
    /// always steps by it, so a run plays out alike at any frame rate.
    float frameStep = 1.0f / 60.0f;
    /// Shown time not yet simulated (less than one `frameStep`).
    double shownAccumulator = 0.0;
    /// The simulated frames of the shown frame under way, and the one among them (0 of 1 outside `Advance`).
    int shownFrames = 1;
    int shownFrame = 0;
};

struct EngineOptions {
    /// Root of the authored data (scenes, templates, settings).
    std::filesystem::path assetsRoot = "assets";
    /// The device language as a locale code ("en", "ru", "es-ES"); the command line's `--lang`.
    std::string deviceLanguage = "en";
    /// Takes this engine's log lines; empty: the standard streams (see `Log`).
    Log::Sink logSink = {};
    /// Hears the game's calls to its service proxies (tests, tools); not owned, must outlive the engine.
    ServiceCallSink* serviceCalls = nullptr;
};

/// Owns the scenes and their objects, the frame loop and the facilities it drives, and what would otherwise
/// be process-wide: the project settings (layers, tags), the device language, the log sink and the state of
/// the outside SDKs' stand-ins (kept in systems of their own). One engine
/// is current at a time (`Engine::Current()`): the newest one still alive. The static facades (`Time`,
/// `Input`, `SceneManager`, `Destroy`, `Layers`, `Tags`, `Application`, `Log`) use it, so an engine that
/// goes takes its state with it and the one before it is current again as it was.
///
/// Creating an engine reads and checks its project settings (`ProjectSettings/TagsAndLayers.json` under
/// `assetsRoot`) first; a malformed one is a `DataError`, and then the new engine never becomes current and
/// nothing else changes.
///
/// A frame: input, fixed steps (`FixedUpdate`, then each system's `FixedStep`), `Start` and `Update`,
/// routines and each system's `FrameUpdate`, `LateUpdate` and `EndOfFrameUpdate`, then pending destroys
/// and a pending scene load.
class Engine final : public SceneHost {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    /// Runs one whole frame of `deltaTime` unscaled seconds; with a simulation speed above 1
    /// (`Time::SetSimulationSpeed`) that many whole frames of it, input read in the first, drawn the last.
    void Frame(float deltaTime);
    /// Runs a shown frame of `shownSeconds`: as many whole frames of `TimeState::frameStep` as its time
    /// holds (the rest carries over), input read in the first and only the last drawn. A frame longer than
    /// `maximumDeltaTime` runs that many and drops the rest, so the game slows down rather than changing
    /// its outcome. Gives the frames it ran; 0 (nothing read, nothing drawn) while less than a step is due.
    int Advance(float shownSeconds);
    /// Unloads every scene and kept object, so every `OnDestroy` runs. The engine stays usable.
    void Shutdown();

    // Objects --------------------------------------------------------------------------------------------

    /// A new object in the active scene (or under `parent`). With `activate` it wakes at once; templates
    /// pass false, build the whole tree, then call `Activate` on its root.
    GameObject* CreateGameObject(std::string name, Transform* parent, bool activate = true) override;
    /// Runs `Awake`/`OnEnable` down a freshly built hierarchy whose components have not woken yet.
    void Activate(GameObject& root) override;
    void Destroy(Object* object);
    void DestroyImmediate(Object* object) override;
    void DontDestroyOnLoad(GameObject* object);

    /// The first component of type T on an active object of any loaded scene, in creation order.
    template <class T>
    T* FindFirstObjectOfType() const {
        for (const auto& go : _objects) {
            if (!go || go->_destroyed || !go->activeInHierarchy()) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    Component* FindFirstComponent(Component* (*get)(GameObject&)) const override;
    /// Every live game object, in creation order.
    std::vector<GameObject*> AllGameObjects() const;

    // Scenes ---------------------------------------------------------------------------------------------

    /// Reads the build list (`scenes/build.json` under the assets root).
    void LoadBuildList();
    /// Scenes in the build list (read on first use).
    int SceneCountInBuildSettings() override {
        if (_buildList.empty()) LoadBuildList();
        return static_cast<int>(_buildList.size());
    }
    /// Loads a scene at the end of this frame, replacing every loaded scene.
    void LoadScene(int buildIndex) override;
    /// Loads a scene now, replacing every loaded scene (start-up, tests).
    void LoadSceneNow(int buildIndex);
    Scene& ActiveScene() override;
    Scene& DontDestroyOnLoadScene() { return *_keptScene; }

    // Facilities -----------------------------------------------------------------------------------------

    /// The system of type T, created on first use.
    template <class T>
    T& System() {
        for (auto& s : _systems) {
            if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
        }
        auto system = std::make_unique<T>();
        T& ref = *system;
        AddSystem(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& s : _systems) {
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        }
        return nullptr;
    }

    TimeState& time() { return _time; }
    const InputState& input() const { return _input; }
    InputState& mutableInput() { return _input; }
    /// Where this frame's input comes from; null keeps the last state.
    void SetInputSource(InputSource* source) { _inputSource = source; }

    /// The project's physics settings (`ProjectSettings/Physics.json` under the assets root, defaults when
    /// there is none), read when the engine was created; its fixed step, if set, was put in force then.
    /// Each physics world starts from them.
    const PhysicsSettings& physicsSettings() const { return _physicsSettings; }

    /// The preferences store that `PlayerPrefs` reaches while this engine is current. The engine takes over
    /// the store used while no engine was current, and closes its store when destroyed.
    PreferencesStore& prefs() { return *_prefs; }

    TypeRegistry& types() override { return *_types; }
    AssetDatabase& assets() override { return *_assets; }
    const std::filesystem::path& assetsRoot() const { return _options.assetsRoot; }

    /// The project's layers and tags, from `ProjectSettings/TagsAndLayers.json` (built-in defaults when the
    /// file is absent). The setters replace them (tools, tests).
    const LayerTable& layers() const override { return _layers; }
    void SetLayers(LayerTable layers) override { _layers = std::move(layers); }
    const TagList& tags() const override { return _tags; }
    void SetTags(TagList tags) override { _tags = std::move(tags); }

    const std::string& deviceLanguage() const { return _options.deviceLanguage; }
    void SetDeviceLanguage(std::string code) { _options.deviceLanguage = std::move(code); }
    /// Where this engine's log lines go; empty: the standard streams.
    const Log::Sink& logSink() const { return _options.logSink; }
    /// Gives back the previous sink.
    Log::Sink SetLogSink(Log::Sink sink) { return std::exchange(_options.logSink, std::move(sink)); }
    /// Who hears the game's service calls (`ReportServiceCall`); null: nobody.
    ServiceCallSink* serviceCalls() const { return _options.serviceCalls; }

    /// The UI facility registers itself here so the renderer can draw canvases without knowing the UI
    /// types; null when no UI is running. Not owned.
    void SetUiDrawSource(UiDrawSource* source) { _uiDrawSource = source; }
    UiDrawSource* uiDrawSource() const { return _uiDrawSource; }

    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner) override;

    // Internal hooks for scene objects.
    void OnParentChanged(GameObject& object) override;
    void OnComponentAttached(Component& component) override;
    void OnSetActive(GameObject& object) override;
    void OnSetEnabled(Component& component) override;

private:
    void RunFrames(float deltaTime, bool readInput);
    void SimulateFrame(float deltaTime, bool readInput);
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        Routine routine;
        int startedInFrame = 0;  // a routine started during a frame first resumes in the next one
        bool stopped = false;    // set by StopRoutines, also while the routine itself is running
    };
    using Hook = void (Component::*)();

    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
    void RefreshActive(GameObject& object, bool parentActive);
    void Call(Component& component, Hook hook, const char* hookName);
    void RunStarts();
    /// Drops started and destroyed components from `_unstarted`; before any graveyard is freed.
    void PruneUnstarted();
    void RunFixedStep();
    void ResumeRoutines();
    void FlushDestroys();
    void Compact();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void UnloadScenes(bool includeKept);
    void SetSceneRecursive(GameObject& object, Scene* scene);

    EngineOptions _options;
    PhysicsSettings _physicsSettings;
    LayerTable _layers;
    TagList _tags;
    TimeState _time;
    InputState _input;
    InputSource* _inputSource = nullptr;
    UiDrawSource* _uiDrawSource = nullptr;

    std::vector<std::unique_ptr<GameObject>> _objects;    // creation order; null slots compacted at frame end
    std::vector<Component*> _components;                  // every live component, in creation order
    std::vector<Component*> _unstarted;                   // those not started yet, in creation order
    std::uint64_t _wakes = 1;              // components attached, enabled or activated so far
    std::uint64_t _wakesAtLastStarts = 0;  // _wakes when the last pass of starts began
    std::uint64_t _leavings = 1;             // components started or destroyed, objects destroyed so far
    std::uint64_t _leavingsAtLastPrune = 0;  // _leavings when `_unstarted` was last pruned
    std::vector<std::unique_ptr<GameObject>> _graveyard;  // destroyed now, freed at the end of the frame
    std::vector<std::unique_ptr<Component>> _componentGraveyard;
    std::vector<Ref<Object>> _pendingDestroys;
    bool _needsCompaction = false;

    std::vector<std::string> _buildList;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _keptScene = nullptr;
    std::optional<int> _pendingSceneLoad;  // any index, so a bad one fails as in LoadSceneNow

    std::vector<SystemEntry> _systems;
    std::vector<RoutineEntry> _routines;
    std::unique_ptr<TypeRegistry> _types;
    std::unique_ptr<AssetDatabase> _assets;
    std::unique_ptr<PreferencesStore> _prefs;  // taken from the stand-by store once the engine starts
};

}  // namespace Platform
