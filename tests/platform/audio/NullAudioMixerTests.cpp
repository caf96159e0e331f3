/*
 * Tests NullAudioMixer by itself: it produces no sound and works out from a clock set by hand
 * whether a voice is still playing. Each test starts voices, moves the clock with SetClock and
 * asks again, so nothing waits in real time. Voices are handles that must stop working once their
 * sound is over, even when their channel is in use again.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioMixer.h"

namespace {

using namespace Platform;

// 16-bit mono at 8 kHz, so lengths are exact.
void MakeClip(AudioClip& clip, double seconds) {
    // Frames times 2 bytes, which keeps the data to whole frames as SetData demands: 0.25 s is
    // 2000 frames, or 4000 bytes.
    clip.SetData(SampleFormat::S16, 1, 8000,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(seconds * 8000) * 2));
}

class NullAudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeClip(quarter, 0.25);
        MakeClip(tenth, 0.1);
        // Starts away from zero, so an end time that ignored the clock at Play would show up.
        mixer.SetClock(10.0);
    }
    AudioClip quarter, tenth;
    NullAudioMixer mixer;
};

TEST_F(NullAudioMixerTest, PlaysForExactlyTheClipsLength) {
    const AudioVoice voice = mixer.Play(quarter, false, {});
    ASSERT_TRUE(voice);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetClock(10.24);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetClock(10.26);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(NullAudioMixerTest, LoopsUntilStopped) {
    const AudioVoice voice = mixer.Play(quarter, true, {});
    mixer.SetClock(1000.0);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST_F(NullAudioMixerTest, OverlappingVoicesEndOnTheirOwnTime) {
    const AudioVoice first = mixer.Play(quarter, false, {});
    // The ends are now 10.25 for the first voice, 10.35 for the second and 10.2 for the short one.
    mixer.SetClock(10.1);
    const AudioVoice second = mixer.Play(quarter, false, {});
    const AudioVoice shortOne = mixer.Play(tenth, false, {});
    EXPECT_NE(first, second);
    EXPECT_EQ(mixer.PlayingCount(), 3);
    mixer.SetClock(10.26);
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_FALSE(mixer.IsPlaying(shortOne));
    mixer.SetClock(10.36);
    EXPECT_FALSE(mixer.IsPlaying(second));
}

TEST_F(NullAudioMixerTest, AStaleVoiceNeverTouchesTheChannelsNextSound) {
    const AudioVoice old = mixer.Play(tenth, false, {});
    // The old voice ended at 10.1, which frees its channel without a Stop.
    mixer.SetClock(10.2);
    const AudioVoice next = mixer.Play(quarter, false, {0.5f, 0.0f});
    ASSERT_EQ(next.channel, old.channel);  // the freed channel is reused
    // The channel number is the same in both voices, so the mixer has to tell them apart by
    // something more than the channel.
    mixer.Stop(old);
    mixer.SetMix(old, {0.1f, 1.0f});
    EXPECT_FALSE(mixer.IsPlaying(old));
    EXPECT_TRUE(mixer.IsPlaying(next));
    EXPECT_FLOAT_EQ(mixer.MixOf(next)->gain, 0.5f);
    EXPECT_FALSE(mixer.MixOf(old));
}

TEST_F(NullAudioMixerTest, DropsSoundsWhenEveryChannelIsBusy) {
    std::vector<AudioVoice> voices;
    for (int i = 0; i < AudioMixer::kChannels; ++i) voices.push_back(mixer.Play(quarter, true, {}));
    for (const AudioVoice& v : voices) ASSERT_TRUE(v);
    EXPECT_FALSE(mixer.Play(tenth, false, {}));
    // Any one voice would do; index 7 needs kChannels to be at least 8.
    mixer.Stop(voices[7]);
    EXPECT_TRUE(mixer.Play(tenth, false, {}));
    mixer.StopAll();
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST_F(NullAudioMixerTest, AnEmptyClipGivesNoVoice) {
    // A clip without data has no length, so even a looping Play is refused.
    AudioClip empty;
    EXPECT_FALSE(mixer.Play(empty, true, {}));
    EXPECT_FALSE(mixer.IsPlaying(AudioVoice{}));
}

}  // namespace
