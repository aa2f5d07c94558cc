// The framing pulls the camera back only for a chasing guard within its zoom range, easing out: one
// further off is marked at the edge instead, however badly the near view shows him.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "levels/CameraFraming.h"
#include "levels/Enemy.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"

using namespace plat;

namespace {

class FramingRange : public EngineTest {
protected:
    void SetUp() override {
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            main_camera_object();
            SceneObject* p = eng.create_object("Player");
            tpc = p->add_component<ThirdPersonController>();
            tpc->camera_distance = 9;
            // A pursuer who stands still (his script off) still counts as the one coming.
            SceneObject* g = eng.create_object("Pursuer");
            auto* follower = g->add_component<Enemy2>();
            follower->CanFollow = true;
            follower->set_enabled(false);
            guard = g;
            SceneObject* canvas = make_canvas("Canvas");
            SceneObject* area = eng.create_object("PlayArea", canvas);
            RectWidget* rect = add_rect(area, {0, 0}, {0, 0}, {0, 0});
            rect->stretch();
            framing = area->add_component<CameraFraming>();
            framing->follow = tpc;
            framing->playArea = rect;
        });
        step();
    }
    ThirdPersonController* tpc = nullptr;
    SceneObject* guard = nullptr;
    CameraFraming* framing = nullptr;
};

TEST_F(FramingRange, OnlyAGuardWithinRangeIsFramedByPullingBack) {
    // Behind the player's back, where the camera at rest never shows him.
    for (float distance : {framing->zoomRange + 4, framing->zoomRange - 4}) {
        SCOPED_TRACE("the guard " + std::to_string(distance) + " units away");
        tpc->camera_distance = framing->nearDistance;
        guard->set_position(tpc->object().position() - tpc->object().forward() * distance);
        // A few seconds: the camera eases back, gathering speed and never leaping.
        constexpr float dt = 1.0f / 64;
        float last = tpc->camera_distance, rate = 0;
        for (int i = 0; i < 256; ++i) {
            step();
            const float now = (tpc->camera_distance - last) / dt;
            ASSERT_LE(std::abs(now), framing->zoomSpeed + 1e-3f) << "frame " << i;
            ASSERT_LE(std::abs(now - rate), framing->zoomEase * dt + 1e-3f) << "a jolt at frame " << i;
            last = tpc->camera_distance, rate = now;
        }
        ASSERT_EQ(framing->chaser.get(), guard);
        if (distance > framing->zoomRange)
            EXPECT_FLOAT_EQ(tpc->camera_distance, framing->nearDistance) << "pulled back for a guard out of range";
        else
            EXPECT_GT(tpc->camera_distance, framing->nearDistance + 1) << "not pulled back for a guard in range";
    }
}

// Far up a steep view no distance shows him clear of the top: the camera rises as well, easing,
// and the view neither turns nor tilts.
TEST_F(FramingRange, AGuardFarUpASteepViewIsFramedByRising) {
    tpc->camera_pitch = 60;
    const float yaw = tpc->camera_yaw, rest = tpc->camera_height;
    guard->set_position(tpc->object().position() + tpc->object().forward() * 13.0f);
    ASSERT_FALSE(framing->SeenFrom(framing->farDistance, rest, guard->position() + vec3(0, 0.8f, 0)))
        << "the case needs a guard that pulling back alone cannot show";
    constexpr float dt = 1.0f / 64;
    float last = tpc->camera_height;
    for (int i = 0; i < 64 * 8; ++i) {
        step();
        ASSERT_LE(std::abs(tpc->camera_height - last), framing->zoomSpeed * dt + 1e-4f) << "a leap at frame " << i;
        last = tpc->camera_height;
    }
    EXPECT_GT(tpc->camera_height, rest + 0.5f);
    EXPECT_EQ(tpc->camera_yaw, yaw);
    EXPECT_EQ(tpc->camera_pitch, 60);
    EXPECT_TRUE(framing->SeenFrom(tpc->camera_distance, tpc->camera_height, guard->position() + vec3(0, 0.8f, 0)));
    EXPECT_TRUE(framing->SeenFrom(tpc->camera_distance, tpc->camera_height, tpc->object().position()))
        << "the player left the view";
}

}  // namespace
