// The follow camera through the real level scenes: it turns only when the player turns it, so a
// held stick or key walks one way across the level, chase or no chase, with the player in the clear
// part of the screen all the while; and play opens with him on screen, clear of the controls and
// of the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>

#include "level_play.h"
#include "levels/CameraFraming.h"
#include "levels/Enemy.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/render.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

float yaw_of(vec3 f) { return glm::degrees(std::atan2(f.x, f.z)); }

float angle_between(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// ---- Play opens on the player

// Whether the segment a-b meets the model's unit box widened by `widen` world units.
bool meets_box(const mat4& model, vec3 a, vec3 b, float widen) {
    const mat4 inv = glm::inverse(model);
    const vec3 la = vec3(inv * vec4(a, 1)), lb = vec3(inv * vec4(b, 1));
    float lo = 0, hi = 1;
    for (int k = 0; k < 3; ++k) {
        const float axis = glm::length(vec3(model[k]));
        const float half = 0.5f + (axis > 1e-6f ? widen / axis : 0.0f);
        const float d = lb[k] - la[k];
        if (std::abs(d) < 1e-9f) {
            if (std::abs(la[k]) > half) return false;
            continue;
        }
        float t0 = (-half - la[k]) / d, t1 = (half - la[k]) / d;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}

// A solid thing drawn between the eye and a point of the player: one that meets that line but not
// the line of sight to his centre (what is on that line is drawn see-through).
const MeshRenderer* drawn_over(vec3 eye, vec3 point, const SceneObject& player) {
    const vec3 centre = player.position();
    const float sight = RenderList{}.camera.focus_radius;
    for (MeshRenderer* m : engine().find_all<MeshRenderer>()) {
        if (!m->visible || !m->object().active_in_hierarchy() || m->material.color.w < 0.99f) continue;
        bool his = false;
        for (const SceneObject* o = &m->object(); o && !his; o = o->parent()) his = o == &player;
        if (his) continue;
        const mat4 model = m->object().world_matrix();
        if (meets_box(model, eye, centre, sight)) continue;
        if (meets_box(model, eye, point, 0)) return m;
    }
    return nullptr;
}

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
        if (const MeshRenderer* wall = drawn_over(cam->object().position(), at, *player))
            ADD_FAILURE() << "behind " << wall->object().path() << ", drawn solid";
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

// ---- The camera holds still in the recorded plays

// Each level's recorded play to its win: the camera's place behind and above the player eases (the
// framing's pull-back and rise) and never jumps, as it did when walls passing behind him pulled it in.
class RecordedPlay : public LevelPlay<int> {};

TEST_P(RecordedPlay, CameraNeverJumps) {
    open(1280, 720);
    float largest = 0;
    vec2 last{0, 0};
    bool have_last = false;
    int at_frame = 0, frame = 0;
    eng.set_renderer([&](const RenderList& list) {
        ++frame;
        SceneObject* player = eng.find("Player");
        auto* tpc = player ? player->get_component<ThirdPersonController>() : nullptr;
        SceneObject* placed = tpc ? tpc->follow_camera.get() : nullptr;
        // In play, and the view the follow camera's (not a tour's shot, not the aim camera).
        const bool follows = tpc && placed && shown("Canvas/Gameplay/Stick") && eng.time().delta > 0 &&
                             glm::distance(list.camera.position, placed->position()) < 1e-3f;
        if (!follows) {
            have_last = false;
            return;
        }
        // How far the camera stands from the centre it orbits, and how high that centre is over him.
        const vec2 d{glm::distance(list.camera.position, player->position() + vec3(0, tpc->camera_height, 0)),
                     tpc->camera_height};
        if (have_last) {
            const vec2 step = glm::abs(d - last);
            if (std::max(step.x, step.y) > largest) largest = std::max(step.x, step.y), at_frame = frame;
        }
        last = d, have_last = true;
    });
    char script[32];
    std::snprintf(script, sizeof script, "/level%02d.sim", GetParam());
    ASSERT_TRUE(run(std::string("include ") + TIPTOE_SOURCE_DIR + "/tests/scenes" + script)) << out.str();
    ASSERT_TRUE(shown("Canvas/WinPanel") || eng.active_scene().name != MenuChanger::LevelSceneName(GetParam()))
        << "the play did not reach its win";
    RecordProperty("largest_camera_step", std::to_string(largest));
    std::printf("level %d: largest per-frame change of the camera's distance or height %.4f (frame %d)\n", GetParam(),
                double(largest), at_frame);
    // 3 units a second at 60 frames: a camera easing back, not a cut.
    EXPECT_LE(largest, 0.05f) << "at frame " << at_frame;
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordedPlay, testing::Range(1, 16),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// ---- By touch, a thumb beside the stick walks

struct Thumb {
    const char* phone;
    int w, h;       // dp
    float density;  // pixels per dp
    float beside;   // dp from the stick's centre
    float toward;   // degrees from straight up the screen, clockwise
};

void PrintTo(const Thumb& t, std::ostream* os) { *os << t.phone << ", " << t.beside << " dp at " << t.toward << " deg"; }

class StickCatch : public LevelPlay<Thumb> {
protected:
    void SetUp() override {
        eng.input().set_pixel_density(GetParam().density);
        open(int(GetParam().w * GetParam().density), int(GetParam().h * GetParam().density));
        start_level(1);
    }
    // One finger down at `from`, slid `slide` pixels over half a second, held still for one more.
    void thumb(vec2 from, vec2 slide) {
        auto at = [](const char* what, vec2 p) {
            return std::string("pointer ") + what + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        };
        ASSERT_TRUE(run(at("down", from) + "frames 1"));
        for (int frame = 1; frame <= 30; ++frame) ASSERT_TRUE(run(at("move", from + slide * (frame / 30.0f)) + "frames 1"));
        ASSERT_TRUE(run("frames 30\n" + at("up", from + slide) + "frames 1"));
    }
};

TEST_P(StickCatch, ATouchBesideItWalksAndLeavesTheView) {
    const Thumb& t = GetParam();
    SceneObject* player = eng.find("Player");
    auto* tpc = player->get_component<ThirdPersonController>();
    ASSERT_TRUE(tpc);
    const vec2 centre = eng.find("Canvas/Gameplay/Stick")->get_component<RectWidget>()->screen_rect().center();
    const vec2 dir{std::sin(glm::radians(t.toward)), std::cos(glm::radians(t.toward))};
    const float yaw = tpc->movement_yaw();
    const vec3 start = player->position();
    // The thumb slides on outward a little, as one does to push.
    thumb(centre + dir * t.beside * t.density, dir * 20.0f * t.density);
    EXPECT_LT(angle_between(tpc->movement_yaw(), yaw), 0.01f) << "the view turned";
    const vec3 walked = player->position() - start;
    ASSERT_GT(glm::length(vec2(walked.x, walked.z)), 1.0f) << "he did not walk";
    EXPECT_LT(angle_between(yaw_of(walked), yaw + t.toward), 30.0f) << "he walked off the thumb's way";
}

// Well away from the stick a drag still turns the view.
using OpenScreen = StickCatch;

TEST_P(OpenScreen, ADragTurns) {
    const Thumb& t = GetParam();
    auto* tpc = eng.find("Player")->get_component<ThirdPersonController>();
    const float yaw = tpc->movement_yaw();
    const vec2 size = eng.input().screen_size();
    thumb(size * vec2(0.5f, 0.5f), {60.0f * t.density, 0});
    EXPECT_GT(angle_between(tpc->movement_yaw(), yaw), 1.0f);
}

// A Pixel 7 and a 360 dp tall phone, both held sideways.
INSTANTIATE_TEST_SUITE_P(Phones, StickCatch,
                         testing::Values(Thumb{"pixel7", 915, 412, 2.625f, 60, 90},
                                         Thumb{"pixel7", 915, 412, 2.625f, 100, 90},
                                         Thumb{"pixel7", 915, 412, 2.625f, 80, 0},
                                         Thumb{"pixel7", 915, 412, 2.625f, 100, 45},
                                         Thumb{"phone640x360", 640, 360, 1, 60, 0},
                                         Thumb{"phone640x360", 640, 360, 1, 100, 90},
                                         Thumb{"phone640x360", 640, 360, 1, 80, 45}),
                         [](const testing::TestParamInfo<Thumb>& i) {
                             return std::string(i.param.phone) + "_" + std::to_string(int(i.param.beside)) + "dp_" +
                                    std::to_string(int(i.param.toward)) + "deg";
                         });
INSTANTIATE_TEST_SUITE_P(Phones, OpenScreen,
                         testing::Values(Thumb{"pixel7", 915, 412, 2.625f, 0, 0},
                                         Thumb{"phone640x360", 640, 360, 1, 0, 0}),
                         [](const testing::TestParamInfo<Thumb>& i) { return std::string(i.param.phone); });

}  // namespace
