// The follow camera through the real level scenes: it turns only when the player turns it, so a
// held stick or key walks one way across the level, chase or no chase, with the player in the clear
// part of the screen all the while; and play opens with him on screen, clear of the controls and
// of the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "level_play.h"
#include "levels/CameraFraming.h"
#include "levels/Enemy.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

float yaw_of(vec3 f) { return glm::degrees(std::atan2(f.x, f.z)); }

float angle_between(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// ---- Play opens on the player

// The level, on a 16:9 window or a phone held sideways (notch at one side, home bar below, three
// pixels a dp), where the controls stand closest to the middle.
class PlayOpens : public LevelPlay<std::tuple<int, bool>> {};

TEST_P(PlayOpens, OnThePlayerInTheClear) {
    if (std::get<1>(GetParam())) {
        eng.input().set_pixel_density(3);
        eng.input().set_safe_area({141, 141, 63, 0});
        open(2532, 1170);
    } else {
        open(1280, 720);
    }
    load_level(std::get<0>(GetParam()));
    // The first frame the stick shows, after the tour's Skip: the moment a player can act.
    for (int i = 0; i < 400 && !shown("Canvas/Gameplay/Stick"); ++i) {
        if (!close_ad() && shown("Canvas/Intro/Text/Skip")) run("press Canvas/Intro/Text/Skip");
        run("frames 1");
    }
    ASSERT_TRUE(shown("Canvas/Gameplay/Stick"));
    auto* framing = eng.find("Canvas/Gameplay/PlayArea")->get_component<CameraFraming>();
    Camera* cam = main_camera();
    SceneObject* player = eng.find("Player");
    ASSERT_TRUE(framing && cam && player);
    const Rect area = framing->playArea->screen_rect();
    // His feet, middle and head: all of him.
    for (float up : {-0.7f, 0.0f, 0.8f}) {
        const vec3 at = player->position() + vec3(0, up, 0);
        const vec3 s = cam->world_to_screen_point(at);
        SCOPED_TRACE("at " + std::to_string(up) + " above his centre, pixel (" + std::to_string(s.x) + ", " +
                     std::to_string(s.y) + ")");
        ASSERT_GT(s.z, 0) << "behind the camera";
        EXPECT_TRUE(area.contains({s.x, s.y})) << "outside the play area";
        for (const auto& c : framing->controls)
            if (c->object().active_in_hierarchy()) {
                EXPECT_FALSE(c->screen_rect().contains({s.x, s.y})) << "under " << c->object().name;
            }
        const vec3 from = cam->object().position();
        const float len = glm::length(at - from);
        auto hit = physics().raycast(from, (at - from) / len, len);
        EXPECT_FALSE(hit) << "behind " << hit->collider->object().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayOpens, testing::Combine(testing::Range(1, 16), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) +
                                    (std::get<1>(i.param) ? "_Phone" : "_Window");
                         });

// ---- A held stick or key keeps its meaning

// The level, and W A S D (true) or a finger on the stick (false).
class HeldMove : public LevelPlay<std::tuple<int, bool>> {
protected:
    int level() const { return std::get<0>(GetParam()); }
    bool keys() const { return std::get<1>(GetParam()); }
};

// Toward the nearest guard, so that he comes and the framing frames the chase (pulling back where he
// would not be seen) while the hand stays put; toward the goal in a level without guards.
TEST_P(HeldMove, WalksOneWorldDirectionThroughTheChase) {
    open(1280, 720);
    start_level(level());
    SceneObject* player = eng.find("Player");
    auto* tpc = player->get_component<ThirdPersonController>();
    auto* framing = eng.find("Canvas/Gameplay/PlayArea")->get_component<CameraFraming>();
    ASSERT_TRUE(tpc && framing);
    float nearest = std::numeric_limits<float>::infinity();
    vec3 toward{0, 0, 0};
    auto consider = [&](const SceneObject& guard) {
        if (float d = glm::distance(guard.position(), player->position()); d < nearest)
            nearest = d, toward = guard.position();
    };
    for (Enemy* e : eng.find_all<Enemy>()) consider(e->object());
    for (Enemy2* e : eng.find_all<Enemy2>()) consider(e->object());
    // Guards come for the first controller's player; with the second one they stand at their posts.
    bool comes = false;
    for (Enemy* e : eng.find_all<Enemy>()) comes = comes || e->player;
    if (!std::isfinite(nearest)) {
        ASSERT_TRUE(run("frames 1"));
        ASSERT_TRUE(framing->goal);
        toward = framing->goal->position();
    }

    const float camera_yaw = tpc->movement_yaw();
    const float tilt = main_camera()->object().forward().y;
    float held = yaw_of(toward - player->position()) - camera_yaw;  // of the hand, from straight up the screen
    if (keys()) {
        // Keys give eighths of a turn: the one nearest the guard.
        held = std::round(held / 45.0f) * 45.0f;
        const vec2 v{std::round(std::sin(glm::radians(held))), std::round(std::cos(glm::radians(held)))};
        eng.input().set_key(Key::d, v.x > 0);
        eng.input().set_key(Key::a, v.x < 0);
        eng.input().set_key(Key::w, v.y > 0);
        eng.input().set_key(Key::s, v.y < 0);
    } else {
        ASSERT_TRUE(run("stick " + std::to_string(std::sin(glm::radians(held))) + " " +
                        std::to_string(std::cos(glm::radians(held)))));
    }
    const float world = held + camera_yaw;

    float furthest = tpc->camera_distance;
    bool chased = false, reached = false;
    double walked = 0;
    for (int frame = 1; frame <= 600 && shown("Canvas/Gameplay/Stick"); ++frame) {
        ASSERT_TRUE(run("frames 1"));
        SCOPED_TRACE("t=" + std::to_string(frame / 60.0) + " s");
        ASSERT_LT(angle_between(tpc->movement_yaw(), camera_yaw), 0.01f) << "the ground the stick means turned";
        ASSERT_LT(angle_between(yaw_of(main_camera()->object().forward()), camera_yaw), 0.01f)
            << "the view turned";
        ASSERT_NEAR(main_camera()->object().forward().y, tilt, 1e-4f) << "the view tilted";
        // (The frame a guard catches him closes the play area: nothing to check then.)
        if (shown("Canvas/Gameplay/Stick")) {
            EXPECT_TRUE(framing->Seen(player->position())) << "he went out of the play area or under a control";
        }
        if (frame > 30) {
            ASSERT_LT(angle_between(yaw_of(player->forward()), world), 0.5f) << "he turned off his way";
        }
        walked += glm::length(vec2(tpc->velocity().x, tpc->velocity().z)) / 60.0;
        furthest = std::max(furthest, tpc->camera_distance);
        chased = chased || framing->chaser;
        for (Enemy* e : eng.find_all<Enemy>())
            reached = reached || glm::distance(e->object().position(), player->position()) < 30.0f;
    }
    EXPECT_GT(walked, 1.0) << "the hold walked him";
    // A held key goes by eighths of a turn, and a wall may stop him before he is within reach.
    EXPECT_EQ(chased, comes && reached) << "the guard came";
    RecordProperty("pulled_back", furthest > framing->nearDistance + 1.0f ? "yes" : "no");
}

INSTANTIATE_TEST_SUITE_P(Levels, HeldMove, testing::Combine(testing::Range(1, 16), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             return "Level" + std::to_string(std::get<0>(i.param)) +
                                    (std::get<1>(i.param) ? "_Keys" : "_Stick");
                         });

}  // namespace
