// Aiming and shooting in a small level: three floating bottles in a row at z = 5, the main camera
// placed in front of the player to aim (its screen centre is what a shot hits), and the level's hub.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/ButelTargets.h"
#include "levels/GunGenerator.h"
#include "levels/PlayerController_fixture.h"
#include "levels/ShootedButel.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/audio/source.h"
#include "platform/camera/camera.h"
#include "run/GameManager.h"

using namespace plat;

namespace {

class ShooterTest : public LevelTest {
protected:
    void shooting_level(bool with_sound = true) {
        start_level([&] {
            hub = engine().create_object("GameManager")->add_component<GameManager>();
            hub->level = 9;
            hub->Canvas_Buttons = run.gameplay;
            cam = engine().create_object("Main");
            cam->add_component<Camera>()->is_main = true;
            cam->transform.local_position = {0, 1, 2};

            shooter = player_object->add_component<ThirdPersonShooterController>();
            auto* aim = engine().create_object("AimCam");
            aim->set_active(false);
            shooter->aimCamera = aim->add_component<VirtualCamera>();
            for (auto* field : {&shooter->shootingPoints, &shooter->GunInHand, &shooter->GunInPocket,
                                &shooter->ShootButton}) {
                *field = engine().create_object("Part", player_object);
            }
            if (with_sound) {
                auto* s = player_object->add_component<AudioSource>();
                s->play_on_start = false;
                auto clip = std::make_shared<ClipData>();
                clip->name = "shot";
                clip->samples.assign(441, 0.3f);
                s->clip = clip;
                shooter->shootSound = s;
            }
            bottles.clear();
            for (float x : {-3.0f, 0.0f, 3.0f}) {
                auto* b = engine().create_object("Bottle");
                b->tag = "Butel";
                b->transform.local_position = {x, 1, 5};
                b->add_component<BoxCollider>()->size = {0.4f, 0.8f, 0.4f};
                b->add_component<Rigidbody>()->use_gravity = false;
                b->add_component<Outline>();
                bottles.push_back(b->add_component<ShootedButel>());
            }
        });
    }
    // Points the screen centre at the bottle in column `x` (or, with `away`, at nothing).
    void aim_at(float x, bool away = false) {
        cam->set_position({x, 1, 2});
        cam->set_rotation(away ? euler_degrees(0, 90, 0) : quat(1, 0, 0, 0));
    }
    float shake() const { return shooter->aimCamera->noise_amplitude_gain; }
    void expect_aim_parts(bool aiming) {
        EXPECT_EQ(shooter->aimCamera->object().active_self(), aiming);
        EXPECT_EQ(shooter->GunInHand->active_self(), aiming);
        EXPECT_EQ(shooter->GunInPocket->active_self(), !aiming);
        EXPECT_EQ(shooter->ShootButton->active_self(), aiming);
        EXPECT_EQ(shooter->shootingPoints->active_self(), aiming);
        EXPECT_EQ(animator->get_layer_weight(1), aiming ? 1.0f : 0.0f);
    }

    GameManager* hub = nullptr;
    SceneObject* cam = nullptr;
    ThirdPersonShooterController* shooter = nullptr;
    std::vector<ShootedButel*> bottles;
};

TEST_F(ShooterTest, AimButtonSwitchesTheAimPartsFromTheNextFrame) {
    shooting_level();
    expect_aim_parts(false);
    shooter->switchPos();
    EXPECT_FALSE(shooter->GunInHand->active_self());
    step();
    expect_aim_parts(true);
    shooter->switchPos();
    step();
    expect_aim_parts(false);
}

TEST_F(ShooterTest, HidingLeavesAimAtOnceAndAHiddenPlayerCannotAim) {
    shooting_level();
    shooter->switchPos();
    step();
    player->ToHideAction();
    EXPECT_FALSE(shooter->shootingPos);
    step(10);  // not hidden yet: the aim button still works
    shooter->switchPos();
    EXPECT_TRUE(shooter->shootingPos);
    step(15);
    ASSERT_TRUE(player->isHiden);
    shooter->switchPos();
    EXPECT_TRUE(shooter->shootingPos);  // unchanged while hidden
    step(20);
    player->ToHideAction();  // coming out fires nothing
    EXPECT_TRUE(shooter->shootingPos);
    shooter->switchPos();
    EXPECT_FALSE(shooter->shootingPos);
}

TEST_F(ShooterTest, AimingTurnsTheCharacterLevelTowardTheAimPointOrTheOrigin) {
    shooting_level();
    aim_at(3);  // hits the right bottle's front face at (3, 1, 4.8)
    shooter->switchPos();
    step(40);
    vec3 want = glm::normalize(vec3(3, 0, 4.8f) - vec3(player_object->position().x, 0, player_object->position().z));
    EXPECT_NEAR(glm::distance(player_object->forward(), want), 0, 1e-3f);

    aim_at(0, true);  // nothing under the centre: the world origin, at the player's height
    player_object->set_position({10, kStart.y, 0});
    step(40);
    EXPECT_NEAR(glm::distance(player_object->forward(), vec3(-1, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(player_object->forward().y, 0, 1e-5f);
}

// The cross-hair's colour says what a shot at its centre would do to the bottle it covers.
struct CoverCase {
    const char* name;
    float x;           // the column aimed at
    bool away;         // aimed at nothing
    bool wall;         // a wall between the camera and the bottle
    float beside;      // the camera moved sideways by this much from the column
    ThirdPersonShooterController::Cover want;
};

class CrossHair : public ShooterTest, public testing::WithParamInterface<CoverCase> {};

TEST_P(CrossHair, ColourSaysWhetherTheShotReachesTheBottleItCovers) {
    const CoverCase& c = GetParam();
    shooting_level();
    SceneObject* ring = eng.create_object("Ring", eng.find("Canvas"));
    ring->add_component<RectWidget>()->size_delta = {40, 40};
    shooter->crossHair = ring->add_component<Image>();
    if (c.wall) {
        SceneObject* wall = eng.create_object("Wall");
        wall->transform.local_position = {c.x, 1, 3.5f};
        wall->add_component<BoxCollider>()->size = {2, 2, 0.2f};
    }
    aim_at(c.x, c.away);
    cam->set_position(cam->position() + vec3(c.beside, 0, 0));
    shooter->switchPos();
    step();
    EXPECT_EQ(shooter->covers, c.want);
    using Cover = ThirdPersonShooterController::Cover;
    EXPECT_EQ(shooter->crossHair->color, c.want == Cover::reach     ? shooter->reachColour
                                         : c.want == Cover::blocked ? shooter->blockedColour
                                                                    : shooter->idleColour);
    shooter->Shoot();
    EXPECT_EQ(ShootedButel::shooted, c.want == Cover::reach ? 1 : 0) << "the colour told the truth";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossHair,
    testing::Values(CoverCase{"OnTheBottle", 3, false, false, 0, ThirdPersonShooterController::Cover::reach},
                    CoverCase{"AWallInFront", 3, false, true, 0, ThirdPersonShooterController::Cover::blocked},
                    // The ring over its edge, the centre just past it.
                    CoverCase{"JustBeside", 0, false, false, 0.24f, ThirdPersonShooterController::Cover::blocked},
                    CoverCase{"ClearOfIt", 0, false, false, 0.8f, ThirdPersonShooterController::Cover::none},
                    CoverCase{"AtNothing", 0, true, false, 0, ThirdPersonShooterController::Cover::none}),
    [](const testing::TestParamInfo<CoverCase>& i) { return std::string(i.param.name); });

TEST_F(ShooterTest, ShotPushesTheBottleAwayFromThePlayerAndCountsItOnce) {
    shooting_level();
    aim_at(3);
    shooter->Shoot();
    EXPECT_EQ(ShootedButel::shooted, 1);
    EXPECT_EQ(bottles[2]->object().tag, "Untagged");
    EXPECT_FALSE(bottles[2]->outline->enabled());
    EXPECT_TRUE(bottles[0]->outline->enabled());
    step();
    vec3 v = bottles[2]->get_component<Rigidbody>()->velocity();
    vec3 away = glm::normalize(vec3(3, 1, 4.8f) - kStart);
    EXPECT_GT(glm::length(v), 5.0f);
    EXPECT_NEAR(glm::distance(glm::normalize(v), away), 0, 0.02f);

    aim_at(3);  // the same bottle again: no longer a "Butel"
    shooter->Shoot();
    EXPECT_EQ(ShootedButel::shooted, 1);
    EXPECT_EQ(audio->count("shot"), 2);
}

TEST_F(ShooterTest, LastBottleCompletesTheLevelAndAReplayNeedsThemAllAgain) {
    for (int run_no = 0; run_no < 2; ++run_no) {
        eng.set_time_scale(1);
        plat::log().clear();
        shooting_level();
        EXPECT_EQ(ShootedButel::shooted, 0) << run_no;
        for (float x : {-3.0f, 0.0f}) {
            aim_at(x);
            shooter->Shoot();
            step();
        }
        EXPECT_FALSE(logged("win")) << run_no;
        aim_at(3);
        shooter->Shoot();
        EXPECT_TRUE(logged("win")) << run_no;
        EXPECT_EQ(ShootedButel::shooted, 3);
        EXPECT_EQ(eng.time().scale, 0.0f);
        EXPECT_EQ(eng.store().get("Level"), 9);
    }
    build_level();  // a level without bottles starts from zero too
    EXPECT_EQ(ShootedButel::shooted, 0);
}

TEST_F(ShooterTest, EveryShotShakesTheAimCameraForAFifthOfASecondAndASilentMissStillShakes) {
    shooting_level(false);
    aim_at(0, true);
    shooter->Shoot();  // a miss with no sound: the shake still comes
    EXPECT_EQ(shake(), 1.0f);
    EXPECT_EQ(ShootedButel::shooted, 0);
    EXPECT_EQ(audio->count("shot"), 0);
    step(7);  // 0.11 s: a second shot
    shooter->Shoot();
    step(5);
    EXPECT_EQ(shake(), 1.0f);
    step(1);  // 0.203 s after the first shot: its stop ends the shake of both
    EXPECT_EQ(shake(), 0.0f);
    shooter->Shoot();
    eng.set_time_scale(0);
    step(30);
    EXPECT_EQ(shake(), 1.0f);  // frozen with the game
}

TEST_F(ShooterTest, GunComesWhenTheCollectionIsFinishedWhileTheGeneratorIsEnabled) {
    GunGenerator* gen = nullptr;
    SceneObject* pickup = nullptr;
    start_level([&] {
        pickup = engine().create_object("GunPickup");
        pickup->set_active(false);
        gen = engine().create_object("GunGenerator")->add_component<GunGenerator>();
        gen->Gun = pickup;
    });
    gen->set_enabled(false);
    ButelTargets::onButelsColectionFinished.fire();
    EXPECT_FALSE(pickup->active_self());
    gen->set_enabled(true);
    ButelTargets::onButelsColectionFinished.fire();
    EXPECT_TRUE(pickup->active_self());
    EXPECT_TRUE(logged("Gun !!"));
    build_level();  // the scene is gone and so is its listener
    EXPECT_TRUE(ButelTargets::onButelsColectionFinished.empty());
}

}  // namespace
