// Aim mode in the real gun levels, at phone shapes: Q aims and F fires from the keyboard, the view
// starts level with the horizon, a drag of N dp turns the aim by N times the gain, one thumb-length
// drag brings a bottle 20° off centre under the cross-hair, the cross-hair says when the shot would
// hit it, only what aiming needs shows, and no bottle ahead is under a control as aiming starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "level_play.h"
#include "levels/Enemy.h"
#include "levels/Gun.h"
#include "levels/ShootedButel.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"
#include "scenes/level_map.h"

using namespace plat;

namespace {

struct Shape {
    int level;
    int w, h;
    float density;  // pixels per dp
    Insets safe{};  // pixels
};

constexpr float kThumbDp = 290;  // about 5 cm on a phone

class AimLevel : public LevelPlay<Shape> {
protected:
    void SetUp() override {
        eng.input().set_pixel_density(GetParam().density);
        eng.input().set_safe_area(GetParam().safe);
        open(GetParam().w, GetParam().h);
        start_level(GetParam().level);
        auto m = scenes::load_level_map(GetParam().level);
        ASSERT_TRUE(m);
        map = *m;
        player = eng.find("Player");
        shooter = player->get_component<ThirdPersonShooterController>();
        view = player->get_component<ThirdPersonController>();
        ASSERT_TRUE(shooter && view);
        // The guards stand: the player is put from place to place, and what is measured is the screen.
        for (Enemy* e : eng.find_all<Enemy>()) e->object().set_active(false);
        for (Enemy2* e : eng.find_all<Enemy2>()) e->object().set_active(false);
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
    // The yaw that turns the view's pivot toward `at`.
    float yaw_to(vec3 at) const {
        vec3 d = at - view->object().position();
        return glm::degrees(std::atan2(d.x, d.z));
    }
    // Out of aim mode, the player put on `c` and the play view turned `off` degrees from bottle
    // `b`, then into aim mode with the aim camera blended in.
    void aim_from(scenes::Cell c, SceneObject* b, float off) {
        if (shooter->shootingPos) {
            ASSERT_TRUE(run("press Canvas/Gameplay/Aim\nframes 2"));
        }
        vec3 stand = map.world(c);
        stand.y = player->position().y;
        player->set_position(stand);
        view->camera_yaw = yaw_to(b->position()) + off;
        ASSERT_TRUE(run("frames 2\npress Canvas/Gameplay/Aim\nframes 40"));
        ASSERT_TRUE(shooter->shootingPos);
    }
    bool in_sight(SceneObject* b) const {
        const vec3 eye = main_camera()->object().position();
        auto hit = physics().raycast(eye, glm::normalize(b->position() - eye), 999);
        return hit && hit->collider && &hit->collider->object() == b;
    }
    // Where a player stands to shoot bottle `i`: in each ring of cells two to six away, the first
    // with the bottle in plain sight of the aim camera.
    std::vector<scenes::Cell> shooting_cells(size_t i) {
        std::vector<scenes::Cell> out;
        SceneObject* b = eng.find("Bottle" + std::to_string(i + 1));
        const scenes::Cell at = map.bottles[i];
        for (int ring = 2; ring <= 6; ++ring)
            for (int dr = -ring; dr <= ring; ++dr)
                for (int dc = -ring; dc <= ring; ++dc) {
                    if (std::max(std::abs(dr), std::abs(dc)) != ring) continue;
                    const scenes::Cell c{at.col + dc, at.row + dr};
                    if (c.col < 0 || c.row < 0 || c.col >= map.cols || c.row >= map.rows || !map.walkable(c)) continue;
                    if (std::find(map.bottles.begin(), map.bottles.end(), c) != map.bottles.end()) continue;
                    aim_from(c, b, 0);
                    if (!in_sight(b)) continue;
                    out.push_back(c);
                    dr = dc = ring + 1;  // the next ring
                }
        return out;
    }
    // Every control drawn on the play screen now.
    std::vector<RectWidget*> controls() const {
        std::vector<RectWidget*> out;
        for (const char* c : {"Stick", "Interact", "Hide", "Aim", "Shoot", "Pause", "TimerBox", "Clock", "LevelNumber",
                              "ButelIcon"})
            if (SceneObject* o = eng.find(std::string("Canvas/Gameplay/") + c); o && o->active_in_hierarchy()) {
                out.push_back(o->get_component<RectWidget>());
            }
        if (SceneObject* hint = eng.find("Canvas/Hint"); hint && hint->active_in_hierarchy())
            out.push_back(hint->get_component<RectWidget>());
        return out;
    }
    // The bottle's outline on the screen, in pixels from the bottom left.
    Rect screen_box(SceneObject* b) const {
        Camera* cam = main_camera();
        Rect r{vec2(1e9f), vec2(-1e9f)};
        const vec3 half = b->lossy_scale() * 0.5f;
        for (int k = 0; k < 8; ++k) {
            vec3 corner =
                b->position() + vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
            vec3 s = cam->world_to_screen_point(corner);
            r.min = glm::min(r.min, vec2(s));
            r.max = glm::max(r.max, vec2(s));
        }
        return r;
    }

    scenes::LevelMap map;
    SceneObject* player = nullptr;
    ThirdPersonShooterController* shooter = nullptr;
    ThirdPersonController* view = nullptr;
};

using Aim = AimLevel;

TEST_P(Aim, KeysAimLevelAndADragTurnsByItsGain) {
    const float play_pitch = view->camera_pitch;
    key(Key::q);
    ASSERT_TRUE(shooter->shootingPos) << "Q aims";
    ASSERT_TRUE(run("frames 30"));
    const vec3 f = main_camera()->object().forward();
    EXPECT_NEAR(glm::degrees(std::asin(f.y)), 0, 1.0f) << "aim starts level with the horizon";

    // A drag of N dp turns the aim N times the gain, whatever the screen's density; a small one too.
    for (float dp : {kThumbDp, 20.0f}) {
        const float before = view->camera_yaw;
        ASSERT_TRUE(run("drag Canvas/Gameplay/TouchArea " + std::to_string(dp * GetParam().density) + " 0"));
        const float turned = std::remainder(view->camera_yaw - before, 360.0f);
        EXPECT_NEAR(turned, dp * shooter->aimDegreesPerDp, 0.05f) << dp << " dp";
    }
    // A thumb's length is 20° and a little: a bottle that far off comes under the cross-hair.
    EXPECT_GE(kThumbDp * shooter->aimDegreesPerDp, 21.0f);
    EXPECT_LE(250 * shooter->aimDegreesPerDp, 22.0f) << "and a small drag stays a small turn";

    key(Key::q);
    EXPECT_FALSE(shooter->shootingPos) << "Q again leaves aim mode";
    EXPECT_FLOAT_EQ(view->camera_pitch, play_pitch) << "the play view gets its pitch back";
}

TEST_P(Aim, AThumbDragBringsABottle20DegreesOffUnderTheCrossHairAndFFires) {
    std::vector<scenes::Cell> cells;
    size_t i = 0;
    for (; i < map.bottles.size() && cells.empty(); ++i) cells = shooting_cells(i);
    ASSERT_FALSE(cells.empty()) << "some bottle is in sight from somewhere near it";
    SceneObject* bottle = eng.find("Bottle" + std::to_string(i));
    aim_from(cells.front(), bottle, 0);
    // Centred on it: the cross-hair says the shot reaches it.
    for (int k = 0; k < 8; ++k) {
        const vec3 d = glm::normalize(bottle->position() - main_camera()->object().position());
        view->camera_yaw = glm::degrees(std::atan2(d.x, d.z));
        view->camera_pitch = glm::degrees(std::asin(-d.y));
        ASSERT_TRUE(run("frames 1"));
    }
    ASSERT_EQ(shooter->covers, ThirdPersonShooterController::Cover::reach);
    EXPECT_EQ(shooter->crossHair->color, shooter->reachColour);

    // 20° to the side of it, then one drag of a thumb's length: the bottle is under the ring.
    view->camera_yaw -= 20;
    ASSERT_TRUE(run("frames 2"));
    EXPECT_EQ(shooter->covers, ThirdPersonShooterController::Cover::none);
    EXPECT_EQ(shooter->crossHair->color, shooter->idleColour);
    ASSERT_TRUE(run("drag Canvas/Gameplay/TouchArea " + std::to_string(kThumbDp * GetParam().density) + " 0"));
    EXPECT_NE(shooter->covers, ThirdPersonShooterController::Cover::none);

    const int before = ShootedButel::shooted;
    key(Key::f);
    EXPECT_EQ(ShootedButel::shooted, before + 1) << "F fires at what the cross-hair covers";
}

// From each place a bottle can be shot from, entering aim mode facing it or a drag's 20° to
// either side: that bottle is clear of every control on screen; Use waits, Hide stays (it leaves aim
// mode and hides, for a guard that comes while the player aims).
TEST_P(Aim, EnteringAimTowardABottleLeavesItClearOfEveryControl) {
    int seen = 0;
    for (size_t i = 0; i < map.bottles.size(); ++i) {
        SceneObject* b = eng.find("Bottle" + std::to_string(i + 1));
        for (scenes::Cell c : shooting_cells(i)) {
            ++seen;
            for (float off : {0.0f, -20.0f, 20.0f}) {
                aim_from(c, b, off);
                EXPECT_TRUE(shown("Canvas/Gameplay/Hide")) << "Hide stays while aiming";
                EXPECT_FALSE(shown("Canvas/Gameplay/Interact")) << "nor Use";
                EXPECT_TRUE(shown("Canvas/Gameplay/Shoot"));
                const Rect box = screen_box(b);
                for (RectWidget* w : controls()) {
                    const Rect r = w->screen_rect();
                    const bool apart =
                        box.max.x <= r.min.x || r.max.x <= box.min.x || box.max.y <= r.min.y || r.max.y <= box.min.y;
                    EXPECT_TRUE(apart) << b->name << " from (" << c.col << "," << c.row << ") turned " << off
                                       << ": (" << box.min.x << ", " << box.min.y << ")-(" << box.max.x << ", "
                                       << box.max.y << ") under " << w->object().name << " (" << r.min.x << ", "
                                       << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
                }
            }
        }
    }
    EXPECT_GT(seen, 0) << "some bottle is in sight from somewhere near it";

    // Back, Fire and Hide, shown together while aiming: thumb-sized, apart, inside the safe area.
    const float d = GetParam().density;
    const Insets& in = GetParam().safe;
    const Rect safe{{in.left, in.bottom}, vec2(GetParam().w - in.right, GetParam().h - in.top)};
    const Rect back = eng.find("Canvas/Gameplay/Aim")->get_component<RectWidget>()->screen_rect();
    const Rect fire = eng.find("Canvas/Gameplay/Shoot")->get_component<RectWidget>()->screen_rect();
    const Rect hide = eng.find("Canvas/Gameplay/Hide")->get_component<RectWidget>()->screen_rect();
    EXPECT_EQ(eng.find("Canvas/Gameplay/Aim/Label")->get_component<Text>()->text, "Back");
    for (const Rect& r : {back, fire, hide}) {
        EXPECT_GE(std::min(r.size().x, r.size().y) / d, 44.0f);
        EXPECT_TRUE(r.min.x >= safe.min.x - 0.5f && r.min.y >= safe.min.y - 0.5f && r.max.x <= safe.max.x + 0.5f &&
                    r.max.y <= safe.max.y + 0.5f);
    }
    auto gap = [](const Rect& a, const Rect& b) {
        return std::max(std::max(a.min.x - b.max.x, b.min.x - a.max.x), std::max(a.min.y - b.max.y, b.min.y - a.max.y));
    };
    EXPECT_GE(gap(fire, back) / d, 8.0f);
    EXPECT_GE(gap(fire, hide) / d, 8.0f);
    EXPECT_GE(gap(hide, back) / d, 8.0f);
    // Back out of aim mode: the play controls again, and the aim button says Aim.
    ASSERT_TRUE(run("press Canvas/Gameplay/Aim\nframes 2"));
    EXPECT_TRUE(shown("Canvas/Gameplay/Hide"));
    EXPECT_TRUE(shown("Canvas/Gameplay/Interact"));
    EXPECT_EQ(eng.find("Canvas/Gameplay/Aim/Label")->get_component<Text>()->text, "Aim");
}

INSTANTIATE_TEST_SUITE_P(GunLevels, Aim,
                         testing::Values(Shape{4, 1280, 720, 2}, Shape{9, 1280, 720, 2}, Shape{14, 1280, 720, 2},
                                         Shape{4, 2400, 1080, 2.625f}, Shape{9, 2400, 1080, 2.625f},
                                         Shape{14, 2400, 1080, 2.625f}, Shape{4, 1024, 768, 2},
                                         Shape{9, 1024, 768, 2}, Shape{14, 1024, 768, 2},
                                         // An iPhone 14 sideways, its notch and home bar.
                                         Shape{4, 1500, 680, 2, {94, 94, 42, 0}}, Shape{9, 640, 360, 1}),
                         [](const testing::TestParamInfo<Shape>& i) {
                             return "Level" + std::to_string(i.param.level) + "_" + std::to_string(i.param.w) + "x" +
                                    std::to_string(i.param.h) + (i.param.safe.left > 0 ? "_notch" : "");
                         });

}  // namespace
