#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlAudioMixer.h"
#include "platform/data/AssetDatabase.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"

// These open SDL's dummy and disk audio drivers, which need no sound card; where SDL audio cannot open at
// all they are skipped.

namespace {

using namespace Platform;
using namespace std::chrono_literals;

class SdlAudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        beep = assets.Load<AudioClip>("sounds/test/beep-250ms.wav");
        tick = assets.Load<AudioClip>("sounds/test/tick-100ms-stereo.wav");
        ASSERT_TRUE(beep && tick);
    }
    /// Waits in real time until the voice ends; false when it is still playing after `limit`.
    static bool WaitUntilSilent(const AudioMixer& mixer, AudioVoice voice, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (mixer.IsPlaying(voice)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    AssetDatabase assets{WALKERS_ASSETS_DIR};
    AudioClip* beep = nullptr;
    AudioClip* tick = nullptr;
};

TEST_F(SdlAudioMixerTest, DummyDriverPlaysClipsToTheirEnd) {
    std::string error;
    auto mixer = SdlAudioMixer::Open("dummy", error);
    if (!mixer) GTEST_SKIP() << "SDL audio cannot open: " << error;
    EXPECT_EQ(mixer->name(), "sdl:dummy");

    std::string again;
    EXPECT_FALSE(SdlAudioMixer::Open("dummy", again));
    EXPECT_THAT(again, ::testing::HasSubstr("already open"));

    const AudioVoice once = mixer->Play(*tick, false, {});
    const AudioVoice looped = mixer->Play(*beep, true, {0.5f, -0.5f});
    const AudioVoice overlap = mixer->Play(*tick, false, {});
    ASSERT_TRUE(once && looped && overlap);
    EXPECT_EQ(mixer->cachedClipCount(), 2);  // converted once per clip
    EXPECT_TRUE(mixer->IsPlaying(once));
    EXPECT_TRUE(mixer->IsPlaying(overlap));
    EXPECT_TRUE(WaitUntilSilent(*mixer, once, 5s));
    EXPECT_TRUE(WaitUntilSilent(*mixer, overlap, 5s));
    EXPECT_TRUE(mixer->IsPlaying(looped));

    // The ended voice's channel plays something new; the old voice cannot stop it.
    const AudioVoice next = mixer->Play(*beep, true, {});
    mixer->Stop(once);
    EXPECT_TRUE(mixer->IsPlaying(next));
    mixer->Stop(looped);
    EXPECT_FALSE(mixer->IsPlaying(looped));
    mixer->StopAll();
    EXPECT_FALSE(mixer->IsPlaying(next));
}

TEST_F(SdlAudioMixerTest, DropsSoundsWhenEveryChannelIsBusy) {
    std::string error;
    auto mixer = SdlAudioMixer::Open("dummy", error);
    if (!mixer) GTEST_SKIP() << "SDL audio cannot open: " << error;
    for (int i = 0; i < AudioMixer::kChannels; ++i) ASSERT_TRUE(mixer->Play(*beep, true, {})) << i;
    EXPECT_FALSE(mixer->Play(*tick, false, {}));
    AudioClip empty;
    mixer->StopAll();
    EXPECT_FALSE(mixer->Play(empty, false, {}));
    EXPECT_TRUE(mixer->Play(*tick, false, {}));
}

TEST_F(SdlAudioMixerTest, AClipThatGoesAwayLeavesTheCache) {
    std::string error;
    auto mixer = SdlAudioMixer::Open("dummy", error);
    if (!mixer) GTEST_SKIP() << "SDL audio cannot open: " << error;
    {
        AudioClip passing;
        passing.SetData(SampleFormat::F32, 1, 48000, std::vector<std::uint8_t>(4 * 4800));
        ASSERT_TRUE(mixer->Play(passing, true, {}));
        EXPECT_EQ(mixer->cachedClipCount(), 1);
    }
    // Dropped (its channel halted) when the next clip is converted.
    ASSERT_TRUE(mixer->Play(*tick, false, {}));
    EXPECT_EQ(mixer->cachedClipCount(), 1);
}

TEST_F(SdlAudioMixerTest, TheDiskDriverRecordsTheMixWithVolumeAndBalance) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("walkers-mix-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
    {
        std::string error;
        auto mixer = SdlAudioMixer::Open("disk", error);
        if (!mixer) GTEST_SKIP() << "SDL disk audio cannot open: " << error;
        // Hard right at full volume twice on the same channel, then centred at half volume.
        for (int i = 0; i < 2; ++i) {
            const AudioVoice right = mixer->Play(*beep, false, {1.0f, 1.0f});
            ASSERT_EQ(right.channel, 1u);
            ASSERT_TRUE(WaitUntilSilent(*mixer, right, 5s));
        }
        const AudioVoice centre = mixer->Play(*beep, false, {0.5f, 0.0f});
        ASSERT_TRUE(centre);
        ASSERT_TRUE(WaitUntilSilent(*mixer, centre, 5s));
        std::this_thread::sleep_for(100ms);  // let the last buffers reach the file
    }                                        // closing writes everything out
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GE(bytes.size(), 44100u * 4u * 3u / 4u) << "less than the three beeps were mixed";

    // 16-bit stereo frames. The beep peaks near half of full scale.
    std::vector<int> peaks(2, 0);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                      (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        int& peak = peaks[(i / 2) % 2];
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(peaks[1], 12000);  // the full-volume beep, on the right only
    EXPECT_NEAR(static_cast<double>(peaks[0]) / peaks[1], 0.5, 0.05);  // the left heard only the centred one
}

TEST(SdlAudioMixerFallback, WithoutADeviceItPlaysOnTheDummyDriver) {
    std::vector<std::string> infos, errors;
    // The log sink belongs to an engine.
    auto engine = std::make_unique<Platform::Engine>(Platform::EngineOptions{
        .assetsRoot = "no-assets", .logSink = [&](Log::Level level, std::string_view line) {
            (level == Log::Level::Info ? infos : errors).emplace_back(line);
        }});
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto mixer = SdlAudioMixer::OpenWithFallback();
    unsetenv("SDL_AUDIODRIVER");
    engine.reset();
    if (!mixer) {
        ASSERT_EQ(errors.size(), 1u);
        GTEST_SKIP() << errors[0];
    }
    EXPECT_EQ(mixer->driver(), "dummy");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_THAT(infos[0], ::testing::StartsWith("No sound device ("));
    EXPECT_THAT(infos[0], ::testing::HasSubstr("no-such-driver"));
}

}  // namespace
