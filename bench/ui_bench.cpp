// UI costs: distance-field glyphs, layout, draw lists and hit tests, on the gallery and a busy canvas.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/Bench.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace {

using namespace Platform;
using Bench::Median;

// TimeRuns reports milliseconds, hence the factor of 1000. It is given no warm-up rounds, so a
// caller must bring caches to a steady state first, as Measure does.
double MedianUs(int runs, const std::function<void()>& body) {
    return 1000.0 * Median(Bench::TimeRuns(0, Bench::Runs(runs), body));
}

void Glyphs() {
    std::vector<double> perGlyph;
    for (int run = 0; run < Bench::Runs(3, 1); ++run) {
        // A new atlas for each run makes every glyph a first request; a reused one would already
        // hold them.
        GlyphAtlas atlas;
        // Counted in the loop headers: 94 ASCII and 64 Cyrillic characters in two styles make 316
        // glyphs a run.
        int count = 0;
        const double total = 1000.0 * Bench::TimeMs([&] {
            for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
                const Font& font = Font::Get(style);
                for (char32_t c = 0x21; c < 0x7F; ++c, ++count) atlas.Get(font, font.GlyphIndex(c));
                for (char32_t c = 0x410; c < 0x450; ++c, ++count) atlas.Get(font, font.GlyphIndex(c));
            }
        });
        // The total is in microseconds here, and the line printed below turns it back into
        // milliseconds.
        perGlyph.push_back(total / count);
        if (run == 0)
            std::printf("glyph atlas: %d glyphs (ASCII and Cyrillic, both styles) in %.1f ms, atlas %dx%d\n",
                        count, total / 1000.0, atlas.texture().width, atlas.texture().height);
    }
    std::printf("glyph sdf at %.0f px: %.0f us each (median of %zu fills)\n", GlyphAtlas::kBaseSize,
                Median(perGlyph), perGlyph.size());
}

// Expects the scene to be instantiated already, and uses the same 1080x1920 size that main sets on
// the screen.
void Measure(const char* name, UiSystem& ui) {
    std::vector<UiCanvasDraw> draws;
    ui.CollectUiDraws(1080, 1920, draws);  // warm: every glyph in
    std::size_t vertices = 0;
    for (const auto& d : draws) vertices += d.vertices.size();
    const double layout = MedianUs(200, [&] { ui.UpdateLayout({1080, 1920}); });
    const double draw = MedianUs(200, [&] {
        // Clearing keeps the vector's capacity, so the list itself does not have to grow again in
        // each timed call.
        draws.clear();
        ui.CollectUiDraws(1080, 1920, draws);
    });
    // The point is fixed, halfway across the 1080 width, so every run tests the same spot.
    const double hit = MedianUs(200, [&] { ui.IsPointerOverUI(glm::vec2(540, 300)); });
    std::printf("%s: layout %.1f us, draw list %.1f us (%zu vertices), hit test with layout %.1f us\n", name,
                layout, draw, vertices, hit);
}

// Builds the template as text: a canvas, a column stretched over it, and in the column the
// buttons, each with a stretched text label. Zero buttons still give valid JSON, with an empty
// child list.
std::string BusyCanvas(int buttons) {
    std::string json =
        R"({"name": "Busy", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Column", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
           "sizeDelta": [0, 0]}, {"type": "VerticalLayoutGroup", "childControlWidth": true, "childControlHeight": true,
           "childForceExpandWidth": true, "childForceExpandHeight": true}], "children": [)";
    for (int i = 0; i < buttons; ++i) {
        if (i) json += ",";
        // The raw string is broken twice to insert the index, so button 2 is named B2 and its
        // label ends in 2.
        json += R"({"name": "B)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform"},
            {"type": "Image"}, {"type": "Button"}], "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "Кнопка )" +
                std::to_string(i) + R"(", "fontSize": 14, "alignment": "MiddleCenter"}]}]})";
    }
    // Closes the column's child list and the column, then the canvas's child list and the canvas.
    return json + "]}]}";
}

}  // namespace

// Each scene has an engine in its own block, destroyed before the next is built, so the second
// measurement does not include the gallery's objects.
int main(int argc, char** argv) {
    Bench::Init(argc, argv);
    Glyphs();
    {
        Engine engine({.assetsRoot = WALKERS_ASSETS_DIR});
        // Templates name their components by type string, so the UI types are registered before
        // anything is instantiated.
        RegisterUiTypes(engine.types());
        Screen::SetResolution(1080, 1920);
        Instantiate(*engine.assets().Load<Template>("templates/UiGallery.json"));
        Measure("gallery", engine.System<UiSystem>());
    }
    {
        Engine engine({.assetsRoot = WALKERS_ASSETS_DIR});
        RegisterUiTypes(engine.types());
        Screen::SetResolution(1080, 1920);
        Instantiate(Template(Json::parse(BusyCanvas(100)), "busy"));
        Measure("100 buttons with labels in a column", engine.System<UiSystem>());
    }
    return 0;
}
