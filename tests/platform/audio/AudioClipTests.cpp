/*
 * Checks how AudioClip gets its sound, from WAV files through the asset database and from raw
 * bytes through SetData. The file tests build their input byte by byte with the Riff, Chunk and
 * FormatBody helpers, write it into the fixture's asset folder and load it by path, so lookup,
 * parsing and error reporting run together. Good input must yield the right format, frame count
 * and length. Bad input must raise DataError from Load or std::invalid_argument from SetData,
 * without leaving a half-changed clip or a cached failure.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavBytes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;
using namespace AudioTest;
using ::testing::HasSubstr;

class AudioClipTest : public CoreTest::CoreFixture {
protected:
    AudioClip* Load(const std::string& path) { return engine().assets().Load<AudioClip>(path); }
};

TEST(AudioClipFiles, ShippedTestSoundsKnowTheirLengthFromTheHeader) {
    // Uses the asset folder named by the build instead of the fixture's, so the files on disk must
    // keep the properties in the table.
    AssetDatabase assets(WALKERS_ASSETS_DIR);
    struct Case {
        const char* path;
        SampleFormat format;
        int channels, frequency, samples;
        float length;
    };
    // samples counts frames, not single values, so stereo does not double it: 2205 frames at 22050
    // Hz last 0.1 s, and 11025 at 44100 Hz last 0.25 s.
    const Case cases[] = {
        {"sounds/test/beep-250ms.wav", SampleFormat::S16, 1, 44100, 11025, 0.25f},
        {"sounds/test/tick-100ms-stereo.wav", SampleFormat::U8, 2, 22050, 2205, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        AudioClip* clip = assets.Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->assetPath(), c.path);
        EXPECT_EQ(clip->sampleFormat(), c.format);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->samples(), c.samples);
        EXPECT_FLOAT_EQ(clip->length(), c.length);
    }
}

TEST_F(AudioClipTest, ReadsEveryEncodingItTakes) {
    // 3 frames of stereo in each encoding; extensible headers name the encoding in their sub-format.
    const std::string extensiblePcm = Le16(0xFFFE) + FormatBody(1, 2, 8000, 16).substr(2) + Le16(22) +
                                      Le16(16) + Le32(3) + Le16(1) + std::string(14, '\x11');
    // substr(2) cuts off the ordinary 2-byte encoding tag so that 0xFFFE can take its place. The
    // 22 that follows is the size of the extension: 2 bytes of valid bits, 4 of channel mask, 2 of
    // real encoding tag and 14 of filler.
    const std::string extensibleFloat = Le16(0xFFFE) + FormatBody(3, 2, 8000, 32).substr(2) + Le16(22) +
                                        Le16(32) + Le32(3) + Le16(3) + std::string(14, '\x11');
    struct Case {
        const char* name;
        std::string format;
        int bytesPerSample;
        SampleFormat expected;
    };
    const Case cases[] = {
        {"8-bit", FormatBody(1, 2, 8000, 8), 1, SampleFormat::U8},
        {"16-bit", FormatBody(1, 2, 8000, 16), 2, SampleFormat::S16},
        {"24-bit", FormatBody(1, 2, 8000, 24), 3, SampleFormat::S32},
        {"32-bit", FormatBody(1, 2, 8000, 32), 4, SampleFormat::S32},
        {"float", FormatBody(3, 2, 8000, 32), 4, SampleFormat::F32},
        {"extensible PCM", extensiblePcm, 2, SampleFormat::S16},
        {"extensible float", extensibleFloat, 4, SampleFormat::F32},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new path for each case, because the database hands out one clip per path and would
        // otherwise return the first case's clip again.
        const std::string path = "sounds/enc" + std::to_string(n++) + ".wav";
        // A chunk before the format and an odd-sized one before the data are skipped.
        WriteAsset(path,
                   Riff(Chunk("LIST", "abcd") + Chunk("fmt ", c.format) + Chunk("note", "odd") +
                        Chunk("data", std::string(static_cast<std::size_t>(6 * c.bytesPerSample), '\x01'))));
        AudioClip* clip = Load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleFormat(), c.expected);
        EXPECT_EQ(clip->channels(), 2);
        // Six values over two channels make 3 frames in every encoding. The 24-bit case has 18
        // data bytes at 6 bytes per frame; its widening to S32 must not change the count.
        EXPECT_EQ(clip->samples(), 3);
        EXPECT_FLOAT_EQ(clip->length(), 3.0f / 8000.0f);
    }
}

TEST_F(AudioClipTest, TwentyFourBitSamplesWidenWithTheirSign) {
    // -2 as 24-bit (fe ff ff) and 0x123456.
    WriteAsset("sounds/s24.wav", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 24)) +
                                      Chunk("data", std::string("\xfe\xff\xff\x56\x34\x12", 6))));
    AudioClip* clip = Load("sounds/s24.wav");
    ASSERT_NE(clip, nullptr);
    // Each 24-bit value lands in the upper three bytes of a little-endian 32-bit one, with a zero
    // byte below. So fe ff ff becomes 0xFFFFFE00, which is -2 times 256: the sign survives without
    // separate sign extension.
    const std::vector<std::uint8_t> expected{0x00, 0xfe, 0xff, 0xff, 0x00, 0x56, 0x34, 0x12};
    EXPECT_EQ(clip->data(), expected);
}

TEST_F(AudioClipTest, MalformedFilesAreDataErrorsNamingTheFile) {
    const std::string fmt16 = Chunk("fmt ", FormatBody(1, 1, 8000, 16));
    const std::string data4 = Chunk("data", std::string(4, '\0'));
    // Assembled without Chunk so that the size field can claim 1000 bytes while only 4 follow.
    std::string overlong = Riff(fmt16 + "data" + Le32(1000) + std::string(4, '\0'));
    // Byte 12 starts the frame size field, after the tag (2 bytes), channels (2), sample rate (4)
    // and byte rate (4).
    std::string badBlock = FormatBody(1, 2, 8000, 16);
    badBlock[12] = 3;  // frame size 3 for two 16-bit channels
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // The 64-bit float case carries 8 data bytes, one whole frame, so that the encoding is at
    // fault and not the length.
    const Case cases[] = {
        {"empty file", "", "no RIFF/WAVE header"},
        {"text", "{\"not\": \"a sound\"}", "no RIFF/WAVE header"},
        {"other RIFF", "RIFF" + Le32(4) + "AVI ", "no RIFF/WAVE header"},
        {"no format", Riff(data4), "the data chunk comes before the format chunk"},
        {"no chunks", Riff(""), "no format chunk"},
        {"no data", Riff(fmt16), "no data chunk"},
        {"data past the end", overlong, "'data' chunk (1000 bytes) runs past the end"},
        {"short format", Riff(Chunk("fmt ", std::string(10, '\0')) + data4), "format chunk is too short"},
        {"short extensible", Riff(Chunk("fmt ", Le16(0xFFFE) + FormatBody(1, 1, 8000, 16).substr(2)) + data4),
         "extensible format chunk is too short"},
        {"compressed", Riff(Chunk("fmt ", FormatBody(2, 1, 8000, 4)) + data4), "sample encoding 2"},
        {"12-bit", Riff(Chunk("fmt ", FormatBody(1, 1, 8000, 12)) + data4), "12-bit integer"},
        {"64-bit float",
         Riff(Chunk("fmt ", FormatBody(3, 1, 8000, 64)) + Chunk("data", std::string(8, '\0'))),
         "64-bit float"},
        {"no channels", Riff(Chunk("fmt ", FormatBody(1, 0, 8000, 16)) + data4), "0 channels"},
        {"nine channels", Riff(Chunk("fmt ", FormatBody(1, 9, 8000, 16)) + data4), "9 channels"},
        {"zero rate", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16)) + data4), "sample rate 0"},
        {"frame size", Riff(Chunk("fmt ", badBlock) + data4), "frame size 3"},
        {"partial frame", Riff(fmt16 + Chunk("data", std::string(5, '\0'))), "not a whole number of 2-byte"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "sounds/bad" + std::to_string(n++) + ".wav";
        WriteAsset(path, c.bytes);
        // Caught by hand instead of with EXPECT_THROW, since the file and problem held by the
        // exception are checked too.
        try {
            Load(path);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            // The error carries the full path on disk, not the asset path given to Load.
            EXPECT_EQ(e.file(), (_assets / path).string());
            EXPECT_THAT(e.problem(), HasSubstr(c.problem));
        }
        // Nothing half-read stays behind: the next load fails the same way.
        EXPECT_THROW(Load(path), DataError);
    }
}

TEST(AudioClipData, SetDataChecksTheFrames) {
    AudioClip clip;
    // A frame is 4 bytes times 2 channels, so 8 * 480 bytes make 480 frames, and 480 / 48000 is
    // 0.01 s.
    clip.SetData(SampleFormat::F32, 2, 48000, std::vector<std::uint8_t>(8 * 480));
    EXPECT_EQ(clip.samples(), 480);
    EXPECT_FLOAT_EQ(clip.length(), 0.01f);
    // 6 bytes are one and a half frames of 16-bit stereo.
    EXPECT_THROW(clip.SetData(SampleFormat::S16, 2, 48000, std::vector<std::uint8_t>(6)),
                 std::invalid_argument);
    // No bytes at all are passed here and below, so a partial frame cannot be the reason for the
    // refusal.
    EXPECT_THROW(clip.SetData(SampleFormat::S16, 0, 48000, {}), std::invalid_argument);
    EXPECT_THROW(clip.SetData(SampleFormat::S16, 1, 0, {}), std::invalid_argument);
    EXPECT_EQ(clip.samples(), 480);  // a refused change keeps the clip
}

}  // namespace
