/*
 * Builds one JSON snapshot of the running game, covering ads, UI, sounds, settings, progression,
 * the current run, hints, walkers and placed pieces. DumpState is the entry point: it calls one
 * helper per topic and stores what each returns under its own key, except DumpPlacement, which
 * writes its two keys into the object it is given. The helpers keep no state between calls and
 * look up the live singletons and scene objects again each time. Missing pieces of the game become
 * null, false or an empty array, so a snapshot can be taken before a level or session exists. The
 * UI part is the one that does work before reading: it brings the layout up to date, then raycasts
 * against it.
 */
#include "StateDump.h"

#include <algorithm>
#include <vector>

#include "level_run/Character.h"
#include "interactables/EnergyController.h"
#include "level_run/GameLevel.h"
#include "level_run/LevelHints.h"
#include "level_run/LevelStatusController.h"
#include "level_run/WalkerLook.h"
#include "level_run/PlacementPreview.h"
#include "PlayCommands.h"
#include "interactables/AInteractable.h"
#include "interactables/InteractablePlacer.h"
#include "core/Consent.h"
#include "core/sfx/MusicController.h"
#include "platform/scene/SceneHost.h"
#include "platform/data/JsonUtility.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/Gameplay.h"
#include "progression/GameplaySettings.h"
#include "progression/Level.h"
#include "services/AdsProxy.h"
#include "ui/UILevelRoot.h"
#include "ui/UIPausePanel.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenStart.h"

namespace Walkers {

using namespace Hypercasual::Template::GameplaySystem;

namespace {
// Without a proxy the whole value is null. With a proxy but no interstitial the object is still
// there: unitId is null, and the && tests turn IsLoaded and IsShowing into plain false without
// touching the missing advert.
Platform::Json DumpAds() {
    using Hypercasual::Template::Services::AdsProxy;
    const AdsProxy* ads = AdsProxy::Instance();
    if (!ads) return nullptr;
    const Platform::InterstitialAd* advert = ads->Interstitial();
    return {
        {"_isInited", ads->IsInited()},
        {"_failsNum", ads->FailsNum()},
        {"unitId", advert ? Platform::Json(advert->adUnitId()) : Platform::Json(nullptr)},
        {"IsLoaded", advert && advert->IsLoaded()},
        {"IsShowing", advert && advert->IsShowing()},
    };
}

// A three-number array in x, y, z order, so (1, 0, 2.5) is written as [1, 0, 2.5].
Platform::Json Vector(const glm::vec3& v) {
    return Platform::Json::array({v.x, v.y, v.z});
}

// The run of the current level; null before its pre-start.
Platform::Json RunState() {
    GameLevel* level = GameLevel::Instance();
    // Both tests come before the dereference below, because a level can exist while its status
    // controller does not yet.
    if (!level || !level->StatusController()) return nullptr;
    const LevelStatusController& tally = *level->StatusController();
    return {
        {"energy", level->GetEnergyController()->Energy()},
        {"CharactersNum", tally.CharactersNum()},
        {"ReachedNum", tally.ReachedNum()},
        {"DeadNum", tally.DeadNum()},
        {"LeftNum", tally.LeftNum()},
        {"IsRunStarted", level->IsRunStarted()},
        {"stars", tally.Stars()},
    };
}

// Every walker still in the scene, dead ones (ragdolls still sinking) included.
// The look a walker wears; null for its authored one.
Platform::Json LookOf(const Character& walker) {
    const auto* look = walker.gameObject().GetComponent<Hypercasual::Template::GameplaySystem::WalkerLook>();
    // A walker without the component and one whose look is empty read the same here: null.
    return look && !look->Look().empty() ? Platform::Json(look->Look()) : Platform::Json(nullptr);
}

// With no level or no characters' parent this is an empty array, not null, so a reader can loop
// over it without a check. The walkers are found by searching below that parent, so a Character
// moved elsewhere in the scene would drop out of the list.
Platform::Json WalkersState() {
    Platform::Json walkers = Platform::Json::array();
    GameLevel* level = GameLevel::Instance();
    if (!level || !level->CharactersParent()) return walkers;
    for (Character* c : level->CharactersParent()->gameObject().GetComponentsInChildren<Character>()) {
        walkers.push_back({
            {"position", Vector(c->transform().position())},
            {"direction", Vector(c->Direction())},
            {"IsOnFloor", c->IsOnFloor()},
            {"IsTweening", c->IsTweening()},
            {"IsFreeFall", c->IsFreeFall()},
            {"dead", !c->IsActive()},
            {"look", LookOf(*c)},
        });
    }
    return walkers;
}

// Where the piece held, aimed or selected sends the walkers, as the preview shows it; null when none shows.
Platform::Json PreviewState(const GameLevel& level) {
    const PlacementPreview* preview = level.gameObject().GetComponentInChildren<PlacementPreview>();
    // A preview that exists but is hidden counts as none, so what it last showed is not reported.
    if (!preview || !preview->IsShowing()) return nullptr;
    const auto vec = [](const glm::vec3& v) { return Platform::Json::array({v.x, v.y, v.z}); };
    const auto& shown = preview->Shown();
    // The last three members start as null and are filled in below only when they apply. That
    // keeps the same six keys in the object whatever the preview shows, and a reader can tell "not
    // there" from a misspelt key.
    Platform::Json j = {{"kind", std::string(InteractableTypeName(shown.kind))},
                        {"entered", shown.entry.found},
                        {"entry", shown.entry.found ? vec(shown.entry.point) : Platform::Json(nullptr)},
                        {"landing", nullptr},
                        {"end", nullptr},
                        {"outgoing", nullptr}};
    // A flight that ends in End::None still gets its end name written, but its landing stays null,
    // since there is then no landing point to report. With no flight at all both stay null.
    if (shown.hasFlight) {
        j["end"] = WalkerPaths::EndName(shown.flight.end);
        if (shown.flight.end != WalkerPaths::End::None) j["landing"] = vec(shown.flight.landing);
    }
    if (shown.hasOutgoing)
        j["outgoing"] = {{"from", vec(shown.outgoing.from)}, {"to", vec(shown.outgoing.to)},
                         {"direction", vec(shown.outgoing.direction)}};
    return j;
}

// What the player placed, in creation order, and what the placer is doing.
void DumpPlacement(Platform::Json& state) {
    GameLevel* level = GameLevel::Instance();
    InteractablePlacer* placer = level ? level->Placer() : nullptr;
    // No level and a level without a placer are handled alike: both keys are written as null, so
    // they exist on either path.
    if (!placer) {
        state["placed"] = nullptr;
        state["placer"] = nullptr;
        return;
    }
    Platform::Json placed = Platform::Json::array();
    // Stays null unless the loop meets the selected piece; otherwise it becomes an index into the
    // placed array.
    Platform::Json selected = nullptr;
    for (AInteractable* a : placer->gameObject().GetComponentsInChildren<AInteractable>(true)) {
        // A piece marked destroyed can still be found under the placer. Skipping it before
        // anything is counted keeps it out of both the list and the numbering.
        if (a->gameObject().IsDestroyed()) continue;
        // The array's size before the push is the index this piece is about to get. If the first
        // child is destroyed and the third is selected, only the second has been pushed by then,
        // so selected is 1 and not 2. Moving this below the push would make it one too high.
        if (a == placer->SelectedPlaced()) selected = placed.size();
        const glm::vec3 p = a->transform().position();
        placed.push_back({{"kind", std::string(InteractableTypeName(KindOf(a)))},
                          {"position", {p.x, p.y, p.z}},
                          {"yaw", a->transform().eulerAngles().y}});
    }
    state["placed"] = std::move(placed);
    // The level can be dereferenced here because a placer was found, and that is only looked up
    // through a non-null level.
    state["placer"] = {{"placing", placer->IsPlacing()},
                       {"kind", std::string(InteractableTypeName(placer->CurrentInteractable()))},
                       {"selected", selected},
                       {"preview", PreviewState(*level)}};
}

// Active objects of a laid-out canvas in the order the UI draws them: each before its children.
void InDrawingOrder(Platform::GameObject& go, std::vector<Platform::GameObject*>& out) {
    // Adds the object before going down into its children, so a root with children A and B, where
    // A holds A1, gives root, A, A1, B. The object passed in is not itself tested for being
    // active; only children are, and an inactive child takes its whole subtree out of the list.
    // Results are appended, so the caller supplies an empty vector.
    out.push_back(&go);
    for (Platform::Transform* child : go.transform().children()) {
        if (child->gameObject().activeInHierarchy()) InDrawingOrder(child->gameObject(), out);
    }
}

// A text a player can read: drawn, not transparent, and, on a screen canvas, at least partly on screen.
bool IsReadable(Platform::Text& text, bool screenCanvas) {
    if (!text.IsActiveAndEnabled() || text.text().empty() || text.DrawColor().a <= 0.0f) return false;
    // The corners of a world-space canvas are not screen pixels, so comparing them with the screen
    // size would mean nothing. Such texts pass once they are drawn, non-empty and not fully
    // transparent.
    if (!screenCanvas) return true;
    auto* rect = text.rectTransform();
    if (!rect) return true;
    const auto corners = rect->GetWorldCorners();
    // Takes the smallest upright box around the four corners, so the test below also works for a
    // rotated or flipped rectangle, whose first corner need not be the lowest or leftmost.
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const auto& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    // The box must overlap the screen by more than an edge. On a screen 1080 wide, a text spanning
    // -50 to 10 passes, while one spanning 1080 to 1200 fails, because 1080 is not less than 1080.
    return xMax > 0.0f && yMax > 0.0f && xMin < static_cast<float>(Platform::Screen::width()) &&
           yMin < static_cast<float>(Platform::Screen::height());
}

// The control a press at that spot goes to: the nearest selectable at or above the element hit.
const Platform::Selectable* PressedAt(Platform::UiSystem& ui, const glm::vec2& spot) {
    // Starts at the element the raycast hits and climbs parent by parent, so a press on a button's
    // label finds the button. A disabled selectable is passed over and the climb goes on. A
    // raycast that hits nothing ends the loop at once and gives null. Whether the control is
    // interactable is not tested here; UiState does that for the button it compares with.
    for (Platform::GameObject* go = ui.Raycast(spot); go;) {
        if (auto* s = go->GetComponent<Platform::Selectable>(); s && s->IsActiveAndEnabled()) return s;
        Platform::Transform* up = go->transform().parent();
        go = up ? &up->gameObject() : nullptr;
    }
    return nullptr;
}

// What the player sees of the UI: the level's screen and consent panel, every readable text in drawing
// order, and the buttons a finger pressed on their centre would press now (not covered, interactable).
Platform::Json UiState() {
    using namespace Hypercasual::Template::UI;
    // The screen name stays null and consent stays false unless the level's UI root is found and
    // has the matching screen.
    Platform::Json screen = nullptr;
    bool consent = false;
    Gameplay* gameplay = Gameplay::Instance();
    Level* level = gameplay ? gameplay->CurrentLevel() : nullptr;
    if (UILevelRoot* root = Hypercasual::Template::UI::UILevelRoot::Of(level)) {
        if (UIScreen* shown = root->ShownScreen()) screen = std::string(shown->TypeName());
        if (UIScreenStart* start = root->StartScreen()) consent = start->IsConsentOpen();
    }
    Platform::Json texts = Platform::Json::array();
    Platform::Json buttons = Platform::Json::array();
    if (auto* ui = Platform::Engine::Current().FindSystem<Platform::UiSystem>()) {
        // Has to run before the loop below: the corners read by IsReadable, the button centres and
        // the raycasts all depend on laid-out rectangles. Without it they could describe an
        // earlier layout.
        ui->UpdateLayout();
        for (Platform::Canvas* canvas : ui->RootCanvases()) {
            const bool screenCanvas = canvas->renderMode() != Platform::RenderMode::WorldSpace;
            std::vector<Platform::GameObject*> objects;
            InDrawingOrder(canvas->gameObject(), objects);
            for (Platform::GameObject* go : objects) {
                // One object may hold several texts; each readable one becomes its own entry, and
                // equal strings are not merged.
                for (Platform::Text* text : go->GetComponents<Platform::Text>()) {
                    if (IsReadable(*text, screenCanvas)) texts.push_back(text->text());
                }
                auto* button = go->GetComponent<Platform::Button>();
                if (!button || !button->IsInteractable()) continue;
                // The lookup goes by name and gives one element, so when buttons share a name,
                // only the one it returns can be listed.
                const auto found = ui->FindActiveElement(go->name());
                // The order of the tests matters: the centre is an optional and is dereferenced
                // only after it is known to be set. The last test presses that spot for real, so a
                // button whose centre lies under a panel is left out, because the press resolves
                // to something else or to nothing.
                if (found.object == go && found.screenCenter && PressedAt(*ui, *found.screenCenter) == button)
                    buttons.push_back(go->name());
            }
        }
    }
    return {{"screen", screen}, {"consent", consent}, {"texts", texts}, {"buttons", buttons}};
}

// The sounds of the current level so far.
Platform::Json SoundsState() {
    // No session, level or UI root leaves this an empty array, the same as a level that has played
    // nothing yet.
    Platform::Json sounds = Platform::Json::array();
    Gameplay* gameplay = Gameplay::Instance();
    Level* level = gameplay ? gameplay->CurrentLevel() : nullptr;
    if (auto* root = Hypercasual::Template::UI::UILevelRoot::Of(level)) {
        for (const std::string& id : root->PlayedSounds()) sounds.push_back(id);
    }
    return sounds;
}

// The hints of the level being played: null when it offers none (no reference solution, no session).
Platform::Json HintsState() {
    using Hypercasual::Template::GameplaySystem::LevelHints;
    GameLevel* run = GameLevel::Instance();
    const LevelHints* hints = run ? run->gameObject().GetComponent<LevelHints>() : nullptr;
    if (!hints || hints->Key().empty()) return nullptr;
    Platform::Json ghosts = Platform::Json::array();
    // Ghosts and pieces are matched by index: ghost i is the scene object for piece i. The loop
    // runs over the ghosts, so there must be at least as many pieces, in the same order.
    for (std::size_t i = 0; i < hints->Ghosts().size(); ++i) {
        const Platform::GameObject* go = hints->Ghosts()[i].Get();
        const auto& piece = hints->Pieces()[i];
        Platform::Json ghost = {{"kind", std::string(InteractableTypeName(piece.kind))},
                                {"shown", go && go->activeInHierarchy()}};
        // A ghost whose object is gone still gets an entry, which keeps the positions in the array
        // matched to the pieces. It has its kind and shown as false, but no position or yaw key at
        // all.
        if (go) {
            const glm::vec3 p = go->transform().position();
            ghost["position"] = {p.x, p.y, p.z};
            ghost["yaw"] = go->transform().eulerAngles().y;
        }
        ghosts.push_back(std::move(ghost));
    }
    return {{"level", hints->Key()},
            {"runs", hints->Runs()},
            {"used", hints->Used()},
            {"pieces", hints->Pieces().size()},
            {"offered", hints->IsOffered()},
            {"price", hints->Price()},
            {"affordable", hints->CanAfford()},
            {"ghosts", std::move(ghosts)}};
}

// The settings as the player set them, and the music they hear.
Platform::Json SettingsState() {
    using Hypercasual::Template::Consent;
    using Hypercasual::Template::Sfx::MusicController;
    using Hypercasual::Template::UI::UISettingsScreen;
    // The screen object is needed only for the open flag, which is false when none is found.
    // Sound, music, language and consent come from static calls, so they are reported without it.
    const UISettingsScreen* screen = Platform::FindFirstObjectOfType<UISettingsScreen>();
    const MusicController* music = MusicController::Instance();
    // Turns an empty mood into null, so no mood and no music controller look the same to the
    // reader.
    const auto orNull = [](const std::string& s) {
        return s.empty() ? Platform::Json(nullptr) : Platform::Json(s);
    };
    return {{"open", screen && screen->IsOpen()},
            {"sound", Hypercasual::Template::UI::UIPausePanel::IsSoundOn()},
            {"music", MusicController::IsMusicOn()},
            {"language", UISettingsScreen::LanguageSetting()},
            {"consent", Consent::Value()},
            {"musicMood", music ? orNull(music->Mood()) : Platform::Json(nullptr)},
            {"musicPlaying", music ? orNull(music->PlayingMood()) : Platform::Json(nullptr)}};
}

}  // namespace

// Fills the object step by step and has two ways out: an early return when there is no Gameplay,
// and the full path. A key added below that return is missing from the early result unless it is
// set there too.
Platform::Json DumpState() {
    Platform::Json state = Platform::Json::object();
    state["ads"] = DumpAds();
    state["ui"] = UiState();
    state["sounds"] = SoundsState();
    state["timeScale"] = Platform::Time::TimeScale();
    {
        // The tier the picture is drawn at; null where nothing is drawn (headless).
        const auto* render = Platform::Engine::HasCurrent()
                                 ? Platform::Engine::Current().FindSystem<Platform::RenderSystem>()
                                 : nullptr;
        // The tier is optional at two levels: it is empty when there is no render system, and also
        // when the renderer reports no quality. Both end up as null. HasCurrent is asked first, so
        // Current is reached only when an engine exists.
        const auto tier = render ? render->renderer().quality() : std::nullopt;
        state["quality"] = tier ? Platform::Json(Platform::QualityTierName(*tier)) : Platform::Json(nullptr);
    }
    {
        const GameLevel* run = GameLevel::Instance();
        const RunControls* controls = run ? run->Controls() : nullptr;
        // Without a run or its controls the defaults are those of ordinary play: not paused, at
        // speed 1.
        state["paused"] = controls && controls->IsPaused();
        state["speed"] = controls ? controls->Speed() : 1;
        state["sound"] = Hypercasual::Template::UI::UIPausePanel::IsSoundOn();
    }
    state["settings"] = SettingsState();
    Gameplay* gameplay = Gameplay::Instance();
    // Everything read from the session is set to null together. Placement hangs on GameLevel
    // rather than on Gameplay, so it is still dumped before returning.
    if (!gameplay) {
        state["progression"] = nullptr;
        state["gameplay"] = nullptr;
        state["level"] = nullptr;
        state["bestStars"] = nullptr;
        state["looks"] = nullptr;
        DumpPlacement(state);
        return state;
    }
    // A session whose start failed has no record: what depends on it is null, never a crash.
    const bool hasRecord = gameplay->HasProgression();
    // Takes the getter as a member pointer instead of its value, so it is called only when there
    // is a record. Passing the result of the call would read the record before the test could stop
    // it.
    auto fromRecord = [&](int (Gameplay::*property)() const) -> Platform::Json {
        return hasRecord ? Platform::Json((gameplay->*property)()) : Platform::Json(nullptr);
    };
    // ToJson gives text; parsing it again nests the progression as real JSON members instead of
    // one long escaped string.
    state["progression"] = hasRecord
                               ? Platform::Json::parse(Platform::JsonUtility::ToJson(gameplay->Progression()))
                               : Platform::Json(nullptr);
    state["gameplay"] = {
        {"SelectedLevelIndex", gameplay->SelectedLevelIndex()},
        {"LevelPerSession", gameplay->LevelPerSession()},
        {"IsRestartedLevel", gameplay->IsRestartedLevel()},
        {"ProgressionLevelIndex", fromRecord(&Gameplay::ProgressionLevelIndex)},
        {"ListedLevelIndex", fromRecord(&Gameplay::ListedLevelIndex)},
        {"DisplayingLevelIndex", fromRecord(&Gameplay::DisplayingLevelIndex)},
        {"ReplayedLevelIndex", gameplay->ReplayedLevelIndex() ? Platform::Json(*gameplay->ReplayedLevelIndex())
                                                               : Platform::Json(nullptr)},
    };
    // One entry an authored level, in level order: 0 for a level not won yet.
    if (hasRecord) {
        const auto& best = gameplay->Progression().BestStars();
        // The length comes from the authored levels, not from the results stored, so index i is
        // level i however few were won. With three levels and only the first won, with 2 stars,
        // the list is [2, 0, 0].
        const int count = static_cast<int>(Hypercasual::Template::GameplaySystem::GameplaySettings::Required().Levels().size());
        Platform::Json list = Platform::Json::array();
        for (int i = 0; i < count; ++i) list.push_back(best.Of(i));
        state["bestStars"] = list;
    } else {
        state["bestStars"] = nullptr;
    }
    if (Level* level = gameplay->CurrentLevel()) {
        state["level"] = {
            {"LevelState", std::string(LevelStateName(level->LevelState()))},
            {"CollectedMoney", level->CollectedMoney()},
        };
    } else {
        state["level"] = nullptr;
    }
    // Tested apart from hasRecord: the looks are null only when the session itself offers none.
    if (const auto* looks = gameplay->Looks()) {
        state["looks"] = {{"chosen", looks->Chosen()}, {"owned", looks->Owned()}};
    } else {
        state["looks"] = nullptr;
    }
    state["run"] = RunState();
    state["hints"] = HintsState();
    state["walkers"] = WalkersState();
    DumpPlacement(state);
    return state;
}

}  // namespace Walkers
