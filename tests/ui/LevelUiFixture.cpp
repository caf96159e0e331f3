/*
 * Implements the steps that UI tests are written in: patch a settings file, start the engine, run
 * frames, find an object by name and press it. PatchSettings() has to come before Play(), which
 * loads the scene from those assets. Root(), Find() and Click() need a current level, so they work
 * only after Play().
 */
#include "ui/LevelUiFixture.h"

#include <fstream>
#include <sstream>

#include "GameTypes.h"
#include "platform/scene/Transform.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiOperations.h"
#include "progression/Gameplay.h"
#include "progression/Level.h"
#include "ui/UIScreen.h"

namespace Walkers::Test {

using Hypercasual::Template::GameplaySystem::Gameplay;

void LevelUiFixture::SetUp() {
    GameFixture::SetUp();
    // The list of opened links outlives an engine, so links from an earlier test would otherwise
    // be counted in this one.
    Platform::Application::ClearOpenedUrls();
}

void LevelUiFixture::PatchSettings(const std::string& type, const Platform::Json& patch) {
    const std::string path = "HC_Settings/" + type + ".json";
    std::ifstream in(_assets / path);
    std::stringstream text;
    text << in.rdbuf();
    Platform::Json json = Platform::Json::parse(text.str());
    // A merge patch changes only the keys it names; a null value removes its key, and an array is
    // replaced whole.
    json.merge_patch(patch);
    WriteAsset(path, json.dump(2));
}

void LevelUiFixture::Play(const std::string& language) {
    Platform::EngineOptions options = Options();
    options.deviceLanguage = language;
    // The new engine is built before the assignment destroys an old one, so tests that play
    // several times reset _engine first.
    _engine = std::make_unique<Platform::Engine>(options);
    Hypercasual::Template::RegisterGameTypes(_engine->types());
    _engine->SetInputSource(&_input);
    _engine->LoadSceneNow(0);
    Tick();
}

void LevelUiFixture::TickSeconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.5 seconds become 90.
    Tick(static_cast<int>(seconds * 60.0f + 0.5f));
}

Hypercasual::Template::UI::UILevelRoot& LevelUiFixture::Root() {
    return *Hypercasual::Template::UI::UILevelRoot::Of(Gameplay::Instance()->CurrentLevel());
}

Platform::GameObject& LevelUiFixture::Find(const std::string& name) {
    Platform::Transform* found = nullptr;
    // The whole level: the HUD stands beside the UI root.
    Platform::Transform* level = Root().transform().parent();
    std::vector<Platform::Transform*> open{level ? level : &Root().transform()};
    while (!open.empty() && !found) {
        Platform::Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name() == name) found = t;
        // Children go on the stack last to first, so the first child is visited next and the
        // earliest match in hierarchy order wins.
        for (int i = t->childCount() - 1; i >= 0; --i) open.push_back(t->GetChild(i));
    }
    if (!found) throw std::runtime_error("no object named " + name);
    return found->gameObject();
}

void LevelUiFixture::Click(const std::string& name) {
    Platform::GameObject& go = Find(name);
    if (!go.activeInHierarchy()) throw std::runtime_error(name + " is not on screen");
    auto* button = go.GetComponent<Platform::Button>();
    // Calls authored in the scene run first, then listeners added in code. No pointer input is
    // involved, so the button's position plays no part.
    Platform::InvokeUiCalls(button->onClick(), "onClick", go);
    button->Clicked.Invoke();
}

int LevelUiFixture::ShownScreens() {
    int n = 0;
    for (auto* s : Root().gameObject().GetComponentsInChildren<Hypercasual::Template::UI::UIScreen>(true))
        n += s->gameObject().activeSelf() && !s->IsHiding() ? 1 : 0;
    return n;
}

int LevelUiFixture::ActiveScreens() {
    int n = 0;
    for (auto* s : Root().gameObject().GetComponentsInChildren<Hypercasual::Template::UI::UIScreen>(true))
        n += s->gameObject().activeSelf() ? 1 : 0;
    return n;
}

}  // namespace Walkers::Test
