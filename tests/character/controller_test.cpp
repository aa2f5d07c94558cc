// The third-person controller: box speed, camera-relative moves, the capsule's floors, falls and
// walls, jumps, landings, the animator and the follow camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/recording_audio.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/colliders.h"

using namespace plat;

namespace {

constexpr float kStandY = 0.9f + 0.005f;  // capsule centre on a floor at y = 0 (height 1.8, skin)
constexpr double kDt = 1.0 / 64.0;

class Controller : public EngineTest {
protected:
    // A 40 x 40 floor with its top at y = 0, a main camera, and the character at `start`.
    void build(vec3 start = {0, kStandY, 0}, float floor_half = 20) {
        scene([&] {
            if (before) before();
            SceneObject* floor = eng.create_object("Floor");
            floor->set_position({0, -0.5f, 0});
            floor->add_component<BoxCollider>()->size = {2 * floor_half, 1, 2 * floor_half};
            SceneObject* cam = main_camera_object();
            camera = cam->get_component<Camera>();
            player = eng.create_object("Player");
            player->set_position(start);
            capsule = player->add_component<CharacterController>();
            capsule->radius = 0.35f;
            capsule->height = 1.8f;
            in = player->add_component<CharacterInput>();
            anim = player->add_component<Animator>();
            tpc = player->add_component<ThirdPersonController>();
            if (extra) extra();
        });
    }
    vec3 pos() const { return player->position(); }
    // Runs `seconds` with the move input held, as a stick writes it each frame.
    void hold(vec2 move, double seconds) {
        int n = int(std::lround(seconds / kDt));
        for (int i = 0; i < n; ++i) {
            in->set_move(move);
            step(1, kDt);
        }
    }
    std::function<void()> before, extra;  // more scene data around the fixture's
    SceneObject* player = nullptr;
    CharacterController* capsule = nullptr;
    CharacterInput* in = nullptr;
    Animator* anim = nullptr;
    ThirdPersonController* tpc = nullptr;
    Camera* camera = nullptr;
};

TEST_F(Controller, TheBoxCapsTheTargetSpeedAtOneWhetherWalkingOrSprinting) {
    struct Case {
        vec2 move;
        bool in_box;
        float speed;
    } cases[] = {
        {{0, 1}, false, 2.0f},       // walk
        {{0, 1}, true, 1.0f},
        {{0.8f, 0.7f}, false, 5.0f},  // a push past 1 sprints
        {{0.8f, 0.7f}, true, 1.0f},
        {{0, 2}, true, 1.0f},         // a replaced value: sprint, still 1 in the box
        {{0, 0.5f}, false, 1.0f},     // half a push, half the walk
        {{0, 0.5f}, true, 0.5f},
    };
    for (const Case& c : cases) {
        build();
        tpc->walk_speed = 2;
        tpc->sprint_speed = 5;
        tpc->inBox = c.in_box;
        step();
        hold(c.move, 1.0);  // well past the acceleration
        vec3 before = pos();
        hold(c.move, 0.5);
        float travelled = glm::length(vec2(pos().x - before.x, pos().z - before.z));
        EXPECT_NEAR(travelled / 0.5f, c.speed, 1e-3f) << c.move.x << "," << c.move.y << " box " << c.in_box;
        EXPECT_NEAR(anim->get_float("Speed"), c.speed, 1e-3f);
        EXPECT_NEAR(pos().y, kStandY, 1e-3f) << "the box changes nothing else";
    }
}

TEST_F(Controller, LeavingTheBoxRestoresTheSpeedThroughTheAcceleration) {
    build();
    tpc->inBox = true;
    hold({0, 1}, 1.0);
    tpc->inBox = false;
    hold({0, 1}, kDt);
    EXPECT_NEAR(tpc->speed(), 1.0f + tpc->acceleration * float(kDt), 1e-4f);
    hold({0, 1}, 1.0);
    EXPECT_FLOAT_EQ(tpc->speed(), tpc->walk_speed);
}

TEST_F(Controller, MovesRelativeToTheMainCamerasYawAndTurnsToFaceTheMotion) {
    struct Case {
        float camera_yaw;
        vec2 move;
        vec3 direction;
    } cases[] = {
        {0, {0, 1}, {0, 0, 1}},
        {0, {1, 0}, {1, 0, 0}},
        {90, {0, 1}, {1, 0, 0}},
        {90, {-1, 0}, {0, 0, 1}},
        {180, {0, 1}, {0, 0, -1}},
        {-45, {0, 1}, {-0.70710677f, 0, 0.70710677f}},
    };
    for (const Case& c : cases) {
        build();
        tpc->follow = false;  // the camera stays where the case puts it
        // Pitched down as a follow camera is: only the yaw counts.
        camera->object().set_rotation(euler_degrees(0, c.camera_yaw, 0) * euler_degrees(20, 0, 0));
        step();
        hold(c.move, 1.0);
        vec3 before = pos();
        hold(c.move, 0.25);
        vec3 d = glm::normalize(pos() - before);
        EXPECT_NEAR(d.x, c.direction.x, 1e-3f) << "camera yaw " << c.camera_yaw;
        EXPECT_NEAR(d.y, 0, 1e-3f);
        EXPECT_NEAR(d.z, c.direction.z, 1e-3f) << "camera yaw " << c.camera_yaw;
        vec3 f = player->forward();
        EXPECT_NEAR(f.x, c.direction.x, 1e-3f);
        EXPECT_NEAR(f.z, c.direction.z, 1e-3f);
        EXPECT_NEAR(f.y, 0, 1e-5f) << "the character stays upright";
    }
}

TEST_F(Controller, TurnsAtItsTurnSpeedNotAtOnce) {
    build();
    tpc->follow = false;
    tpc->turn_speed = 360;
    hold({0, 1}, 0.25);
    hold({0, -1}, 0.25);  // half a turn at 360 degrees/s: 90 degrees so far
    vec3 f = player->forward();
    EXPECT_NEAR(std::fabs(f.x), 1, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
}

TEST_F(Controller, StandsOnTheFloor) {
    build();
    step(128, kDt);
    EXPECT_NEAR(pos().y, kStandY, 1e-3f);
    EXPECT_TRUE(tpc->grounded());
    EXPECT_TRUE(anim->get_bool("Grounded"));
    EXPECT_EQ(glm::length(tpc->velocity()), 0.0f);
}

TEST_F(Controller, FallsUnderGravityAndLandsOnceWithItsClip) {
    extra = [&] {
        auto clip = std::make_shared<ClipData>();
        clip->name = "Land";
        clip->samples.assign(100, 0.0f);
        tpc->landing_clip = clip;
    };
    build({0, 5, 0});
    step(12, kDt);  // past the fall timeout
    EXPECT_FALSE(tpc->grounded());
    EXPECT_TRUE(anim->get_bool("FreeFall"));
    // v = g t while falling (clamped nowhere near here).
    EXPECT_NEAR(tpc->vertical_speed(), -15.0f * 12 * float(kDt), 1e-3f);
    EXPECT_LT(pos().y, 5.0f);
    step(128, kDt);
    EXPECT_NEAR(pos().y, kStandY, 1e-3f);
    EXPECT_TRUE(tpc->grounded());
    auto& audio = dynamic_cast<RecordingAudio&>(eng.audio());
    EXPECT_EQ(audio.count("Land"), 1);
    ASSERT_FALSE(audio.played.empty());
    EXPECT_TRUE(audio.played.back().params.positional);
    EXPECT_NEAR(audio.played.back().params.position.y, kStandY, 1e-3f);
}

TEST_F(Controller, WalksOffAnEdgeAndFalls) {
    build({0, kStandY, 0}, 1.0f);
    tpc->follow = false;
    hold({1, 0}, 1.0);
    EXPECT_FALSE(tpc->grounded());
    hold({1, 0}, 1.0);
    EXPECT_LT(pos().y, -2.0f);
    EXPECT_GT(pos().x, 1.0f);
}

TEST_F(Controller, SlidesAlongAWallInsteadOfStopping) {
    // A wall whose face is the plane z = 2.
    extra = [&] {
        SceneObject* wall = eng.create_object("Wall");
        wall->set_position({0, 1, 2.5f});
        wall->add_component<BoxCollider>()->size = {20, 2, 1};
    };
    build();
    tpc->follow = false;
    hold({0.70710677f, 0.70710677f}, 3.0);
    EXPECT_NEAR(pos().z, 2.0f - 0.35f - 0.005f, 0.01f) << "held off the wall by its radius";
    EXPECT_GT(pos().x, 2.0f) << "slid along it";
    EXPECT_NEAR(pos().y, kStandY, 1e-3f);
}

TEST_F(Controller, AJumpRisesToItsHeightOncePerPress) {
    build();
    step();
    in->jump = true;
    float peak = 0;
    for (int i = 0; i < 128; ++i) {
        step(1, kDt);
        peak = std::max(peak, pos().y - kStandY);
    }
    EXPECT_NEAR(peak, tpc->jump_height, 0.1f);
    EXPECT_FALSE(in->jump) << "the request was used";
    EXPECT_TRUE(tpc->grounded());
    step(64, kDt);
    EXPECT_NEAR(pos().y, kStandY, 1e-3f) << "no second jump without a press";
}

TEST_F(Controller, AFrozenGameHoldsTheCharacterAndItsCamera) {
    build({0, 3, 0});
    step();
    eng.set_time_scale(0);
    step();
    vec3 p = pos(), c = camera->object().position();
    in->look = {30, 30};
    hold({0, 1}, 1.0);
    EXPECT_EQ(pos(), p);
    EXPECT_EQ(camera->object().position(), c);
}

TEST_F(Controller, TheFollowCameraOrbitsWithLookAndStaysBehindTheCharacter) {
    build();
    tpc->camera_distance = 4;
    tpc->camera_height = 1.5f;
    tpc->look_sensitivity = 0.5f;
    tpc->camera_pitch = 0;
    struct Case {
        vec2 look;  // applied for one frame
        float yaw, pitch;
    } cases[] = {
        {{0, 0}, 0, 0},
        {{180, 0}, 90, 0},
        {{0, 40}, 90, 20},
        {{-360, -60}, -90, -10},
        {{0, 1000}, -90, 70},    // clamped looking down
        {{0, -1000}, -90, -30},  // and up
    };
    for (const Case& c : cases) {
        in->look = c.look;
        step(1, kDt);
        in->look = {0, 0};
        EXPECT_NEAR(std::remainder(tpc->camera_yaw - c.yaw, 360.0f), 0, 1e-3f);
        EXPECT_NEAR(tpc->camera_pitch, c.pitch, 1e-3f);
        // The camera looks at the orbit centre from `distance` away.
        vec3 pivot = pos() + vec3(0, 1.5f, 0);
        vec3 cam = camera->object().position();
        EXPECT_NEAR(glm::length(pivot - cam), 4, 1e-3f);
        vec3 to_pivot = glm::normalize(pivot - cam);
        vec3 f = camera->object().forward();
        EXPECT_NEAR(glm::dot(f, to_pivot), 1, 1e-4f);
        EXPECT_NEAR(f.x, std::sin(glm::radians(c.yaw)) * std::cos(glm::radians(c.pitch)), 1e-3f);
        EXPECT_NEAR(f.y, -std::sin(glm::radians(c.pitch)), 1e-3f) << "positive pitch looks down";
    }
}

TEST_F(Controller, AWallBehindPullsTheCameraInButTheCharactersOwnCapsuleDoesNot) {
    // A wall whose face is the plane z = -2, behind a character looking along +z.
    extra = [&] {
        SceneObject* wall = eng.create_object("Wall");
        wall->set_position({0, 2, -2.5f});
        wall->add_component<BoxCollider>()->size = {20, 4, 1};
    };
    build();
    tpc->camera_pitch = 0;
    step();
    EXPECT_NEAR(camera->object().position().z, -2.0f + tpc->camera_clearance, 1e-3f);
    tpc->camera_collision = false;
    step();
    EXPECT_NEAR(camera->object().position().z, -tpc->camera_distance, 1e-3f);
    // Turned away from the wall the camera has its whole distance.
    tpc->camera_collision = true;
    tpc->camera_yaw = 180;
    step();
    EXPECT_NEAR(camera->object().position().z, tpc->camera_distance, 1e-3f);
    // Looking up steeply the line to the camera goes down through the character's own head to
    // the floor: only the floor counts.
    tpc->pitch_min = -90;
    tpc->camera_pitch = -85;
    step();
    vec3 pivot = pos() + vec3(0, tpc->camera_height, 0);
    float to_floor = pivot.y / std::sin(glm::radians(85.0f));
    EXPECT_NEAR(glm::distance(camera->object().position(), pivot), to_floor - tpc->camera_clearance, 1e-3f);
}

TEST_F(Controller, ForwardFollowsTheCameraAfterItTurnsAndTheCameraFollowsAfterTheMove) {
    build();
    step();
    in->look = {90, 0};  // sensitivity 1: a quarter turn right
    step();
    in->look = {0, 0};
    hold({0, 1}, 1.0);
    vec3 before = pos();
    hold({0, 1}, 0.25);
    vec3 d = glm::normalize(pos() - before);
    EXPECT_NEAR(d.x, 1, 1e-3f);
    // Placed after this frame's move, not the last one's.
    vec3 behind = pos() + vec3(0, tpc->camera_height, 0) - camera->object().forward() * tpc->camera_distance;
    EXPECT_NEAR(glm::length(camera->object().position() - behind), 0, 1e-4f);
}

TEST_F(Controller, ThePlayersInputStateIsFoundOnItsObjectFirst) {
    // Made before the player's, so a scene-wide lookup would pick it.
    before = [&] { eng.create_object("Early")->add_component<CharacterInput>(); };
    build();
    step();
    EXPECT_EQ(tpc->input.get(), in);
}

TEST_F(Controller, WithoutACapsuleItReportsOnceAndStandsStill) {
    build();
    eng.destroy(capsule);
    step();
    vec3 p = pos();
    hold({0, 1}, 0.5);
    EXPECT_EQ(pos(), p);
    EXPECT_EQ(log().count("no CharacterController"), 1);
}

}  // namespace
