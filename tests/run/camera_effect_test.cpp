/*
 * Runs the fade component through engine frames and checks the opacity it writes into the fourth
 * component of its image's colour. `fade()` builds the scene and sets life and direction before
 * the first frame; the tests then step and read `alpha()`. Steps of a sixteenth have exact float
 * values, which is why many checks use plain equality. Sequences started by hand come after the
 * opening fade has ended, so two fades do not write the same opacity.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/ui/ui.h"
#include "run/CameraEffect.h"

using namespace plat;

namespace {

constexpr double dt = 0.25;  // with effectLife 4 each step is exactly 1/16

class FadeTest : public EngineTest {
protected:
    void fade(float life, bool intro) {
        scene([&] {
            auto* o = engine().create_object("Fade");
            img = o->add_component<Image>();
            img->color = {0.2f, 0.3f, 0.4f, 1.0f};
            effect = o->add_component<CameraEffect>();
            effect->effectLife = life;
            effect->isIntro = intro;
        });
    }
    float alpha() const { return img->color.w; }

    Image* img = nullptr;
    CameraEffect* effect = nullptr;
};

TEST_F(FadeTest, SceneOpensCoveredAndFadesOutLinearlyOnce) {
    fade(4, false);
    step(1, dt);  // a step when started and one at the end of the frame
    EXPECT_EQ(alpha(), 1.0f - 2.0f / 16);
    // The first frame left 14/16; six more steps give 8/16, and the eight after that reach 0.
    step(6, dt);
    EXPECT_EQ(alpha(), 0.5f);
    step(8, dt);
    EXPECT_EQ(alpha(), 0.0f);
    step(20, dt);
    EXPECT_EQ(alpha(), 0.0f);
    EXPECT_EQ(img->color, vec4(0.2f, 0.3f, 0.4f, 0.0f));  // only the opacity changes
}

TEST_F(FadeTest, DefaultsUncoverTheSceneInFiveSeconds) {
    fade(5, false);
    // 160 frames of 1/64 s are 2.5 s, half the life. The tolerance covers the extra step at the
    // start, 1/320, and rounding.
    step(160, 1.0 / 64);
    EXPECT_NEAR(alpha(), 0.5f, 0.01f);
    step(160, 1.0 / 64);
    EXPECT_LE(alpha(), 0.0f);
    EXPECT_GT(alpha(), -0.01f);
}

TEST_F(FadeTest, IntroFadesInOverItsLifeAndStaysShown) {
    fade(4, true);
    step(8, dt);
    EXPECT_EQ(alpha(), 0.5f);
    step(8, dt);
    EXPECT_EQ(alpha(), 1.0f);
    step(30, dt);
    EXPECT_EQ(alpha(), 17.0f / 16);  // one step past the bound, then no more
}

TEST_F(FadeTest, PingPongRisesThenFallsAndAFadeOutPastZeroStepsOnce) {
    fade(4, false);
    step(16, dt);
    ASSERT_EQ(alpha(), 0.0f);
    effect->start_sequence(effect->pingPong(1));
    // Starting a sequence takes its first step at once, so 15 frames complete the 16 steps up to
    // 1.
    step(15, dt);
    EXPECT_EQ(alpha(), 1.0f);
    step(8, dt);
    EXPECT_EQ(alpha(), 0.5f);
    step(8, dt);
    EXPECT_EQ(alpha(), 0.0f);
    step(10, dt);
    EXPECT_EQ(alpha(), 0.0f);

    effect->start_sequence(effect->feedout(1));
    step(10, dt);
    EXPECT_EQ(alpha(), -1.0f / 16);

    effect->start_sequence(effect->feedIn(1, true));
    step(20, dt);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_EQ(eng.active_scene().name, "Test");  // feedIn loads nothing
}

TEST_F(FadeTest, FadesHoldWhileTheGameIsFrozen) {
    fade(4, false);
    step(3, dt);
    float held = alpha();
    eng.set_time_scale(0);
    step(30, dt);
    EXPECT_EQ(alpha(), held);
    eng.set_time_scale(1);
    // Frozen frames are not made up for: the first running frame takes a single step.
    step(1, dt);
    EXPECT_EQ(alpha(), held - 1.0f / 16);
}

TEST_F(FadeTest, NewestIsTheInstanceAndBadDataIsReported) {
    fade(4, false);
    CameraEffect* first = effect;
    CameraEffect* second = nullptr;
    eng.build([&] {
        // This object has no image and a zero life, so both reports are due.
        second = engine().create_object("Bare")->add_component<CameraEffect>();
        second->effectLife = 0;
    });
    EXPECT_EQ(CameraEffect::instance.get(), second);
    EXPECT_NE(first, second);
    step(2, dt);
    EXPECT_TRUE(logged("[CameraEffect] Bare: no image to fade"));
    EXPECT_TRUE(logged("[CameraEffect] Bare: effectLife must be above 0"));
    EXPECT_LE(second->Opacity(), 0.0f);  // finished at once, no division by zero
}

}  // namespace
