#include "LevelWatcher.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "PlayCommands.h"
#include "interactables/AInteractable.h"
#include "interactables/InteractablePlacer.h"
#include "level_run/CameraMovement.h"
#include "level_run/GameLevel.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/loop/Engine.h"
#include "platform/loop/FatalError.h"
#include "platform/loop/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"
#include "progression/Gameplay.h"
#include "ui/UILevelRoot.h"
#include "progression/Level.h"
#include "ui/UILevelRoot.h"

namespace Walkers {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

namespace {

constexpr const char* kOverlay = "templates/tools/WatchError.json";
// Frames the new level takes to pre-start (first frame), start (the start button, next frame) and settle
// its bodies into the physics world before the pieces are put back.
constexpr int kRestoreFrame = 3;

// Every template `root` nests or extends, depth first, each once.
void CollectTemplates(Platform::AssetDatabase& assets, const Platform::Json& node, std::vector<std::string>& out,
                      std::set<std::string>& seen, int depth) {
    // Bounds the recursion. An array takes a step as well as its elements, so the root is at 0,
    // its children array at 1 and a child at 2: depth 32 reaches 16 generations of plain nesting.
    if (depth > 32) return;
    if (node.is_array()) {
        for (const auto& child : node) CollectTemplates(assets, child, out, seen, depth + 1);
        return;
    }
    if (!node.is_object()) return;
    for (const char* member : {"template", "base"}) {
        auto it = node.find(member);
        if (it == node.end() || !it->is_string()) continue;
        const std::string path = it->get<std::string>();
        // A path already seen is not entered again, which also ends the recursion when templates
        // name each other in a circle.
        if (!seen.insert(path).second) continue;
        out.push_back(path);
        // A template that does not read now is still watched: saving it mended rebuilds the level.
        try {
            if (const Platform::Template* t = assets.Load<Platform::Template>(path))
                CollectTemplates(assets, t->root(), out, seen, depth + 1);
        } catch (const Platform::FatalError&) {
        }
    }
    if (auto it = node.find("children"); it != node.end()) CollectTemplates(assets, *it, out, seen, depth + 1);
}

GameLevel* CurrentGameLevel() {
    return GameLevel::Instance();
}

}  // namespace

LevelWatcher::~LevelWatcher() = default;

std::vector<std::string> LevelWatcher::Watched() const {
    std::vector<std::string> out;
    if (!_level.empty()) out.push_back(_level);
    for (const auto& [path, stamp] : _stamps)
        if (path != _level) out.push_back(path);
    return out;
}

LevelWatcher::Stamp LevelWatcher::StampOf(const std::string& path) const {
    Stamp s;
    // Never through the assets' answer of where the path led: a link put in its place since must be seen.
    // stat never opens the file, so a FIFO or device there costs nothing.
    struct stat st {};
    const fs::path full = _engine.assets().root() / path;
    if (::stat(full.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = static_cast<std::uintmax_t>(st.st_size);
    s.inode = static_cast<std::uintmax_t>(st.st_ino);
    // Two saves within the clock's grain of a file's time still differ in its change time or its inode
    // (an editor that writes a new file and renames it over the old).
    s.modified = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    s.changed = {st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    return s;
}

std::vector<std::string> LevelWatcher::Watch() {
    std::map<std::string, Stamp> before = std::move(_stamps);
    _stamps.clear();
    std::vector<std::string> stale;
    if (_level.empty()) return stale;
    Platform::AssetDatabase& assets = _engine.assets();
    std::vector<std::string> paths{_level};
    std::set<std::string> seen{_level};
    if (const auto* level = assets.Load<Platform::Template>(_level))
        CollectTemplates(assets, level->root(), paths, seen, 0);
    for (const std::string& path : paths) {
        // A file already watched keeps the stamp of the text last read: a save since then is still news.
        if (auto it = before.find(path); it != before.end()) {
            _stamps[path] = it->second;
            continue;
        }
        // A file new to the watch was read when the level loaded, before this stamp: a save in between
        // shows only in its text, read now after the stamp.
        _stamps[path] = StampOf(path);
        try {
            const Platform::Template* t = assets.Load<Platform::Template>(path);
            if (t && assets.ReadJson(path) != t->root()) stale.push_back(path);
        } catch (const Platform::FatalError&) {
            // It does not read now; a save that mends it is seen by its stamp.
        }
    }
    return stale;
}

// Call once per frame: Restore counts Ticks as frames, and so runs ahead of the poll throttle. A
// negative _lastPoll means no poll has happened, so the first Tick after that polls at once.
void LevelWatcher::Tick(double now) {
    if (_restoreFrames >= 0) Restore();
    if (_lastPoll >= 0.0 && now - _lastPoll < kPollSeconds) return;
    _lastPoll = now;
    Poll();
}

void LevelWatcher::Poll() {
    const Gameplay* gameplay = Gameplay::Instance();
    const Platform::Template* current = gameplay ? gameplay->CurrentLevelTemplate() : nullptr;
    if (!current) return;
    if (current->assetPath() != _level) {
        // Another level (the next one, a restart into a new list entry): watch its files from here on.
        _level = current->assetPath();
        _stamps.clear();
        _plan.clear();
        _restored.clear();
        _stale = Watch();
    }
    std::vector<std::string> changed = std::move(_stale);
    _stale.clear();
    for (auto& [path, stamp] : _stamps) {
        const Stamp now = StampOf(path);
        if (now == stamp) continue;
        stamp = now;  // a file that fails is tried again when it is saved again, not every poll
        if (std::find(changed.begin(), changed.end(), path) == changed.end()) changed.push_back(path);
    }
    if (!changed.empty()) Reload(changed);
}

void LevelWatcher::Reload(const std::vector<std::string>& changed) {
    Gameplay* gameplay = Gameplay::Instance();
    if (!gameplay) return;
    Platform::AssetDatabase& assets = _engine.assets();
    // Every changed file is read before anything changes: one saved half-written stops the reload here.
    std::vector<std::pair<Platform::Template*, Platform::Json>> fresh;
    try {
        for (const std::string& path : changed) {
            Platform::Template* t = assets.Load<Platform::Template>(path);
            if (!t) throw Platform::DataError(path, "", "the file is gone");
            // Every check of the first load again: the file may have become a FIFO, a device or a link.
            fresh.emplace_back(t, assets.ReadJson(path));
        }
    } catch (const Platform::FatalError& e) {
        ShowError(e.what());
        return;
    }

    // What the player had: the camera, the planned pieces and whether the level was past its start screen.
    // A reload before the last one's pieces were put back still carries what the player had then.
    if (_restoreFrames < 0) {
        GameLevel* old = CurrentGameLevel();
        _wasStarted = false;
        _hadCamera = false;
        if (old && old->GetLevel()) _wasStarted = old->GetLevel()->LevelState() != LevelState::PreStarted;
        if (CameraMovement* rig = old ? old->GetCameraMovement() : nullptr) {
            _hadCamera = true;
            _camera = rig->transform().position();
        }
        const std::vector<Piece> placed = PlacedPieces();
        // The player's plan is what they placed; while they leave the pieces a reload put back as they
        // were, it is still the plan from before, pieces an edit left no room for included, so a later
        // save that makes room again brings them back.
        if (!SamePieces(placed, _restored)) _plan = placed;
    }

    std::vector<std::pair<Platform::Template*, Platform::Json>> previous;
    for (auto& [t, root] : fresh) {
        previous.emplace_back(t, t->root());
        t->SetRoot(std::move(root));
    }
    try {
        gameplay->RebuildCurrentLevel();
    } catch (const std::exception& e) {
        // The old level is still the one being played: its templates go back to what built it.
        for (auto& [t, root] : previous) t->SetRoot(std::move(root));
        ShowError(e.what());
        return;
    }
    ++_reloads;
    HideError();
    _stale = Watch();  // the level may name other templates now
    _piecesBefore = static_cast<int>(_plan.size());
    _kept = 0;
    _restoreFrames = 0;
    Platform::Log::Info("Watch - rebuilt {} ({} changed)", _level, changed.size());
}

void LevelWatcher::Restore() {
    GameLevel* level = CurrentGameLevel();
    Level* lifecycle = level ? level->GetLevel() : nullptr;
    if (!lifecycle) {
        _restoreFrames = -1;
        return;
    }
    ++_restoreFrames;
    if (_wasStarted && lifecycle->LevelState() == LevelState::PreStarted) {
        if (auto* root = Hypercasual::Template::UI::UILevelRoot::Of(lifecycle)) root->StartButtonPressed();
    }
    if (_restoreFrames < kRestoreFrame) return;
    _restoreFrames = -1;
    CameraMovement* rig = level->GetCameraMovement();
    const Platform::BoxCollider* limits = level->LimitsCol();
    if (_hadCamera && rig && limits) {
        const glm::vec3 centre = limits->transform().position() + limits->center();
        const glm::vec3 half = limits->size() * 0.5f;
        if (std::abs(_camera.x - centre.x) <= half.x && std::abs(_camera.z - centre.z) <= half.z)
            rig->transform().SetPosition(_camera);
    }
    if (InteractablePlacer* placer = level->Placer()) {
        const auto& palette = level->InteractableTypes();
        for (const Piece& p : _plan) {
            const auto kind = static_cast<InteractableType>(p.kind);
            // A kind the edit took out of the palette does not come back.
            if (std::find(palette.begin(), palette.end(), kind) == palette.end()) continue;
            if (placer->PlaceAt(kind, p.position, p.yaw)) ++_kept;
        }
    }
    _restored = PlacedPieces();
    if (_piecesBefore > 0)
        Platform::Log::Info("Watch - kept {} of {} placed pieces", _kept, _piecesBefore);
}

std::vector<LevelWatcher::Piece> LevelWatcher::PlacedPieces() const {
    std::vector<Piece> pieces;
    GameLevel* level = CurrentGameLevel();
    InteractablePlacer* placer = level ? level->Placer() : nullptr;
    if (!placer) return pieces;
    for (AInteractable* a : placer->gameObject().GetComponentsInChildren<AInteractable>(true)) {
        if (a->gameObject().IsDestroyed() || KindOf(a) == InteractableType::None) continue;
        pieces.push_back(
            {static_cast<int>(KindOf(a)), a->transform().position(), a->transform().eulerAngles().y});
    }
    return pieces;
}

bool LevelWatcher::SamePieces(const std::vector<Piece>& a, const std::vector<Piece>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || glm::distance(a[i].position, b[i].position) > 1e-3f ||
            std::abs(a[i].yaw - b[i].yaw) > 1e-2f)
            return false;
    }
    return true;
}

// Creates the overlay on the first error and reuses it while it lives. If it cannot be made, the
// message is still in _error and in the log, and play goes on.
void LevelWatcher::ShowError(const std::string& message) {
    _error = message;
    Platform::Log::Error("Watch - the level stays as it was: {}", message);
    Platform::GameObject* overlay = _overlay.Get();
    if (!overlay) {
        try {
            if (const auto* t = _engine.assets().Load<Platform::Template>(kOverlay))
                overlay = Platform::Instantiate(*t);
        } catch (const Platform::FatalError& e) {
            Platform::Log::Error("Watch - cannot show the error: {}", e.what());
        }
        _overlay = overlay;
    }
    if (!overlay) return;
    overlay->SetActive(true);
    if (auto* text = overlay->GetComponentInChildren<Platform::Text>(true)) text->SetText(message);
}

// The overlay is switched off, not destroyed, so the next error can use it again.
void LevelWatcher::HideError() {
    _error.clear();
    if (Platform::GameObject* overlay = _overlay.Get()) overlay->SetActive(false);
}

}  // namespace Walkers
