#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/SdkRecordFile.h"
#include "platform/services/SocialSdk.h"

namespace {

using namespace Platform;
namespace fs = std::filesystem;

class SdkRecordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("walkers-sdk-" + std::to_string(std::random_device{}()));
        fs::create_directories(_dir);
        SdkRecordFile::SetDataDir(_dir);
        AnalyticsSdk::ResetForTests();
        SocialSdk::ResetForTests();
    }
    void TearDown() override {
        SdkRecordFile::SetDataDir({});
        AnalyticsSdk::ResetForTests();
        SocialSdk::ResetForTests();
        fs::remove_all(_dir);
    }
    std::vector<Json> Lines(const std::string& name) {
        std::vector<Json> lines;
        std::ifstream in(_dir / name);
        std::string line;
        while (std::getline(in, line)) lines.push_back(ParseJson(line, name));
        return lines;
    }
    static void SendSome() {
        AnalyticsSdk::Initialize();
        AnalyticsSdk::NewDesignEvent("LevelProgression_Start_0");
        AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, "LevelListed", "Completed", "0", 2);
        AnalyticsSdk::NewResourceEvent(ResourceFlowType::Source, "CoinsCurrency", 2.0f, "CoinsItemType",
                                       "Coins");
        AnalyticsSdk::NewErrorEvent(ErrorSeverity::Error, "AdLoadingFail: \"quoted\"\nand a second line");
    }
    fs::path _dir;
};

TEST_F(SdkRecordFileTest, EveryAnalyticsCallIsOneTimedJsonObjectALine) {
    SendSome();
    const std::vector<Json> lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(AnalyticsSdk::Records().size(), 5u);
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(lines[i].contains("time"));
        EXPECT_TRUE(std::regex_match(lines[i]["time"].get<std::string>(), utc)) << lines[i]["time"];
        Json rest = lines[i];
        rest.erase("time");
        EXPECT_EQ(rest, AnalyticsSdk::Records()[i]);
    }
    EXPECT_EQ(lines[2]["score"], 2);
    EXPECT_TRUE(lines[3]["amount"].is_number_float());
    EXPECT_EQ(lines[4]["message"], "AdLoadingFail: \"quoted\"\nand a second line");
    EXPECT_EQ(AnalyticsSdk::WriteFailures(), 0);
}

TEST_F(SdkRecordFileTest, EventsBeforeTheStartAreDropped) {
    AnalyticsSdk::NewDesignEvent("early");
    EXPECT_TRUE(AnalyticsSdk::Records().empty());
    EXPECT_FALSE(fs::exists(_dir / "analytics.jsonl"));
}

TEST_F(SdkRecordFileTest, ALineThatCannotBeWrittenIsCountedAndNeverRecordedAsSent) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"a full disk", [](const fs::path& file) { fs::create_symlink("/dev/full", file); }},
        {"a folder where the file should be", [](const fs::path& file) { fs::create_directory(file); }},
        {"a data folder that cannot be made",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             std::ofstream(file.parent_path()) << "a file where the folder should be";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(_dir);
        c.spoil(_dir / "analytics.jsonl");
        AnalyticsSdk::ResetForTests();
        SendSome();
        EXPECT_EQ(AnalyticsSdk::WriteFailures(), 5);
        EXPECT_TRUE(AnalyticsSdk::Records().empty());
        EXPECT_TRUE(AnalyticsSdk::IsInitialized()) << "the SDK works on; only its record is missing";
        fs::remove_all(_dir);
    }
}

TEST_F(SdkRecordFileTest, SocialStartsAreRecordedWithoutTheClientToken) {
    SocialSdk::Start();
    SocialStartOptions options;
    options.clientToken = "secret-token";
    SocialSdk::Start("walkers-app-7", options);
    const std::vector<Json> lines = Lines("social.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "start");
    EXPECT_FALSE(lines[0].contains("appId"));
    EXPECT_EQ(lines[1]["appId"], "walkers-app-7");
    EXPECT_EQ(lines[1]["options"]["locale"], "en_US");
    EXPECT_EQ(lines[1]["options"]["clientToken"], true);
    std::ifstream in(_dir / "social.jsonl");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("secret-token"), std::string::npos);
}

}  // namespace
