// The follow camera's framing, through the real level scenes: standing still, as a new player does,
// the guard that comes for the player and the level's current goal are always either in the clear
// part of the screen or marked at its edge, nothing of the top bar covers that part, and guards
// coming together never merge into one figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "level_play.h"
#include "levels/Butels.h"
#include "levels/CameraFraming.h"
#include "levels/ChaseMark.h"
#include "levels/PlayerController.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

struct Screen {
    int level;
    int w, h;
    float density = 1;  // pixels per dp
    Insets safe{};      // pixels
};

class Framing : public LevelPlay<Screen> {
protected:
    void SetUp() override {
        eng.input().set_pixel_density(GetParam().density);
        eng.input().set_safe_area(GetParam().safe);
        open(GetParam().w, GetParam().h);
    }
    // A marker that shows stands whole inside the play area (so clear of the top bar), over no
    // control.
    void expect_marker_in_play(const CameraFraming& f, RectWidget* marker) {
        const Rect m = marker->screen_rect(), area = f.playArea->screen_rect();
        constexpr float eps = 0.5f;  // pixels
        EXPECT_TRUE(m.min.x >= area.min.x - eps && m.min.y >= area.min.y - eps && m.max.x <= area.max.x + eps &&
                    m.max.y <= area.max.y + eps)
            << marker->object().name << " (" << m.min.x << ", " << m.min.y << ")-(" << m.max.x << ", " << m.max.y
            << ") leaves the play area (" << area.min.x << ", " << area.min.y << ")-(" << area.max.x << ", "
            << area.max.y << ")";
        for (const auto& c : f.controls)
            if (c->object().active_in_hierarchy()) {
                EXPECT_FALSE(c->screen_rect().contains(m.center()))
                    << marker->object().name << " under " << c->object().name;
            }
    }
    // Its arrow shows inside the play area too, on the side of the marker toward `target` on the
    // screen, turned that way: the marker reads as a pointer.
    void expect_arrow_toward(const CameraFraming& f, RectWidget* marker, SceneObject* target) {
        SceneObject* arrow = marker->object().find("Arrow");
        ASSERT_TRUE(arrow && arrow->active_in_hierarchy()) << marker->object().name << " has no arrow";
        const Rect a = arrow->get_component<RectWidget>()->screen_rect(), area = f.playArea->screen_rect();
        EXPECT_TRUE(a.min.x >= area.min.x - 0.5f && a.min.y >= area.min.y - 0.5f && a.max.x <= area.max.x + 0.5f &&
                    a.max.y <= area.max.y + 0.5f)
            << marker->object().name << "'s arrow leaves the play area";
        const vec3 s = main_camera()->world_to_screen_point(target->position() + vec3(0, 0.8f, 0));
        vec2 want = vec2(s.x, s.y) - area.center();
        if (s.z <= 0) want = -want;
        const vec2 side = a.center() - marker->screen_rect().center();
        const float turn = arrow->get_component<Image>()->angle;
        const vec2 facing{std::cos(turn), std::sin(turn)};
        EXPECT_GT(glm::dot(glm::normalize(want), facing), std::cos(glm::radians(30.0f)))
            << marker->object().name << " points " << glm::degrees(turn) << " degrees, " << target->name << " lies at "
            << glm::degrees(std::atan2(want.y, want.x));
        EXPECT_GT(glm::dot(glm::normalize(side), facing), 0.99f) << "the arrow stands on the side it points to";
    }
    // The marks on the play screen (the edge pointers, the goal's with its word, each guard's state
    // over his head): no two that show overlap, so each stays readable.
    void expect_marks_apart() {
        struct Mark {
            std::string name;
            Rect rect;
        };
        std::vector<Mark> marks;
        auto add = [&](SceneObject* o) {
            if (!o || !o->active_in_hierarchy()) return;
            Rect r = o->get_component<RectWidget>()->screen_rect();
            for (SceneObject* child : o->children())
                if (child->active_in_hierarchy() && child->get_component<Text>()) {
                    const Rect c = child->get_component<RectWidget>()->screen_rect();
                    r = {glm::min(r.min, c.min), glm::max(r.max, c.max)};
                }
            marks.push_back({o->name, r});
        };
        SceneObject* gameplay = eng.find("Canvas/Gameplay");
        ASSERT_TRUE(gameplay);
        for (SceneObject* o : gameplay->children())
            if (o->name == "GuardMarker" || o->name == "GoalMarker" || o->name.rfind("ChaseMark_", 0) == 0) add(o);
        for (size_t i = 0; i < marks.size(); ++i)
            for (size_t j = i + 1; j < marks.size(); ++j) {
                const Rect &a = marks[i].rect, &b = marks[j].rect;
                const bool apart = a.max.x <= b.min.x + 0.5f || b.max.x <= a.min.x + 0.5f ||
                                   a.max.y <= b.min.y + 0.5f || b.max.y <= a.min.y + 0.5f;
                EXPECT_TRUE(apart) << marks[i].name << " and " << marks[j].name << " overlap";
            }
    }
};

TEST_P(Framing, TheGuardComingAndTheGoalAreSeenOrMarked) {
    start_level(GetParam().level);
    auto* framing = eng.find("Canvas/Gameplay/PlayArea")->get_component<CameraFraming>();
    ASSERT_TRUE(framing);
    Rect area = framing->playArea->screen_rect();

    // Nothing of the HUD above the controls reaches into the play area.
    for (const char* path : {"Canvas/Gameplay/LevelNumber", "Canvas/Gameplay/TimerBox", "Canvas/Gameplay/Pause",
                             "Canvas/Gameplay/Clock"}) {
        SceneObject* o = eng.find(path);
        if (!o) {
            EXPECT_STREQ(path, "Canvas/Gameplay/Clock") << "missing";  // only event-hub levels have the clock
            continue;
        }
        Rect r = o->get_component<RectWidget>()->screen_rect();
        EXPECT_LE(area.max.y, r.min.y + 0.5f) << path << " covers the top of the play area";
    }
    // The hint line, when a switch speaks, covers none of the controls at the bottom (Aim and Fire
    // show once a level's gun is taken).
    const Rect hint = eng.find("Canvas/Hint")->get_component<RectWidget>()->screen_rect();
    const bool gun = eng.find("Player")->get_component<ThirdPersonShooterController>() != nullptr;
    for (std::string c : {"Stick", "Interact", "Hide", "Aim", "Shoot"}) {
        if (!gun && (c == "Aim" || c == "Shoot")) continue;
        const Rect r = eng.find("Canvas/Gameplay/" + c)->get_component<RectWidget>()->screen_rect();
        EXPECT_TRUE(hint.max.x <= r.min.x + 0.5f || r.max.x <= hint.min.x + 0.5f || hint.max.y <= r.min.y + 0.5f ||
                    r.max.y <= hint.min.y + 0.5f)
            << "the hint line overlaps " << c;
    }

    double seen_chased = 0, chased = 0, under_bar = 0, longest_under = 0;
    for (int step = 0; step < 240 && !shown("Canvas/FailPanel") && !shown("Canvas/WinPanel"); ++step) {
        ASSERT_TRUE(run("frames 5"));
        if (!shown("Canvas/Gameplay")) break;
        // Guards coming together stand side by side, never in one another.
        const auto guards = eng.find_all<NavAgent>();
        for (size_t i = 0; i < guards.size(); ++i)
            for (size_t j = i + 1; j < guards.size(); ++j) {
                const vec3 d = guards[i]->object().position() - guards[j]->object().position();
                EXPECT_GE(glm::length(vec2(d.x, d.z)), 1.0f - 0.01f)
                    << guards[i]->object().name << " and " << guards[j]->object().name << " merge";
            }
        Camera* cam = main_camera();
        ASSERT_TRUE(cam);
        SCOPED_TRACE("t=" + std::to_string(eng.time().clock));
        ASSERT_TRUE(framing->goal) << "every level has a goal in play";
        expect_marks_apart();
        if (!framing->Seen(framing->goal->position() + vec3(0, 0.8f, 0))) {
            ASSERT_TRUE(framing->goalMarker->object().active_in_hierarchy())
                << "goal " << framing->goal->name;
            expect_marker_in_play(*framing, framing->goalMarker.get());
            expect_arrow_toward(*framing, framing->goalMarker.get(), framing->goal.get());
        }
        if (SceneObject* g = framing->chaser.get()) {
            chased += 5 / 60.0;
            vec3 s = cam->world_to_screen_point(g->position() + vec3(0, 0.8f, 0));
            const float near = glm::distance(g->position(), eng.find("Player")->position());
            if (near < 14.0f && s.z > 0 && s.y >= area.max.y && s.x >= area.min.x && s.x < area.max.x)
                under_bar += 5 / 60.0, longest_under = std::max(longest_under, under_bar);
            else
                under_bar = 0;
            // The mark was placed before he took this frame's step: on the frame he crosses the
            // play area's edge either answer is right.
            const NavAgent* legs = g->get_component<NavAgent>();
            const vec3 was = g->position() - (legs ? legs->velocity() : vec3(0)) * eng.time().delta;
            if (framing->Seen(g->position() + vec3(0, 0.8f, 0)) != framing->Seen(was + vec3(0, 0.8f, 0))) continue;
            if (framing->Seen(g->position() + vec3(0, 0.8f, 0))) {
                seen_chased += 5 / 60.0;
                EXPECT_FALSE(framing->guardMarker->object().active_in_hierarchy());
            } else {
                // Marked at the edge, or by his own mark over his head where he stands in view.
                auto* own = g->get_component<ChaseMark>();
                const bool over_him = own && own->state != ChaseMark::State::none;
                ASSERT_TRUE(framing->guardMarker->object().active_in_hierarchy() || over_him)
                    << g->name << " at (" << s.x << ", " << s.y << ") is neither in the play area nor marked";
                if (framing->guardMarker->object().active_in_hierarchy()) {
                    expect_marker_in_play(*framing, framing->guardMarker.get());
                    expect_arrow_toward(*framing, framing->guardMarker.get(), g);
                }
            }
        }
    }
    // Measured, not yet bounded: a coming guard far up a steep view can still stand under the top bar
    // while the camera eases back and up.
    RecordProperty("longest_under_top_bar_s", std::to_string(longest_under));
    // A player standing still watches the guard walk up in the open for the last seconds.
    if (chased > 0 && shown("Canvas/FailPanel")) {
        EXPECT_GE(seen_chased, 3.0) << "of " << chased << " s chased";
    }
}

// Walking up to the nearest guard (the goal where there is none), as a new player does in his first
// seconds: the guards' marks and the goal's stay apart however they line up.
TEST_P(Framing, MarksStayApartWalkingToTheGuard) {
    start_level(GetParam().level);
    SceneObject* player = eng.find("Player");
    auto* tpc = player->get_component<ThirdPersonController>();
    ASSERT_TRUE(tpc);
    SceneObject* nearest = nullptr;
    for (NavAgent* a : eng.find_all<NavAgent>())
        if (!nearest || glm::distance(a->object().position(), player->position()) <
                            glm::distance(nearest->position(), player->position()))
            nearest = &a->object();
    auto* framing = eng.find("Canvas/Gameplay/PlayArea")->get_component<CameraFraming>();
    ASSERT_TRUE(framing);
    // Without guards, to the goal.
    if (!nearest) {
        ASSERT_TRUE(run("frames 1"));
        nearest = framing->goal.get();
    }
    ASSERT_TRUE(nearest);
    const vec3 d = nearest->position() - player->position();
    const float held = glm::radians(glm::degrees(std::atan2(d.x, d.z)) - tpc->movement_yaw());
    ASSERT_TRUE(run("stick " + std::to_string(std::sin(held)) + " " + std::to_string(std::cos(held))));
    for (int step = 0; step < 240 && shown("Canvas/Gameplay/Stick"); ++step) {
        ASSERT_TRUE(run("frames 2"));
        SCOPED_TRACE("t=" + std::to_string(eng.time().clock));
        expect_marks_apart();
        if (HasFailure()) return;
    }
}

// Once the butel is carried the goal is where it goes: level 1's stand, level 2's exit.
using CarriedButel = Framing;
TEST_P(CarriedButel, MakesItsDropTheGoal) {
    const int n = GetParam().level;
    start_level(n);
    auto* framing = eng.find("Canvas/Gameplay/PlayArea")->get_component<CameraFraming>();
    auto* pc = eng.find("Player")->get_component<PlayerController>();
    SceneObject* butel = eng.find(n == 1 ? "Butel_a" : "Butel_b");
    ASSERT_TRUE(framing && pc && butel);
    ASSERT_TRUE(run("frames 2"));
    EXPECT_EQ(framing->goal.get(), butel);
    pc->Butel(butel->get_component<Butels>());
    butel->set_active(false);
    ASSERT_TRUE(run("frames 2"));
    SceneObject* drop = eng.find(n == 1 ? "Target_A" : "Exit1");
    EXPECT_EQ(framing->goal.get(), drop);
    EXPECT_TRUE(framing->Seen(drop->position() + vec3(0, 0.8f, 0)) ||
                framing->goalMarker->object().active_in_hierarchy());
}

std::string screen_name(const testing::TestParamInfo<Screen>& i) {
    return "Level" + std::to_string(i.param.level) + "_" + std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}

// Level 1 on the screens a phone may have; the others on one.
const Screen kLevel1Screens[] = {Screen{1, 1280, 720}, Screen{1, 2340, 1080}, Screen{1, 1024, 768},
                                 // A phone held sideways: the notch at one side, the home bar below.
                                 Screen{1, 2532, 1170, 3, {141, 141, 63, 0}}};

INSTANTIATE_TEST_SUITE_P(Levels, Framing,
                         testing::Values(kLevel1Screens[0], kLevel1Screens[1], kLevel1Screens[2], kLevel1Screens[3],
                                         Screen{2, 1280, 720}, Screen{3, 1280, 720}, Screen{4, 1280, 720},
                                         Screen{5, 1280, 720}, Screen{6, 1280, 720}, Screen{7, 1280, 720},
                                         Screen{8, 1280, 720}, Screen{9, 1280, 720}, Screen{10, 1280, 720},
                                         Screen{11, 1280, 720}, Screen{12, 1280, 720}, Screen{13, 1280, 720},
                                         Screen{14, 1280, 720}, Screen{15, 1280, 720}),
                         screen_name);
// Level 1 has the stand, level 2 the exit.
INSTANTIATE_TEST_SUITE_P(Levels, CarriedButel,
                         testing::Values(kLevel1Screens[0], kLevel1Screens[1], kLevel1Screens[2], kLevel1Screens[3],
                                         Screen{2, 1280, 720}),
                         screen_name);

}  // namespace
