#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include "../engine_fixture.h"
#include "platform/audio/baker.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/source.h"

namespace plat {
namespace {

// A clip made later by the shared baker (the one the mixer hurries and finishes).
AudioClip later_clip(const std::string& name, AudioCategory category = AudioCategory::sound) {
    ClipRecipe r;
    r.name = name;
    r.category = category;
    r.frames = 4410;  // 0.1 s
    r.then([](std::vector<float>& s) { s[0] = 0.5f; });
    return ClipBaker::shared().later(std::move(r));
}

AudioClip made_clip(const std::string& name, AudioCategory category, float seconds = 10) {
    auto c = std::make_shared<ClipData>();
    c->name = name;
    c->category = category;
    c->samples.assign(size_t(seconds * 44100), 0.1f);
    return c;
}

class MixerTest : public EngineTest {
protected:
    RecordingAudio& audio() { return static_cast<RecordingAudio&>(eng.audio()); }
    AudioSource* source(const AudioClip& clip) {
        AudioSource* s = nullptr;
        scene([&] {
            s = eng.create_object("Speaker")->add_component<AudioSource>();
            s->clip = clip;
            s->play_on_start = false;
        });
        return s;
    }
};

// Desktop and web: a play asked for before the clip is made waits, and starts in the first frame that
// finds the clip ready; not before, not later, and only once.
TEST_F(MixerTest, APlayBeforeTheClipIsReadyStartsInTheFirstFrameAfterItIsMade) {
    eng.mixer().set_wait_for_clips(true);
    AudioClip clip = later_clip("mixer.waits");
    AudioSource* s = source(clip);
    step();
    s->play();
    EXPECT_TRUE(s->is_playing()) << "waiting counts as playing, so nothing starts it twice";
    step(3);
    EXPECT_EQ(audio().count("mixer.waits"), 0);
    ClipBaker::shared().finish(clip);  // as the worker or a slice would
    const double made_at = eng.time().real_clock;
    step();
    ASSERT_EQ(audio().count("mixer.waits"), 1);
    EXPECT_GT(audio().played.back().at, made_at - 1e-9);
    EXPECT_LT(audio().played.back().at, made_at + 1.0 / 64 + 1e-9);
    step(3);
    EXPECT_EQ(audio().count("mixer.waits"), 1);
}

TEST_F(MixerTest, AWaitingPlayStoppedBeforeItsClipIsReadyNeverStarts) {
    eng.mixer().set_wait_for_clips(true);
    AudioClip clip = later_clip("mixer.stopped");
    AudioSource* s = source(clip);
    step();
    s->play();
    s->stop();
    EXPECT_FALSE(s->is_playing());
    play_clip_at_point(clip, {1, 2, 3});  // a one-shot without a source waits too
    ClipBaker::shared().finish(clip);
    step();
    ASSERT_EQ(audio().count("mixer.stopped"), 1);
    EXPECT_TRUE(audio().played.back().params.positional);
    EXPECT_EQ(eng.mixer().voices(), 1u);
    step(10);  // 0.16 s: the 0.1 s clip is over and forgotten
    EXPECT_EQ(eng.mixer().voices(), 0u);
}

// Headless runs make a clip the moment it is first played, so every run hears the same at the same time.
TEST_F(MixerTest, WithoutWaitingAClipIsMadeAndStartedAtItsFirstPlay) {
    AudioClip clip = later_clip("mixer.now");
    AudioSource* s = source(clip);
    step();
    s->play();
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(audio().count("mixer.now"), 1);
}

TEST_F(MixerTest, MusicAndSoundsMuteEachOnTheirOwn) {
    AudioSource* music = source(made_clip("mixer.tune", AudioCategory::music));
    music->volume = 0.5f;
    AudioSource* sound = nullptr;
    eng.build([&] {
        sound = eng.create_object("Sfx")->add_component<AudioSource>();
        sound->clip = made_clip("mixer.sfx", AudioCategory::sound);
        sound->play_on_start = false;
    });
    step();
    music->play();
    sound->play();
    EXPECT_EQ(audio().played.front().category, AudioCategory::music);
    EXPECT_EQ(audio().played.back().category, AudioCategory::sound);

    eng.mixer().set_muted(AudioCategory::music, true);
    EXPECT_TRUE(eng.mixer().muted(AudioCategory::music));
    EXPECT_FALSE(eng.mixer().muted(AudioCategory::sound));
    ASSERT_TRUE(audio().playing("mixer.tune"));
    EXPECT_EQ(audio().playing("mixer.tune")->volume, 0.0f) << "a muted tune plays on, silent";
    EXPECT_EQ(audio().playing("mixer.sfx")->volume, 1.0f);
    music->pitch = 1.2f;
    music->apply();  // a change to a muted voice keeps it muted
    EXPECT_EQ(audio().playing("mixer.tune")->volume, 0.0f);
    EXPECT_EQ(audio().playing("mixer.tune")->pitch, 1.2f);
    sound->play();  // started while music is muted: sounds are heard
    EXPECT_EQ(audio().played.back().params.volume, 1.0f);

    eng.mixer().set_muted(AudioCategory::music, false);
    eng.mixer().set_muted(AudioCategory::sound, true);
    EXPECT_EQ(audio().playing("mixer.tune")->volume, 0.5f);
    EXPECT_EQ(audio().playing("mixer.sfx")->volume, 0.0f);
    music->play();  // a restart keeps the source's own volume
    EXPECT_EQ(audio().played.back().params.volume, 0.5f);
}

}  // namespace
}  // namespace plat
