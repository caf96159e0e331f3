/*
 * Holds the widget gallery template to layout rules at four screen sizes, then draws it in
 * software, checks some pixels and taps its buttons from a script. The fixture loads the template
 * from the assets folder once per test, and both tests change the screen resolution. Rects and
 * draws depend on that resolution, so it is set and layout brought up to date before anything is
 * measured.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/input/Screen.h"
#include "platform/input/TouchScriptCommands.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Script.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRaster.h"
#include "platform/ui/UiScriptCommands.h"
#include "platform/ui/UiTypes.h"

namespace {

using Platform::Rect;
using Platform::RectTransform;

/// The shipped widget gallery, on the shipped assets.
class GalleryTest : public ::testing::Test {
protected:
    // The UI types have to be known to the engine before the template that uses them is
    // instantiated.
    GalleryTest() {
        Platform::RegisterUiTypes(engine.types());
        root = Platform::Instantiate(*engine.assets().Load<Platform::Template>("templates/UiGallery.json"));
    }
    Platform::UiSystem& ui() { return engine.System<Platform::UiSystem>(); }
    // Takes corner 0 as the minimum and corner 2, opposite it, as the maximum, which is the
    // element's rect as long as it is not rotated. The object must have a RectTransform; callers
    // see to that.
    Rect ScreenRect(Platform::GameObject& go) {
        const auto corners = go.GetComponent<RectTransform>()->GetWorldCorners();
        return Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
    }

    Platform::Engine engine{{.assetsRoot = WALKERS_ASSETS_DIR}};
    Platform::GameObject* root = nullptr;
};

// Makes the rect readable in the trace of a failed expectation.
std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

TEST_F(GalleryTest, MeetsTheScreenStandardsOnEveryPhoneShape) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"9:16", 1080, 1920}, {"9:16 small", 540, 960}, {"9:19.5", 1080, 2340}, {"3:4", 1536, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::Screen::SetResolution(c.width, c.height);
        ui().UpdateLayout();
        // Pixels per canvas unit at this size. Dividing by it brings the touch target and spacing
        // rules back to reference pixels, so the same limits serve for the small and the large
        // screens.
        const float scale = root->GetComponent<Platform::Canvas>()->ScaleFactorFor({c.width, c.height});
        std::vector<std::pair<std::string, Rect>> buttons;
        for (Platform::GameObject* go : engine.AllGameObjects()) {
            // The root and the background are left out, so they are free to reach into the margins
            // that the other elements must keep clear.
            if (go == root || go->name() == "Background" || !go->GetComponent<RectTransform>()) continue;
            const Rect r = ScreenRect(*go);
            SCOPED_TRACE(go->name() + " " + Describe(r));
            // On screen, clear of the status bar (top 5 %) and the home gesture (bottom 3 %).
            EXPECT_GE(r.xMin(), -0.01f);
            EXPECT_LE(r.xMax(), c.width + 0.01f);
            // With y counted from the bottom, a 1920 high screen allows 57.6 to 1824. The
            // hundredth of a pixel absorbs rounding.
            EXPECT_GE(r.yMin(), 0.03f * c.height - 0.01f);
            EXPECT_LE(r.yMax(), 0.95f * c.height + 0.01f);
            if (auto* text = go->GetComponent<Platform::Text>()) {
                // Size and fit are checked together, so a text cannot be made to fit by going
                // below 44, nor keep its size by overflowing.
                EXPECT_GE(text->resolvedFontSize(), 44.0f);
                EXPECT_TRUE(text->Layout().fits);
            }
            if (go->GetComponent<Platform::Button>() || go->GetComponent<Platform::Slider>()) {
                // Touch targets of 132 reference pixels or more.
                EXPECT_GE(r.width / scale, 132.0f - 0.01f);
                EXPECT_GE(r.height / scale, 132.0f - 0.01f);
            }
            if (go->GetComponent<Platform::Button>()) buttons.emplace_back(go->name(), r);
        }
        // Stops the test here if the count is wrong; the loop below would otherwise pass on an
        // empty list.
        ASSERT_EQ(buttons.size(), 3u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // In the lower third, in a column with room between neighbours.
            EXPECT_LE(buttons[i].second.yMax(), c.height / 3.0f) << buttons[i].first;
            if (i > 0) {
                // The lower edge of one button minus the upper edge of the next. This relies on
                // the objects being listed from top to bottom: a reversed or overlapping pair
                // gives a negative gap and fails.
                EXPECT_GE((buttons[i - 1].second.yMin() - buttons[i].second.yMax()) / scale, 24.0f - 0.01f);
            }
        }
    }
}

TEST_F(GalleryTest, DrawsAndItsButtonsAnswerTaps) {
    Platform::Screen::SetResolution(540, 960);
    std::vector<Platform::UiCanvasDraw> draws;
    ui().CollectUiDraws(540, 960, draws);
    const auto picture = UiTest::Rasterize(draws, 540, 960);
    // Pictures are written to disk just when this variable names a folder. The pixel checks below
    // use the picture already drawn, so they run either way.
    if (const char* out = std::getenv("WALKERS_UI_PICTURES")) {
        UiTest::WritePng(std::filesystem::path(out) / "gallery-540x960.png", 540, 960, picture.pixels);
        for (auto [w, h] : {std::pair{1080, 2340}, std::pair{1536, 2048}}) {
            Platform::Screen::SetResolution(w, h);
            std::vector<Platform::UiCanvasDraw> more;
            ui().CollectUiDraws(w, h, more);
            UiTest::WritePng(std::filesystem::path(out) /
                                 ("gallery-" + std::to_string(w) + "x" + std::to_string(h) + ".png"),
                             w, h, UiTest::Rasterize(more, w, h).pixels);
        }
        // The extra pictures changed the resolution. The rects and taps below must match the
        // 540x960 picture again.
        Platform::Screen::SetResolution(540, 960);
        ui().UpdateLayout();
    }
    // The play button's face is its blue; the middle of its label is white ink.
    const Rect play = ScreenRect(root->transform().Find("Buttons/Play")->gameObject());
    // Twenty pixels in from the left edge at half height, where the button's face shows beside the
    // label.
    const std::uint8_t* face =
        picture.At(static_cast<int>(play.xMin() + 20), static_cast<int>(play.center().y));
    EXPECT_EQ(face[0], 0x1A);
    EXPECT_EQ(face[1], 0x64);
    EXPECT_EQ(face[2], 0xC4);
    // Counts nearly white pixels along one row through the label. The limit of 240 lets slightly
    // blended pixels count, and more than 10 are asked for so that a stray one does not pass as
    // text.
    int white = 0;
    for (int x = static_cast<int>(play.xMin()); x < static_cast<int>(play.xMax()); ++x) {
        const std::uint8_t* p = picture.At(x, static_cast<int>(play.center().y) + 3);
        white += p[0] > 240 && p[1] > 240 && p[2] > 240 ? 1 : 0;
    }
    EXPECT_GT(white, 10);

    std::vector<std::string> clicks;
    std::vector<Platform::Subscription> subs;
    for (const char* name : {"Play", "Settings", "Locked"}) {
        auto* button = root->transform()
                           .Find(std::string("Buttons/") + name)
                           ->gameObject()
                           .GetComponent<Platform::Button>();
        // The name is captured by value because the loop variable is gone when the click comes.
        // The subscriptions are kept in subs until the script has run.
        subs.push_back(button->Clicked.Subscribe([&clicks, name] { clicks.push_back(name); }));
    }
    Platform::Script script;
    Platform::RegisterUiScriptCommands(script);
    // Locked is tapped between the other two and must leave no entry, so the expected list has two
    // names for three taps.
    script.LoadText("tap Play\nwait 2\ntap Locked\nwait 2\ntap Settings\nwait 2\n", "gallery.txt");
    engine.SetInputSource(&script);
    while (script.Prepare() == Platform::Script::Step::RunFrame) engine.Frame(1.0f / 60.0f);
    // The script is a local and the engine belongs to the fixture, so the engine must let go of it
    // before the test body ends.
    engine.SetInputSource(nullptr);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Settings"}));
}

}  // namespace
