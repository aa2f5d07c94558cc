// Aim mode in the real gun levels, on a 640 x 360 dp phone at two pixels a dp: Q aims and F fires
// from the keyboard, the view starts level with the horizon, one thumb-length drag brings a bottle
// 20° off centre under the cross-hair, and the cross-hair says when the shot would hit it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level_play.h"
#include "levels/Gun.h"
#include "levels/ShootedButel.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"

using namespace plat;

namespace {

constexpr float kDensity = 2;
constexpr float kThumbDp = 290;  // about 5 cm on such a phone

class Aim : public LevelPlay<int> {
protected:
    void SetUp() override {
        eng.input().set_pixel_density(kDensity);
        open(1280, 720);
        start_level(GetParam());
        shooter = eng.find("Player")->get_component<ThirdPersonShooterController>();
        view = eng.find("Player")->get_component<ThirdPersonController>();
        ASSERT_TRUE(shooter && view);
        eng.find("GunPickup")->get_component<Gun>()->OnInteracting();  // Use at the gun
        ASSERT_TRUE(run("frames 2"));
        ASSERT_TRUE(shown("Canvas/Gameplay/Aim"));
    }
    void key(Key k) {
        eng.input().set_key(k, true);
        run("frames 1");
        eng.input().set_key(k, false);
        run("frames 1");
    }
    // Turns the view until the screen centre is on `at` (the aim camera moves with the view).
    void look_at(vec3 at) {
        for (int i = 0; i < 8; ++i) {
            vec3 d = glm::normalize(at - main_camera()->object().position());
            view->camera_yaw = glm::degrees(std::atan2(d.x, d.z));
            view->camera_pitch = glm::degrees(std::asin(-d.y));
            run("frames 1");
        }
    }
    ThirdPersonShooterController* shooter = nullptr;
    ThirdPersonController* view = nullptr;
};

TEST_P(Aim, KeysAimLevelAndAThumbDragBringsABottleUnderTheCrossHair) {
    const float play_pitch = view->camera_pitch;
    key(Key::q);
    ASSERT_TRUE(shooter->shootingPos) << "Q aims";
    ASSERT_TRUE(run("frames 30"));
    const vec3 f = main_camera()->object().forward();
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), 0, 1.0f) << "aim starts level with the horizon";

    // The nearest bottle in the open, centred: the cross-hair says the shot reaches it.
    SceneObject* bottle = nullptr;
    for (int n = 1; !bottle && eng.find("Bottle" + std::to_string(n)); ++n) {
        SceneObject* b = eng.find("Bottle" + std::to_string(n));
        look_at(b->position());
        if (shooter->covers == ThirdPersonShooterController::Cover::reach) bottle = b;
    }
    ASSERT_TRUE(bottle) << "some bottle is in the open from the start";
    EXPECT_EQ(shooter->crossHair->color, shooter->reachColour);

    // 20° to the side of it, then one drag of a thumb's length: the bottle is under the ring.
    const float centred = view->camera_yaw;
    view->camera_yaw -= 20;
    ASSERT_TRUE(run("frames 2"));
    EXPECT_EQ(shooter->covers, ThirdPersonShooterController::Cover::none);
    EXPECT_EQ(shooter->crossHair->color, shooter->idleColour);
    ASSERT_TRUE(run("drag Canvas/Gameplay/TouchArea " + std::to_string(kThumbDp * kDensity) + " 0"));
    EXPECT_NE(shooter->covers, ThirdPersonShooterController::Cover::none)
        << "the drag turned " << view->camera_yaw - centred + 20 << "° for a bottle 20° off";

    look_at(bottle->position());
    const int before = ShootedButel::shooted;
    key(Key::f);
    EXPECT_EQ(ShootedButel::shooted, before + 1) << "F fires at what the cross-hair covers";

    key(Key::q);
    EXPECT_FALSE(shooter->shootingPos) << "Q again leaves aim mode";
    EXPECT_FLOAT_EQ(view->camera_pitch, play_pitch) << "the play view gets its pitch back";
}

INSTANTIATE_TEST_SUITE_P(GunLevels, Aim, testing::Values(4, 9, 14),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
