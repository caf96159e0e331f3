/*
 * Drives audio sources through the engine frame by frame and checks which voices sound, for how
 * long, and with what gain and pan. The fixture writes short WAV files of known length and loads
 * them as clips; tests then play them on freshly made objects and count frames until they fall
 * silent. Results are read from two places that have to agree: the playing count of the mixer and
 * the audio system's list of voices. Starting and stopping a voice shows at once, while a moved
 * source, a changed volume or another listener is read only after a further tick.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/NullAudioMixer.h"
#include "platform/audio/WavBytes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "platform/loop/Time.h"
#include "platform/scene/CoreFixture.h"

namespace {

using namespace Platform;
using ::testing::HasSubstr;

// Clip lengths are whole multiples of this step: 0.25 s is 25 frames and 0.1 s is 10. The tests
// look a frame before and a frame after the end (24 and 26), never on it, so rounding in the
// summed time cannot tip a result.
constexpr float kFrame = 0.01f;

/// Plays its source on creation and removes its object in the first frame the source is silent, as the
/// game's sound objects do.
class GoneWhenSilent : public Component {
public:
    PLATFORM_TYPE(GoneWhenSilent)
protected:
    // The source is used without a null check, so it must be on the object, with its clip and loop
    // set, before this component is added.
    void Awake() override { GetComponent<AudioSource>()->Play(); }
    void Update() override {
        // Asks the source rather than counting time, so a looping sound keeps its object until
        // something else destroys it.
        if (!GetComponent<AudioSource>()->isPlaying()) Destroy(&gameObject());
    }
};

// Holds two loaded clips and the helpers the tests share. The base fixture is set up first,
// because writing and loading assets go through it and its engine. The clips are owned by the
// asset database; the raw pointers here only refer to them.
class AudioSourceTest : public CoreTest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // Mono at 8000 samples a second, so the length is the sample count over 8000: 2000 give
        // 0.25 s and 800 give 0.1 s.
        WriteAsset("sounds/quarter.wav", AudioTest::Pcm16Wav(1, 8000, 2000));  // 0.25 s
        WriteAsset("sounds/tenth.wav", AudioTest::Pcm16Wav(1, 8000, 800));     // 0.1 s
        quarter = engine().assets().Load<AudioClip>("sounds/quarter.wav");
        tenth = engine().assets().Load<AudioClip>("sounds/tenth.wav");
    }
    void RegisterTypes(TypeRegistry& types) override {
        RegisterAudioTypes(types);
        types.Register<GoneWhenSilent>();
    }

    AudioSystem& audio() { return engine().System<AudioSystem>(); }
    // Looked up anew on each call, so it also finds a mixer put in later by SetMixer. The cast to
    // a reference throws std::bad_cast if the mixer is of another kind.
    NullAudioMixer& mixer() { return dynamic_cast<NullAudioMixer&>(audio().mixer()); }

    /// A source on a new object; it does not play on awake unless asked.
    AudioSource& NewSource(const glm::vec3& position = {}, AudioClip* clip = nullptr, float blend = 0.0f,
                           Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Source", parent);
        go->transform().SetPosition(position);
        // The component is added before it has a clip, so playing on awake finds nothing to play.
        // Its playOnAwake stays at the default, which matters once a test disables and enables the
        // source again.
        auto* source = go->AddComponent<AudioSource>();
        source->clip = clip;
        source->spatialBlend = blend;
        return *source;
    }
    AudioListener& NewListener(const glm::vec3& position = {}, const glm::vec3& euler = {}) {
        GameObject* go = GameObject::Create("Ears");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        return *go->AddComponent<AudioListener>();
    }
    /// The mix of the only voice of `source`.
    VoiceMix MixOf(const AudioSource& source) {
        // Starting values no real mix has, so a source without a voice also fails the caller's
        // comparison instead of passing by chance.
        VoiceMix found{-1.0f, -9.0f};
        int count = 0;
        for (const auto& v : audio().PlayingVoices()) {
            // Matched by address. A source with a clip and a one-shot sounding has two voices,
            // which fails the count below, so callers must make sure only one is left.
            if (v.source.Get() != &source) continue;
            found = v.mix;
            ++count;
        }
        EXPECT_EQ(count, 1);
        return found;
    }

    AudioClip* quarter = nullptr;
    AudioClip* tenth = nullptr;
};

TEST_F(AudioSourceTest, TemplatesNameClipsByPathUnderTheAssets) {
    WriteAsset("sounds/click.wav", AudioTest::Pcm16Wav(1, 8000, 800));
    Template& tpl = WriteTemplate("templates/Speaker.json", R"({
        "name": "Speaker",
        "components": [{"type": "AudioSource", "clip": "sounds/click.wav", "volume": 0.5, "loop": true,
                        "spatialBlend": 1, "minDistance": 2, "maxDistance": 40, "playOnAwake": false}]
    })");
    AudioSource* source = Instantiate<AudioSource>(tpl);
    // Asserted, not just expected, because the lines below dereference the source and then its
    // clip.
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip.Get(),
              engine().assets().Load<AudioClip>("sounds/click.wav"));  // one clip per path
    EXPECT_FLOAT_EQ(source->clip->length(), 0.1f);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(source->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 40.0f);
    EXPECT_FALSE(source->playOnAwake);
}

TEST_F(AudioSourceTest, AMissingOrBrokenClipInATemplateNamesTheTemplate) {
    // Four bytes only: the file exists, so it gets past the lookup and fails while being read as a
    // sound.
    WriteAsset("sounds/broken.wav", "RIFF");
    WriteAsset("templates/Missing.json",
               R"({"name": "S", "components": [{"type": "AudioSource", "clip": "sounds/none.wav"}]})");
    WriteAsset("templates/Broken.json",
               R"({"name": "S", "components": [{"type": "AudioSource", "clip": "sounds/broken.wav"}]})");
    try {
        Instantiate(*engine().assets().Load<Template>("templates/Missing.json"));
        ADD_FAILURE() << "instantiated";
    } catch (const DataError& e) {
        // A path that leads nowhere is the template's error, so the template's file is reported
        // along with the path it asked for.
        EXPECT_THAT(e.file(), HasSubstr("Missing.json"));
        EXPECT_THAT(e.problem(), HasSubstr("no asset at 'sounds/none.wav'"));
    }
    try {
        Instantiate(*engine().assets().Load<Template>("templates/Broken.json"));
        ADD_FAILURE() << "instantiated";
    } catch (const DataError& e) {
        // Here the error points to the sound file itself. The match is case-sensitive, so
        // Broken.json would not satisfy it.
        EXPECT_THAT(e.file(), HasSubstr("broken.wav"));
    }
}

TEST_F(AudioSourceTest, PlaysForItsClipsLengthOfGameTime) {
    AudioSource& source = NewSource({}, quarter);
    Tick(1, kFrame);
    source.Play();
    Tick(24, kFrame);
    EXPECT_TRUE(source.isPlaying()) << Time::GameTime();
    Tick(2, kFrame);
    EXPECT_FALSE(source.isPlaying()) << Time::GameTime();
}

TEST_F(AudioSourceTest, KeepsTimeUnscaledAsADevicePlaysOnInSlowMotion) {
    AudioSource& source = NewSource({}, quarter);
    source.Play();
    // At a quarter speed the 26 frames below hold only 0.065 s of game time. A source counting
    // scaled time would need 100 frames to end, so the last check would fail.
    Time::SetTimeScale(0.25f);
    Tick(24, kFrame);
    EXPECT_TRUE(source.isPlaying());
    Tick(2, kFrame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped) {
    AudioSource& source = NewSource({}, tenth);
    source.loop = true;
    source.Play();
    // One second, ten times the clip's length.
    Tick(100, kFrame);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndOneShotsOverlapIt) {
    AudioSource& source = NewSource({}, quarter);
    source.Play();
    Tick(20, kFrame);
    source.Play();  // restarts: still one voice, now ending 0.25 s from here
    EXPECT_EQ(mixer().PlayingCount(), 1);
    source.PlayOneShot(tenth);
    source.PlayOneShot(tenth, 0.5f);
    EXPECT_EQ(mixer().PlayingCount(), 3);
    // 11 frames are 0.11 s, past the one-shots' 0.1 s. They are also 31 frames from the first
    // Play, which would have ended at 25, so the voice left proves the restart.
    Tick(11, kFrame);
    EXPECT_EQ(mixer().PlayingCount(), 1);  // both one-shots over
    // 24 frames since the restart, then 26 after the next tick: the one-shots have not moved the
    // clip's own end.
    Tick(13, kFrame);
    EXPECT_TRUE(source.isPlaying());
    Tick(2, kFrame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, IsPlayingWhileOnlyAOneShotSounds) {
    AudioSource& source = NewSource();
    source.PlayOneShot(tenth);
    // A null clip is ignored: it neither throws nor cuts off the one-shot already sounding.
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(source.isPlaying());
    Tick(11, kFrame);
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(quarter);
    source.Stop();  // one-shots too
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeFromATemplate) {
    WriteAsset("templates/Hum.json", R"({"name": "Hum", "components": [
        {"type": "AudioSource", "clip": "sounds/quarter.wav", "loop": true}]})");
    WriteAsset("templates/Quiet.json", R"({"name": "Quiet", "components": [
        {"type": "AudioSource", "clip": "sounds/quarter.wav", "playOnAwake": false}]})");
    WriteAsset("templates/Asleep.json", R"({"name": "Asleep", "active": false, "components": [
        {"type": "AudioSource", "clip": "sounds/quarter.wav"}]})");
    // Hum leaves playOnAwake out and still plays, so the default is on; Quiet has to turn it off.
    // Asleep has the default too, but its object starts inactive, so nothing plays until it is
    // activated.
    AudioSource* hum = Instantiate<AudioSource>(*engine().assets().Load<Template>("templates/Hum.json"));
    AudioSource* quiet = Instantiate<AudioSource>(*engine().assets().Load<Template>("templates/Quiet.json"));
    AudioSource* asleep =
        Instantiate<AudioSource>(*engine().assets().Load<Template>("templates/Asleep.json"));
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FALSE(asleep->isPlaying());
    asleep->Play();  // an inactive source stays silent
    EXPECT_FALSE(asleep->isPlaying());
    asleep->gameObject().SetActive(true);
    EXPECT_TRUE(asleep->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwakeAgain) {
    AudioSource& source = NewSource({}, quarter);
    source.loop = true;
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(mixer().PlayingCount(), 0);
    source.SetEnabled(true);
    EXPECT_TRUE(source.isPlaying());
    // With the flag off, the object going inactive still stops the loop, but coming back does not
    // start it again.
    source.playOnAwake = false;
    source.gameObject().SetActive(false);
    source.gameObject().SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourcesStop) {
    GameObject* level = GameObject::Create("Level");
    AudioSource& child = NewSource({}, quarter, 0.0f, &level->transform());
    child.loop = true;
    child.Play();
    AudioSource& component = NewSource({}, quarter);
    component.loop = true;
    component.Play();
    EXPECT_EQ(mixer().PlayingCount(), 2);

    // The child source goes with its parent, but only when the frame closes; DestroyImmediate
    // below silences its source without a tick.
    Destroy(level);
    EXPECT_EQ(mixer().PlayingCount(), 2);  // until the end of the frame
    Tick(1, kFrame);
    EXPECT_EQ(mixer().PlayingCount(), 1);
    DestroyImmediate(&component);
    EXPECT_EQ(mixer().PlayingCount(), 0);
    EXPECT_TRUE(audio().PlayingVoices().empty());
}

TEST_F(AudioSourceTest, UnloadingEverythingStopsEverything) {
    AudioSource& source = NewSource({}, quarter);
    source.loop = true;
    source.Play();
    engine().Shutdown();
    // The mixer is reached through the engine after the shutdown, so the audio system must still
    // answer then.
    EXPECT_EQ(mixer().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SoundObjectsLeaveWhenTheirSoundEnds) {
    auto play = [&](AudioClip* clip, bool loop, Transform* parent) {
        GameObject* go = GameObject::Create("Sfx_click", parent);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = loop;
        // Added last, since its Awake plays at once: the clip and loop flag must already be set.
        go->AddComponent<GoneWhenSilent>();
        // A Ref turns false once its object is destroyed, which is how the checks below see an
        // object leave; a raw pointer would dangle.
        return Ref<GameObject>(go);
    };
    GameObject* parent = GameObject::Create("SfxParent");
    const Ref<GameObject> first = play(quarter, false, &parent->transform());
    Tick(10, kFrame);
    // Starts 10 frames after the first, so the ends lie apart: the first is over at frame 25, this
    // one at 35. The checks fall at frames 24, 26 and 36.
    const Ref<GameObject> second = play(quarter, false, &parent->transform());
    const Ref<GameObject> looped = play(tenth, true, &parent->transform());
    EXPECT_EQ(mixer().PlayingCount(), 3);  // the two clicks sound together

    Tick(14, kFrame);  // 0.24 s after the first
    EXPECT_TRUE(first);
    Tick(2, kFrame);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    Tick(10, kFrame);
    EXPECT_FALSE(second);
    Tick(200, kFrame);
    EXPECT_TRUE(looped);
    Destroy(parent);
    Tick(1, kFrame);
    EXPECT_FALSE(looped);
    EXPECT_EQ(mixer().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, PositionalSourcesFollowTheListenerEveryFrame) {
    NewListener();  // at the origin, facing +z
    AudioSource& positional = NewSource({4, 0, 0}, quarter, 1.0f);
    AudioSource& flat = NewSource({40, 0, 0}, quarter, 0.0f);
    positional.loop = flat.loop = true;
    flat.volume = 0.8f;
    positional.Play();
    flat.Play();

    // Mixed from the start, so a far sound never starts loud.
    EXPECT_FLOAT_EQ(MixOf(positional).gain, 0.25f);
    // Facing +z, the listener has +x on its right, so the pan is fully right. The gain is one over
    // the distance: 1/4 at 4 units, 1/2 at 2.
    EXPECT_FLOAT_EQ(MixOf(positional).pan, 1.0f);
    EXPECT_FLOAT_EQ(MixOf(flat).gain, 0.8f);
    EXPECT_FLOAT_EQ(MixOf(flat).pan, 0.0f);

    positional.transform().SetPosition({0, 0, -2});
    flat.transform().SetPosition({-3, 0, 0});
    Tick(1, kFrame);
    EXPECT_FLOAT_EQ(MixOf(positional).gain, 0.5f);
    // Straight behind is neither left nor right. The pan comes from computed directions, so a tiny
    // rounding error is allowed.
    EXPECT_NEAR(MixOf(positional).pan, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(MixOf(flat).gain, 0.8f);  // the same loudness wherever it is
    EXPECT_FLOAT_EQ(MixOf(flat).pan, 0.0f);

    positional.spatialBlend = 0.5f;
    positional.volume = 0.5f;
    Tick(1, kFrame);
    // Half blend lies midway between the flat gain 1 and the positional 0.5, which is 0.75; the
    // volume of 0.5 then scales it to 0.375.
    EXPECT_FLOAT_EQ(MixOf(positional).gain, 0.5f * 0.75f);
}

TEST_F(AudioSourceTest, TheFirstActiveListenerHears) {
    AudioListener& left = NewListener({10, 0, 0});                // the source lies on its left
    AudioListener& turned = NewListener({0, 0, 0}, {0, 180, 0});  // facing -z: the source on its left too
    AudioSource& source = NewSource({2, 0, 0}, quarter, 1.0f);
    source.loop = true;
    source.Play();
    EXPECT_EQ(audio().listener(), &left);
    // From x = 10 to x = 2 is 8 units. Only the listener made first counts; the nearer one, 2
    // units away, would give 0.5.
    EXPECT_FLOAT_EQ(MixOf(source).gain, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(MixOf(source).pan, -1.0f);

    left.gameObject().SetActive(false);
    Tick(1, kFrame);
    EXPECT_EQ(audio().listener(), &turned);
    EXPECT_FLOAT_EQ(MixOf(source).gain, 0.5f);
    EXPECT_FLOAT_EQ(MixOf(source).pan, -1.0f);

    // Only the facing changes, so the same source moves from the left ear to the right.
    turned.transform().SetEulerAngles({0, 0, 0});
    Tick(1, kFrame);
    EXPECT_FLOAT_EQ(MixOf(source).pan, 1.0f);

    DestroyImmediate(&turned.gameObject());
    Tick(1, kFrame);
    EXPECT_EQ(audio().listener(), nullptr);
    EXPECT_FLOAT_EQ(MixOf(source).gain, 1.0f);  // no ears: heard flat
    EXPECT_FLOAT_EQ(MixOf(source).pan, 0.0f);
}

TEST_F(AudioSourceTest, MasterVolumeAndMute) {
    AudioSource& source = NewSource({}, quarter);
    source.volume = 0.8f;
    source.Play();
    // Music: the mute is the effects' switch, not its own.
    AudioSource& music = NewSource({}, quarter);
    music.bypassMute = true;
    music.volume = 0.5f;
    music.Play();
    audio().SetMasterVolume(0.5f);
    Tick(1, kFrame);
    // Volume times master volume: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(MixOf(source).gain, 0.4f);
    audio().SetMuted(true);
    Tick(1, kFrame);
    EXPECT_FLOAT_EQ(MixOf(source).gain, 0.0f);
    EXPECT_FLOAT_EQ(MixOf(music).gain, 0.25f) << "the master volume still holds for it";
    EXPECT_FLOAT_EQ(audio().masterVolume(), 0.5f);
    // With the two ticks above this makes 24 frames since Play, still short of the clip's 25.
    Tick(22, kFrame);  // a muted sound still keeps time
    EXPECT_TRUE(source.isPlaying());
    Tick(2, kFrame);
    EXPECT_FALSE(source.isPlaying());

    audio().SetMuted(false);
    // Out of range on purpose: the master volume is held at 1.
    audio().SetMasterVolume(7.0f);
    EXPECT_FLOAT_EQ(audio().masterVolume(), 1.0f);
    source.PlayOneShot(quarter, 3.0f);  // loud one-shots stop at full scale
    // The source's first voice has ended by now, so the one-shot is the only one MixOf finds. Its
    // mix is already unmuted and at the new master volume without a tick.
    EXPECT_FLOAT_EQ(MixOf(source).gain, 1.0f);
}

TEST_F(AudioSourceTest, SoundsBeyondTheChannelsAreDropped) {
    AudioSource& source = NewSource({}, quarter);
    for (int i = 0; i < AudioMixer::kChannels + 5; ++i) source.PlayOneShot(quarter);
    EXPECT_EQ(mixer().PlayingCount(), AudioMixer::kChannels);
    EXPECT_EQ(static_cast<int>(audio().PlayingVoices().size()), AudioMixer::kChannels);
    // One clip length frees all the channels. The five sounds too many were not queued, or the
    // source would still be playing here.
    Tick(26, kFrame);
    EXPECT_FALSE(source.isPlaying());
    source.PlayOneShot(quarter);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ANewMixerStartsSilent) {
    AudioSource& source = NewSource({}, quarter);
    source.loop = true;
    source.Play();
    // The looping voice belonged to the old mixer and is not carried over, so the source has to be
    // played again.
    audio().SetMixer(std::make_unique<NullAudioMixer>());
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(audio().PlayingVoices().empty());
    source.Play();
    EXPECT_EQ(mixer().PlayingCount(), 1);
}

}  // namespace
