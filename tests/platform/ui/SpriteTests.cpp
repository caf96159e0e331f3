/*
 * Writes small PNG files into the test's asset folder, loads them as sprites and checks size,
 * border, filtering, pixels and error messages. Each picture encodes a pixel's own coordinates in
 * its colour, so reading one byte tells which pixel it came from. Settings live in a JSON file
 * named after the picture and have to be on disk before the sprite is loaded. The later tests
 * cover decoding on first use and an Image component that refers to a sprite by path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiRaster.h"

namespace {

using Platform::Sprite;

class SpriteTest : public UiTest::UiFixture {
protected:
    // A w x h picture whose red channel is the column and green the row, so where a pixel came from shows.
    void WritePicture(const std::string& path, int w, int h) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < h; ++y) {
            // Appends four bytes per pixel, row by row from the top. The casts keep only the low
            // eight bits, so coordinates stay distinct up to 255; the largest picture here is 96
            // wide.
            for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {std::uint8_t(x), std::uint8_t(y), 7, 255});
        }
        UiTest::WritePng(_assets / path, w, h, rgba);
    }
    Sprite* Load(const std::string& path) { return engine().assets().Load<Sprite>(path); }
};

TEST_F(SpriteTest, LoadsAPngWithItsSettingsBesideIt) {
    WritePicture("ui/plain.png", 8, 4);
    Sprite* plain = Load("ui/plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->width(), 8);
    EXPECT_EQ(plain->height(), 4);
    EXPECT_FALSE(plain->HasBorder());
    const auto& px = plain->texture().pixels;
    // Four bytes for each of the 8x4 pixels, 128 in all. This is fatal because the reads below
    // index into the vector.
    ASSERT_EQ(px.size(), 8u * 4u * 4u);
    // Rows from the top: the third pixel of the second row.
    EXPECT_EQ(px[(1 * 8 + 2) * 4 + 0], 2);
    // Byte (1 * 8 + 2) * 4 = 40 is the red of column 2, row 1, and the next byte its green, which
    // holds the row.
    EXPECT_EQ(px[(1 * 8 + 2) * 4 + 1], 1);
    EXPECT_EQ(Load("ui/plain.png"), plain);  // loaded once

    WritePicture("ui/panel.png", 64, 48);
    WriteAsset("ui/panel.png.json", R"({"border": [10, 12, 14, 16], "linearFilter": false})");
    Sprite* panel = Load("ui/panel.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->border(), glm::vec4(10, 12, 14, 16));
    EXPECT_FALSE(panel->texture().linearFilter);
    // A missing file gives a null pointer, while a file that exists but is bad throws DataError,
    // as the next test shows.
    EXPECT_EQ(Load("ui/none.png"), nullptr);
}

TEST_F(SpriteTest, BadPicturesAndSettingsAreDataErrors) {
    WritePicture("ui/a.png", 20, 20);
    struct Case {
        const char* name;
        std::string picture;
        std::string settings;  // empty: none
        std::string error;
    };
    // In the first case the opposite borders add up to 12 + 12 = 24, more than the 20 pixels
    // available.
    const Case cases[] = {
        {"border wider than the picture", "ui/a.png", R"({"border": [12, 0, 12, 0]})",
         "a.png.json: /border: the border must be 0 or more and fit the 20x20 picture"},
        {"negative border", "ui/a.png", R"({"border": [-1, 0, 0, 0]})",
         "/border: the border must be 0 or more"},
        {"unknown setting", "ui/a.png", R"({"pixelsPerUnit": 100})", "/pixelsPerUnit: unknown field"},
        {"not a PNG", "ui/text.png", "", "text.png: /: not a readable PNG"},
    };
    WriteAsset("ui/text.png", "hello");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three cases load the same picture with different settings. A sprite is loaded once per
        // engine, so each case starts on a restarted one.
        Restart();
        if (!c.settings.empty()) WriteAsset(c.picture + ".json", c.settings);
        try {
            Load(c.picture);
            ADD_FAILURE() << "no error";
        } catch (const Platform::DataError& e) {
            // Searches for a part of the message, so a case names only the file, field or reason
            // it cares about.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Settings left behind would apply to the next case that uses the picture. Removing a file
        // that does not exist is not an error, so the case without settings needs no check.
        std::filesystem::remove(_assets / (c.picture + ".json"));
    }
}

// Headless runs never draw, so the pixels wait for the first draw: the size comes from the header alone,
// and a picture whose image data is broken loads and fails only when something needs its pixels.
TEST_F(SpriteTest, DecodesOnFirstUseWithTheHeadersSizeBefore) {
    WritePicture("ui/whole.png", 12, 5);
    std::ifstream in(_assets / "ui/whole.png", std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature and the size chunk (33 bytes) and a little of the image data after them.
    WriteAsset("ui/cut.png", png.substr(0, 40));

    Sprite* cut = Load("ui/cut.png");
    ASSERT_NE(cut, nullptr);
    // The size is asked for before texture(), so it has to be right without any decoding.
    EXPECT_EQ(cut->size(), glm::vec2(12, 5));
    try {
        (void)cut->texture();
        ADD_FAILURE() << "no error";
    } catch (const Platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("cut.png: /: not a readable PNG"), std::string::npos) << e.what();
    }

    Sprite* whole = Load("ui/whole.png");
    EXPECT_EQ(whole->size(), glm::vec2(12, 5));
    const auto& px = whole->texture().pixels;
    ASSERT_EQ(px.size(), 12u * 5u * 4u);
    // The last pixel, column 11 of row 4, starts at byte 236 of 240, so the picture was decoded to
    // its end.
    EXPECT_EQ(px[(4 * 12 + 11) * 4 + 0], 11);
    EXPECT_EQ(px[(4 * 12 + 11) * 4 + 1], 4);
}

TEST_F(SpriteTest, ImagesNameSpritesByPathAndTakeTheirSize) {
    WritePicture("ui/icon.png", 96, 64);
    Build(UiTest::ScreenCanvas(UiTest::Node("Icon", R"("anchorMin": [0.2, 0.2], "anchorMax": [0.8, 0.4])",
                                            R"({"type": "Image", "sprite": "ui/icon.png"})")));
    auto* image = UiTest::FindObject("Icon")->GetComponent<Platform::Image>();
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->assetPath(), "ui/icon.png");
    // Native size only works with both anchors on one point. With these anchors left apart, the
    // width would be 0.6 * 1080 = 648 plus the size delta and would change with the screen.
    image->SetNativeSize();
    auto* rt = image->rectTransform();
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
    ui().UpdateLayout();
    EXPECT_EQ(rt->rect().size(), glm::vec2(96, 64));

    try {
        Build(UiTest::ScreenCanvas(
                  UiTest::Node("Missing", "", R"({"type": "Image", "sprite": "ui/gone.png"})")),
              "templates/Missing.json");
        ADD_FAILURE() << "no error";
    } catch (const Platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("/sprite: no asset at 'ui/gone.png'"), std::string::npos)
            << e.what();
    }
}

}  // namespace
