#include <string>

#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "progression/Gameplay.h"

namespace {

using Hypercasual::Template::GameplaySystem::Gameplay;
using Platform::Json;

// A level of `blocks` empty nodes, half of them one folder down, as a level groups its blocks.
Platform::Template LevelOf(int blocks) {
    Json group = {{"name", "Blocks"}, {"children", Json::array()}};
    Json level = {{"name", "Big"}, {"children", Json::array()}};
    const int top = blocks / 2;
    for (int i = 0; i < top - 1; ++i) level["children"].push_back(Json::object());
    for (int i = 0; i < blocks - top; ++i) group["children"].push_back(Json::object());
    level["children"].push_back(group);
    return Platform::Template(level, "levels/Big.json");
}

// A 2-million-block level was still loading after four minutes; now one past the limit is refused before
// anything is built, at the first node past it.
TEST(GameplayLevelSize, ALevelPastTheBlockLimitIsRefusedAtTheFirstNodePastIt) {
    EXPECT_NO_THROW(Gameplay::CheckLevelSize(LevelOf(Gameplay::kMaxLevelBlocks)));
    try {
        Gameplay::CheckLevelSize(LevelOf(Gameplay::kMaxLevelBlocks + 1));
        ADD_FAILURE() << "accepted";
    } catch (const Platform::DataError& e) {
        EXPECT_EQ(e.file(), "levels/Big.json");
        // 9,999 at the top and the group (10,000), then the group's 10,001st child is the 20,001st node.
        EXPECT_EQ(e.jsonPath(), "/children/9999/children/10000");
        EXPECT_NE(e.problem().find("at most 20000"), std::string::npos) << e.what();
    }
}

}  // namespace
