#include <gtest/gtest.h>

#include "pet_rig.h"

using namespace plat;

namespace {

class VoiceTest : public PetRig {
protected:
    bool talking() const { return anim->get_bool("Talking"); }
    bool listening() const { return anim->get_bool("Listening"); }
    // Searches from the newest play back, so a clip played twice gives its latest parameters; null
    // means it was never played.
    const RecordingAudio::Played* last_played(const std::string& clip) {
        for (auto it = audio().played.rbegin(); it != audio().played.rend(); ++it)
            if (it->clip == clip) return &*it;
        return nullptr;
    }
};

TEST_F(VoiceTest, TwoPressesTwoSecondsApartPlayTheRecordingAndTalkForThreeQuarters) {
    build();
    voice->pitch = 1.5f;  // the pet's voice is the source's setting
    const vec4 icon = pm->recordIcon->color;
    pm->Record();
    EXPECT_TRUE(pm->isRecording);
    EXPECT_TRUE(listening());
    EXPECT_EQ(pm->recordText->text, "Recording\xE2\x80\xA6");
    EXPECT_FALSE(pm->playAgainButton->active_self());
    EXPECT_EQ(pm->recordIcon->color, vec4(1, 0, 0, 1));
    EXPECT_TRUE(audio().capturing());
    step(128);  // 2 s
    pm->Record();
    EXPECT_FALSE(pm->isRecording);
    EXPECT_FALSE(audio().capturing());
    EXPECT_FALSE(listening());
    EXPECT_TRUE(talking());
    EXPECT_EQ(pm->recordText->text, "Record");  // a tap records anew
    EXPECT_TRUE(pm->playAgainButton->active_self());
    EXPECT_EQ(pm->recordIcon->color, icon);
    EXPECT_EQ(pm->_elapsed, 0.0f);
    ASSERT_TRUE(voice->clip);
    EXPECT_EQ(voice->clip->sample_rate, 44100);
    EXPECT_NEAR(voice->clip->seconds(), 2.0f, 1.0f / 64);
    const auto* played = last_played("microphone");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->params.pitch, 1.5f);
    step(95);
    EXPECT_TRUE(talking());
    step();  // 96 frames = 1.5 s
    EXPECT_FALSE(talking());
}

TEST_F(VoiceTest, TheRecordingStopsInTheFrameThatReachesTheLimitAndTalksForThatOvershoot) {
    build({PetRig::foodHome.x + PetRig::square, 1});
    pm->Record();
    step(2, 0.375);
    EXPECT_TRUE(pm->isRecording);
    step(1, 0.375);  // 1.125 s recorded
    EXPECT_FALSE(pm->isRecording);
    EXPECT_TRUE(talking());
    step(2, 0.375);  // 0.75 of 1.125 = 0.84375 s
    // A talk of 0.75 s or less would have ended by now, so the whole 1.125 s was counted.
    EXPECT_TRUE(talking());
    step(1, 0.375);
    EXPECT_FALSE(talking());
}

TEST_F(VoiceTest, FrozenTimeRecordsUntilTheSecondPressAndHoldsTheTalking) {
    build({PetRig::foodHome.x + PetRig::square, 1});
    pm->Record();
    step(1, 0.5);
    eng.set_time_scale(0);
    step(200, 0.5);
    EXPECT_TRUE(pm->isRecording);
    EXPECT_EQ(pm->_elapsed, 0.5f);
    pm->Record();
    step(100, 0.5);
    EXPECT_TRUE(talking());
    eng.set_time_scale(1);
    // The recording was 0.5 s, so the talk lasts 0.375 s; the 100 frozen frames used none of it
    // and this one uses it all.
    step(1, 0.5);
    EXPECT_FALSE(talking());
}

TEST_F(VoiceTest, ANewRecordingDuringPlaybackReplacesTheClipAndTheOldTalkStillEnds) {
    build();
    pm->Record();
    step(64);
    pm->Record();  // talks for 0.75 s
    ASSERT_TRUE(talking());
    step(16);
    pm->Record();  // a new recording at once
    EXPECT_TRUE(pm->isRecording);
    step(32);  // the first talk's time is up
    EXPECT_FALSE(talking());
    pm->Record();
    ASSERT_TRUE(voice->clip);
    // The second recording ran only for the 32 frames since its press, so nothing of the first
    // second is left in the clip.
    EXPECT_NEAR(voice->clip->seconds(), 0.5f, 1.0f / 64);
    EXPECT_EQ(audio().count("microphone"), 2);
}

TEST_F(VoiceTest, PlayAgainReplaysTheLastRecordingWithItsTalk) {
    build();
    pm->Record();
    step(64);
    pm->Record();
    step(64);  // the first playback's talk is over
    ASSERT_FALSE(talking());
    pm->PlayAgain();
    EXPECT_TRUE(talking());
    EXPECT_EQ(audio().count("microphone"), 2);
    step(47);
    EXPECT_TRUE(talking());
    step(2);  // 0.75 of the 1 s clip
    EXPECT_FALSE(talking());
    pm->Record();  // recording again: nothing to replay meanwhile
    EXPECT_FALSE(pm->playAgainButton->active_self());
    pm->PlayAgain();
    EXPECT_FALSE(talking());
    EXPECT_EQ(audio().count("microphone"), 2);
}

// No microphone at all, or one a browser refuses after the recording began: the button says so
// and the pet neither listens nor mouths a silent playback.
class NoMicrophoneTest : public VoiceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoMicrophoneTest, RecordSaysSoAndNothingPretends) {
    const bool refusedLater = GetParam();
    build();
    const vec4 icon = pm->recordIcon->color;
    if (refusedLater) audio().microphone_refused_later = true;
    else audio().microphone_present = false;
    pm->Record();
    if (refusedLater) {
        EXPECT_TRUE(pm->isRecording);  // still waiting for the answer
        step();
        step();
    }
    EXPECT_FALSE(pm->isRecording);
    EXPECT_EQ(pm->recordText->text, "No microphone");
    EXPECT_NE(pm->recordIcon->color, vec4(1, 0, 0, 1));
    EXPECT_NE(pm->recordIcon->color, icon);  // greyed
    EXPECT_FALSE(listening());
    step(400);  // past the recording's length: no playback comes
    EXPECT_FALSE(talking());
    EXPECT_EQ(audio().count("microphone"), 0);
    EXPECT_FALSE(pm->playAgainButton->active_self());
    audio().microphone_present = true;  // plugged in, or allowed: the next tap records
    audio().microphone_refused_later = false;
    pm->Record();
    EXPECT_TRUE(pm->isRecording);
    EXPECT_TRUE(listening());
}
INSTANTIATE_TEST_SUITE_P(Absent, NoMicrophoneTest, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "RefusedAfterTheStart" : "NoDevice"; });

}  // namespace
