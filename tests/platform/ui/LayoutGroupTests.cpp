/*
 * Checks where horizontal and vertical layout groups put their children, and how large they make
 * them. BuildGroup places one group of known size in the middle of the screen and runs layout, and
 * ExpectRect then compares a child's rect on the screen with numbers worked out by hand. Objects
 * are found by name, so names must be unique within a scene. Changing a scene afterwards calls for
 * another UpdateLayout before its rects are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiFixture.h"

namespace {

using Platform::Rect;
using Platform::RectTransform;
using UiTest::FindObject;
using UiTest::Node;
using UiTest::ScreenCanvas;

class LayoutGroupTest : public UiTest::UiFixture {
protected:
    // The group is 600x800 in the middle of the 1080x1920 screen: x 240..840, y 560..1360.
    void BuildGroup(const std::string& group, const std::string& children) {
        // The first text is the group's component and the second its children, both as JSON;
        // children are separated by commas that the caller writes.
        Build(ScreenCanvas(Node("Group", R"("sizeDelta": [600, 800])", group, children)));
        ui().UpdateLayout();
    }
    // Corner 0 is the minimum and corner 2 the maximum of the unrotated rect, with y growing
    // upwards.
    Rect ScreenRect(const std::string& name) {
        const auto corners = FindObject(name)->GetComponent<RectTransform>()->GetWorldCorners();
        return Rect::MinMax(glm::vec2(corners[0]), glm::vec2(corners[2]));
    }
    void ExpectRect(const std::string& name, const Rect& expected) {
        SCOPED_TRACE(name);
        const Rect r = ScreenRect(name);
        EXPECT_NEAR(r.x, expected.x, 1e-3f);
        EXPECT_NEAR(r.y, expected.y, 1e-3f);
        EXPECT_NEAR(r.width, expected.width, 1e-3f);
        EXPECT_NEAR(r.height, expected.height, 1e-3f);
    }
    // Gives a child its size through sizeDelta, which is what a group keeps when it does not
    // control sizes. The last argument is for further components.
    static std::string Sized(const std::string& name, int w, int h, const std::string& more = "") {
        return Node(name, R"("sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) + "]", more);
    }
};

TEST_F(LayoutGroupTest, ColumnKeepsChildSizesAndAlignsTheBlock) {
    // The heights 100, 50 and 80 with two gaps of 10 make the 250. For MiddleCenter the room is x
    // 250..820, y 600..1330, so the block's top is at 1090 and A starts at 990; A's x is 250 +
    // (570 - 200) / 2 = 435. Each child is aligned across the column by its own width.
    const std::string children = Sized("A", 200, 100) + "," + Sized("B", 300, 50) + "," + Sized("C", 100, 80);
    struct Case {
        const char* alignment;
        Rect a, b, c;
    };
    // Padding: left 10, right 20, top 30, bottom 40; spacing 10. The room is 570x730, the block 250 tall.
    const Case cases[] = {
        {"UpperLeft", {250, 1230, 200, 100}, {250, 1170, 300, 50}, {250, 1080, 100, 80}},
        {"MiddleCenter", {435, 990, 200, 100}, {385, 930, 300, 50}, {485, 840, 100, 80}},
        {"LowerRight", {620, 750, 200, 100}, {520, 690, 300, 50}, {720, 600, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        // Starts from an empty scene, so A, B and C of the previous case cannot be found by name.
        Restart();
        BuildGroup(std::string(R"({"type": "VerticalLayoutGroup", "spacing": 10, "childAlignment": ")") +
                       c.alignment + R"(", "padding": {"left": 10, "right": 20, "top": 30, "bottom": 40}})",
                   children);
        ExpectRect("A", c.a);
        ExpectRect("B", c.b);
        ExpectRect("C", c.c);
    }
}

TEST_F(LayoutGroupTest, RowControllingSizesSharesTheSpareRoom) {
    struct Case {
        const char* name;
        std::string group;
        std::string children;
        std::vector<float> widths;
        std::vector<float> heights;
    };
    // These children give no sizeDelta; their sizes come from LayoutElement, which counts where
    // the group controls that axis.
    const std::string prefs =
        Node("A", "", R"({"type": "LayoutElement", "preferredWidth": 100, "preferredHeight": 50})") + "," +
        Node("B", "", R"({"type": "LayoutElement", "preferredWidth": 200, "preferredHeight": 70})");
    // The preferred widths 100 and 200 and the gap of 20 leave 280 of the 600. Unless told to
    // expand, the group leaves that empty. Forced expansion adds 140 to each; flexible weights 2
    // and 1 add about 186.7 and 93.3. In the last case height is not controlled, so 10 and 20 come
    // from sizeDelta.
    const Case cases[] = {
        {"preferred sizes",
         R"("childControlWidth": true, "childControlHeight": true)",
         prefs,
         {100, 200},
         {50, 70}},
        {"forced to expand: equal shares of the spare 280",
         R"("childControlWidth": true, "childControlHeight": true, "childForceExpandWidth": true,
            "childForceExpandHeight": true)",
         prefs,
         {240, 340},
         {800, 800}},
        {"flexible 2:1",
         R"("childControlWidth": true)",
         Node("A", R"("sizeDelta": [0, 10])",
              R"({"type": "LayoutElement", "preferredWidth": 100, "flexibleWidth": 2})") +
             "," +
             Node("B", R"("sizeDelta": [0, 20])",
                  R"({"type": "LayoutElement", "preferredWidth": 200, "flexibleWidth": 1})"),
         {100 + 280 * 2 / 3.0f, 200 + 280 / 3.0f},
         {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        BuildGroup(R"({"type": "HorizontalLayoutGroup", "spacing": 20, )" + c.group + "}", c.children);
        // Walks from the group's left edge, adding each expected width and the spacing, so a wrong
        // width also shows as a wrong position of the next child.
        float x = 240;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            const Rect r = ScreenRect(i == 0 ? "A" : "B");
            EXPECT_NEAR(r.x, x, 1e-3f) << i;
            EXPECT_NEAR(r.width, c.widths[i], 1e-3f) << i;
            EXPECT_NEAR(r.height, c.heights[i], 1e-3f) << i;
            EXPECT_NEAR(r.yMax(), 1360, 1e-3f) << i;  // upper left alignment
            x += c.widths[i] + 20;
        }
    }
}

TEST_F(LayoutGroupTest, ForcedExpandWithoutControlSpreadsSlots) {
    BuildGroup(
        R"({"type": "HorizontalLayoutGroup", "childForceExpandWidth": true, "childAlignment": "MiddleCenter"})",
        Sized("A", 100, 100) + "," + Sized("B", 100, 100));
    // Two 300-wide slots; each child keeps its size in the middle of its slot.
    ExpectRect("A", {340, 910, 100, 100});
    ExpectRect("B", {640, 910, 100, 100});
}

TEST_F(LayoutGroupTest, InactiveAndIgnoringChildrenAreLeftOut) {
    BuildGroup(
        R"({"type": "VerticalLayoutGroup", "spacing": 10})",
        Sized("A", 100, 100) + "," +
            R"({"id": "Hidden", "name": "Hidden", "active": false, "components": [{"type": "RectTransform"}]},)" +
            Node("Free", R"("sizeDelta": [50, 50], "anchoredPosition": [0, 0])",
                 R"({"type": "LayoutElement", "ignoreLayout": true})") +
            "," + Sized("B", 100, 100));
    ExpectRect("A", {240, 1260, 100, 100});
    // B follows A after a single gap: 1260 - 10 - 100 = 1150. A child that is left out takes
    // neither room nor spacing.
    ExpectRect("B", {240, 1150, 100, 100});
    ExpectRect("Free", {515, 935, 50, 50});  // where its own anchors put it
    // Showing the hidden child makes room for it on the next layout.
    FindObject("Hidden")->SetActive(true);
    ui().UpdateLayout();
    // B moves down by 110, which is one more gap of 10 and a height of 100 for Hidden, whose JSON
    // gives no size.
    ExpectRect("B", {240, 1040, 100, 100});
}

TEST_F(LayoutGroupTest, NestedGroupsAndWrappingTextTakeTheirPreferredSizes) {
    // A column of two rows; each row is as tall as its tallest child plus its padding.
    const std::string row1 =
        Node("Row1", "", R"({"type": "HorizontalLayoutGroup", "padding": {"top": 5, "bottom": 5},
                                                "childControlWidth": true, "childControlHeight": true})",
             Node("R1A", "", R"({"type": "LayoutElement", "preferredWidth": 80, "preferredHeight": 40})"));
    const std::string label = Node(
        "Label", "",
        R"({"type": "Text", "text": "Place the jumper where the walkers fall into the water", "fontSize": 44})");
    // The column sets both sizes of its children, so it has to ask the inner row and the text for
    // their preferred heights, and the text's height depends on the width it is given.
    BuildGroup(R"({"type": "VerticalLayoutGroup", "childControlWidth": true, "childControlHeight": true,
                  "childForceExpandWidth": true, "spacing": 10})",
               row1 + "," + label);
    // The row is 40 + 5 + 5 = 50 tall and hangs from the group's top at 1360. Its child keeps its
    // preferred 80 width, because the row itself does not expand, and sits 5 above the row's
    // bottom.
    ExpectRect("Row1", {240, 1310, 600, 50});
    ExpectRect("R1A", {240, 1315, 80, 40});
    // The label is given the column's width, and its height is the text wrapped at that width, at once.
    const float height =
        Platform::TextLayout::Measure("Place the jumper where the walkers fall into the water",
                                      Platform::TextStyle{}, 600.0f)
            .y;
    // Makes sure that the text really wraps; with a single line the test would say nothing about
    // the width used for measuring.
    EXPECT_GT(height, 100.0f);  // more than one line
    // The label's top is 1300, the row's bottom at 1310 less the spacing. The height was measured
    // with a default TextStyle, so that style must agree with the label's for the two to match.
    ExpectRect("Label", {240, 1300 - height, 600, height});
}

}  // namespace
