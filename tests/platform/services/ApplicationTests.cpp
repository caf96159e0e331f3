/*
 * Checks which addresses Application::OpenURL accepts and where they go. Without a backend an
 * accepted address is kept in OpenedUrls and logged; with one it is handed over and not kept. A
 * refusal returns false and logs an error. The backend and the list are static state, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/services/Application.h"

namespace {

using Platform::Application;

// A global, so that a backend lambda without captures can fill it.
std::vector<std::string> g_backendGot;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ClearOpenedUrls();
        g_backendGot.clear();
    }
    void TearDown() override {
        Application::SetUrlBackend(nullptr);
        Application::ClearOpenedUrls();
    }

    // Declared before the engine, so they exist before its log sink can run and are destroyed
    // after it.
    std::vector<std::string> info, errors;
    Platform::Engine engine{{.logSink = [this](Platform::Log::Level level, std::string_view line) {
        (level == Platform::Log::Level::Info ? info : errors).emplace_back(line);
    }}};
};

TEST_F(ApplicationTest, OnlyWebAddressesAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The last address is given with its length of 22, because a string built from the bare
    // literal would end at the embedded zero byte and look like a valid address.
    const Case cases[] = {
        {"https://example.com/walkers/store", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c&d=e", true},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--version", false},
        {std::string("https://example.com/\0x", 22), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        info.clear();
        errors.clear();
        Application::ClearOpenedUrls();
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(Application::OpenedUrls(),
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(errors.size(), c.opened ? 0u : 1u);
        if (c.opened) {
            ASSERT_EQ(info.size(), 1u);
            EXPECT_EQ(info[0], "Application: no browser in this run; would open " + c.url);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("only http and https addresses are opened"), std::string::npos);
            // One of the refused addresses contains a line break, which must not split the log
            // entry.
            EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST_F(ApplicationTest, WithABackendTheAddressGoesToItAndIsNotKept) {
    Application::SetUrlBackend([](const std::string& url) { g_backendGot.push_back(url); });
    EXPECT_TRUE(Application::OpenURL("https://example.com/walkers/privacy"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_EQ(g_backendGot, (std::vector<std::string>{"https://example.com/walkers/privacy"}));
    EXPECT_TRUE(Application::OpenedUrls().empty());
    // Only the accepted address appears here; the refusal goes to the errors.
    EXPECT_EQ(info, (std::vector<std::string>{"Application: opening https://example.com/walkers/privacy"}));
}

}  // namespace
