/*
 * Feeds the engine one bad name at a time and checks that reading it fails with an error pointing
 * to the exact spot. A table pairs each broken JSON text with the JSON path and the full message
 * expected. One loop writes the text as an asset, starts a new engine with the game's types
 * registered, and reads the asset through a settings class or by instantiating a template. The
 * engine is then torn down and the authored file put back, so one case doesn't disturb the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "platform/data/Template.h"
#include "progression/GameplaySettings.h"
#include "support/GameFixture.h"
#include "tools/AdRecCursorSettings.h"
#include "tools/CaptureSettings.h"
#include "ui/UISettings.h"

using Walkers::Test::GameFixture;

namespace {

class GameTypesTest : public GameFixture {};

// Every enum field the game's authored data holds is written by name; a name that is none of its values is
// refused, naming the field and every name it takes, so the author sees the choice at once.
TEST_F(GameTypesTest, EveryAuthoredEnumRefusesAnUnknownNameListingTheNamesAllowed) {
    // Compared as part of the whole message, so the order and the separators count as much as the
    // names: Linear first, then In, Out and InOut for each of ten curves, 31 names in all.
    const std::string ease =
        "Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, "
        "InBack, "
        "OutBack, InOutBack, InBounce, OutBounce, InOutBounce, InElastic, OutElastic, InOutElastic, InExpo, "
        "OutExpo, InOutExpo, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InCirc, OutCirc, "
        "InOutCirc";
    const std::string anchors =
        "UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, "
        "LowerRight";
    // One broken asset and the error it must give. The path leads to the bad value and the problem
    // is the complete message, so a new enum name or a reworded message needs the matching row
    // changed too.
    struct Case {
        const char* what;
        std::string file;  // a settings asset, or a template when under templates/
        std::string json;
        std::string path;
        std::string problem;
    };
    // Wraps the fields in a template with a single component, which is why the template rows'
    // paths start with /components/0. Passing a Text with the alignment Centre gives a Probe whose
    // bad value sits at /components/0/alignment.
    const auto component = [](const std::string& fields) {
        return R"({"name": "Probe", "components": [{)" + fields + "}]}";
    };
    // Each row holds one bad name and expects the error to be about that name and nothing else in
    // the text. In a list the path ends in the element's index: FreezeRotationX is accepted at 0,
    // so FreezeRotationW is reported at /components/0/constraints/1. Keys, meshes, particle shapes
    // and clear modes have a wording of their own instead of the common "the names allowed are".
    const Case cases[] = {
        {"a level's loading", "HC_Settings/GameplaySettings.json",
         R"({"gameplayInitialLoading": "Every", "levelInitialLoading": "Sometimes",
             "levels": {"a": "levels/Level1.json"}})",
         "/levelInitialLoading", "unknown value 'Sometimes'; the names allowed are Every, OnlyFirst, None"},
        {"the sprite colour", "HC_Settings/UISettings.json", R"({"uiSpritesColor": "Red"})",
         "/uiSpritesColor", "unknown value 'Red'; the names allowed are Blue, Purple, Yellow, Green"},
        {"the advices' order", "HC_Settings/UISettings.json", R"({"advicesAlgorithm": "Shuffle"})",
         "/advicesAlgorithm", "unknown value 'Shuffle'; the names allowed are Random, IndexEqualLevel, None"},
        {"an easing curve", "HC_Settings/AdRecCursorSettings.json", R"({"clickInEase": "Wobbly"})",
         "/clickInEase", "unknown value 'Wobbly'; the names allowed are " + ease},
        {"a key", "HC_Settings/CaptureSettings.json", R"({"_screenshotKeyCode": "F13"})",
         "/_screenshotKeyCode",
         "unknown key 'F13'; the keys are None, A to Z, Alpha0 to Alpha9, LeftShift, RightShift, "
         "LeftControl, "
         "RightControl, LeftAlt, RightAlt, Space, Return, Escape, Backspace, Tab, UpArrow, DownArrow, "
         "LeftArrow, "
         "RightArrow, F1 to F12"},
        {"a palette", "templates/Probe.json",
         component(R"("type": "GameLevel", "interactableTypes": ["Catapult"])"),
         "/components/0/interactableTypes/0",
         "unknown value 'Catapult'; the names allowed are None, Jumper, Redirector, Thrower, Box, Hammer"},
        {"a body's constraints", "templates/Probe.json",
         component(R"("type": "Rigidbody", "constraints": ["FreezeRotationX", "FreezeRotationW"])"),
         "/components/0/constraints/1",
         "unknown value 'FreezeRotationW'; the names allowed are FreezePositionX, FreezePositionY, "
         "FreezePositionZ, FreezeRotationX, FreezeRotationY, FreezeRotationZ"},
        {"a text's alignment", "templates/Probe.json", component(R"("type": "Text", "alignment": "Centre")"),
         "/components/0/alignment", "unknown value 'Centre'; the names allowed are " + anchors},
        {"a text's style", "templates/Probe.json", component(R"("type": "Text", "fontStyle": "Italic")"),
         "/components/0/fontStyle", "unknown value 'Italic'; the names allowed are Normal, Bold"},
        {"a layout's alignment", "templates/Probe.json",
         component(R"("type": "VerticalLayoutGroup", "childAlignment": "Middle")"),
         "/components/0/childAlignment", "unknown value 'Middle'; the names allowed are " + anchors},
        {"an image's type", "templates/Probe.json", component(R"("type": "Image", "imageType": "Tiled")"),
         "/components/0/imageType", "unknown value 'Tiled'; the names allowed are Simple, Sliced, Filled"},
        {"an image's fill", "templates/Probe.json", component(R"("type": "Image", "fillMethod": "Radial90")"),
         "/components/0/fillMethod",
         "unknown value 'Radial90'; the names allowed are Horizontal, Vertical, Radial360"},
        {"a canvas's mode", "templates/Probe.json",
         component(R"("type": "Canvas", "renderMode": "ScreenSpaceCamera")"), "/components/0/renderMode",
         "unknown value 'ScreenSpaceCamera'; the names allowed are ScreenSpaceOverlay, WorldSpace"},
        {"a canvas's match", "templates/Probe.json",
         component(R"("type": "Canvas", "screenMatchMode": "Fit")"), "/components/0/screenMatchMode",
         "unknown value 'Fit'; the names allowed are Expand, Shrink, MatchWidthOrHeight"},
        {"a slider's direction", "templates/Probe.json", component(R"("type": "Slider", "direction": "Up")"),
         "/components/0/direction",
         "unknown value 'Up'; the names allowed are LeftToRight, RightToLeft, BottomToTop, TopToBottom"},
        {"a mesh", "templates/Probe.json", component(R"("type": "MeshRenderer", "mesh": "Torus")"),
         "/components/0/mesh",
         "unknown primitive 'Torus' (expected Box, RoundedBox, Sphere, Cylinder, Capsule, Cone or Plane)"},
        {"a particle shape", "templates/Probe.json", component(R"("type": "ParticleSystem", "shape": "Box")"),
         "/components/0/shape", "unknown particle shape 'Box' (expected Sphere, Hemisphere or Cone)"},
        {"a camera's clearing", "templates/Probe.json",
         component(R"("type": "Camera", "clearFlags": "Skybox")"), "/components/0/clearFlags",
         "unknown clear mode 'Skybox' (expected Sky, SolidColor, Depth or Nothing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAsset(c.file, c.json);
        // A new engine for each case, made once the asset is on disk. The two UISettings rows show
        // why: the second must read its own text, not settings kept from the first.
        _engine = std::make_unique<Platform::Engine>(Options());
        // The registry belongs to the engine, so the game's types have to be registered again for
        // each new one before a template can use them.
        Hypercasual::Template::RegisterGameTypes(_engine->types());
        try {
            using namespace Hypercasual::Template;
            if (c.file == "HC_Settings/GameplaySettings.json") {
                GameplaySystem::GameplaySettings::Instance();
            } else if (c.file == "HC_Settings/UISettings.json") {
                UI::UISettings::Instance();
            } else if (c.file == "HC_Settings/AdRecCursorSettings.json") {
                AdRec::AdRecCursorSettings::Instance();
            } else if (c.file == "HC_Settings/CaptureSettings.json") {
                Capture::CaptureSettings::Instance();
            } else {
                Platform::Instantiate(*Platform::Resources::Load<Platform::Template>("templates/Probe"));
            }
            // Reached only when the bad name was accepted. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "read without an error";
        } catch (const Platform::DataError& e) {
            // The file is matched by substring, since the error may give it with a folder in
            // front; the path and the message must match exactly.
            EXPECT_NE(e.file().find(c.file), std::string::npos) << e.file();
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_EQ(e.problem(), c.problem);
        }
        _engine.reset();
        // The next case starts from the authored data again.
        const std::filesystem::path authored = std::filesystem::path(WALKERS_ASSETS_DIR) / c.file;
        // Without this, a later case would start with an earlier case's broken settings still in
        // the folder. A file with no authored counterpart stays, and a later case of the same name
        // writes over it.
        if (std::filesystem::exists(authored))
            std::filesystem::copy_file(authored, _assets / c.file,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
