/*
 * Checks that the asset database serves files under the assets folder and refuses a path that ends
 * up elsewhere, whether by an absolute path, by ".." steps or through a symbolic link. The fixture
 * builds a second folder outside the assets with a readable template in it. Each bad path is then
 * tried twice, as a nested template inside a level and directly on the database. A second test
 * keeps the check from being too strict: dots and links that end up inside must still load.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/scene/CoreFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

class AssetDatabaseTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
        // Afterwards it holds the real, unique folder name.
        std::string pattern = (fs::temp_directory_path() / "walkers-outside-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _outside = pattern;
        // A valid template, so only never opening it keeps its objects out of the scene.
        std::ofstream(_outside / "secret.json") << R"({"name": "SECRET-OBJECT"})";
        std::ofstream(_outside / "passwd") << "root:x:0:0:root:/root:/bin/bash\n";
    }
    void TearDown() override {
        CoreFixture::TearDown();
        // With an error code, remove_all reports a failed clean-up without throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(_outside, ec);
    }
    fs::path _outside;
};

// Each path reached a file outside the assets folder before: it was opened and parsed (its first byte
// quoted in the error, or its objects built).
TEST_F(AssetDatabaseTest, AssetPathsThatLeaveTheAssetsFolderAreErrorsNamingThePath) {
    // The folder's name is made at run time, so the paths that climb to it have to be put together
    // here.
    const std::string outsideName = _outside.filename().string();
    fs::create_symlink(_outside / "secret.json", _assets / "linked.json");
    fs::create_symlink(_outside, _assets / "out");
    const struct {
        const char* name;
        std::string path;
        const char* problem;
    } cases[] = {
        {"absolute", (_outside / "secret.json").string(), "is absolute"},
        {"system file", "/etc/passwd", "is absolute"},
        {"up and out", "../../../../etc/passwd", "leads outside"},
        {"up into a sibling", "../" + outsideName + "/secret.json", "leads outside"},
        {"down, then up and out", "templates/../../" + outsideName + "/passwd", "leads outside"},
        {"a link to a file outside", "linked.json", "leads outside"},
        {"a link to a folder outside", "out/secret.json", "leads outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json level = {{"name", "Level"}, {"children", {{{"template", c.path}}}}};
        WriteAsset("levels/Level.json", level.dump());
        // Loading stays outside the try block because the level itself is valid. The nested path
        // must fail in Instantiate.
        Template& authored = *engine().assets().Load<Template>("levels/Level.json");
        try {
            Instantiate(authored);
            ADD_FAILURE() << "instantiated";
        } catch (const DataError& e) {
            // The error has to name the level that asks for the path and the place in it, since
            // that is what an author can correct.
            EXPECT_NE(e.file().find("levels/Level.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.jsonPath(), "/children/0/template");
            EXPECT_NE(e.problem().find("'" + c.path + "'"), std::string::npos) << e.what();
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
            // The JSON library quotes the text it "last read" in its syntax errors, so finding
            // that phrase would mean the file's contents had been reached.
            EXPECT_EQ(std::string(e.what()).find("last read"), std::string::npos) << "the file was parsed";
        }
        // The same paths asked of the database directly.
        EXPECT_FALSE(engine().assets().Exists(c.path));
        // Exists answers a refused path with false, while Load and FullPath throw.
        EXPECT_THROW(engine().assets().Load<Template>(c.path), DataError);
        EXPECT_THROW(engine().assets().FullPath(c.path), DataError);
        for (GameObject* go : engine().AllGameObjects()) EXPECT_NE(go->name(), "SECRET-OBJECT");
        // Every case rewrites the same level file, so the cached one must go before the next
        // round.
        engine().assets().Clear();
    }
}

TEST_F(AssetDatabaseTest, PathsThatStayInsideStillLoad) {
    WriteAsset("blocks/Block.json", R"({"name": "Block"})");
    fs::create_directories(_assets / "shared");
    // Both ends of this link lie inside the assets folder, unlike the links in the test above.
    fs::create_symlink(_assets / "blocks" / "Block.json", _assets / "shared" / "Alias.json");
    for (const char* path : {"blocks/Block.json", "templates/../blocks/Block.json", "./blocks/Block.json",
                             "shared/Alias.json"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(engine().assets().Exists(path));
        Template* block = engine().assets().Load<Template>(path);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Instantiate(*block)->name(), "Block");
    }
}

}  // namespace
