/*
 * Runs the whole game as a separate process on an offscreen video driver, with a script that
 * starts a level, saves a screenshot and quits. The test then reads the image and counts, for each
 * kind of object, the pixels close to its colour.
 */
#include <stb_image.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "app/ProcessFixture.h"

namespace {

// The playground photographed offscreen after the run started: each kind of thing on it must show in its
// own signal colour, so a walker or an interactable that stops being drawn is caught.
class PlaygroundScreenshotTest : public Walkers::Test::ProcessFixture {};

struct Swatch {
    const char* what;
    std::array<int, 3> rgb;
};

TEST_F(PlaygroundScreenshotTest, EveryKindAndTheWalkersAreDrawnInTheirColours) {
    const std::string shot = (_dir / "shot.png").string();
    const auto r = RunGame("SDL_VIDEODRIVER=offscreen ",
                           "--offscreen --lang en --assets " WALKERS_ASSETS_DIR " --data-dir " +
                               (_dir / "data").string() + " --level Playground --script " +
                               Write("script.txt", "wait 5\ntap AcceptButton\nwait 2\ntap StartButton\nwait 5\nrun\nwait 100\nscreenshot " + shot + "\nquit\n"));
    // Checked before the image is opened, so a failed run is reported with its error output and
    // not as a missing picture.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three bytes per pixel whatever the file holds, which the index i
    // * 3 + c below relies on.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    const Swatch swatches[] = {{"walker", {0x3D, 0x8B, 0xFF}},     {"jumper", {0x38, 0xD2, 0x6B}},
                               {"redirector", {0xFF, 0x9F, 0x1C}}, {"thrower", {0x9B, 0x5D, 0xE5}},
                               {"box", {0xC9, 0x8B, 0x4F}},        {"hammer", {0xF2, 0x5F, 0x5C}},
                               {"finish", {0xFF, 0xD9, 0x3D}},     {"breakable wall", {0xE9, 0x8C, 0x6E}}};
    for (const Swatch& s : swatches) {
        SCOPED_TRACE(s.what);
        int near = 0;
        for (int i = 0; i < w * h; ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                const int diff = pixels[i * 3 + c] - s.rgb[static_cast<std::size_t>(c)];
                d += diff * diff;
            }
            // Compares squared distances to avoid a root. A pixel off by 23 in each channel gives
            // 1587 and counts, since the limit is 1600; one off by 24 gives 1728 and does not.
            near += d < 40 * 40 ? 1 : 0;
        }
        EXPECT_GT(near, 150) << "pixels of its colour";
    }
    stbi_image_free(pixels);
}

}  // namespace
