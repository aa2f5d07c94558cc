// A guard's state mark: what it says follows his chase, the player's hiding and the distance between
// them; it shows only while his head is inside the play area.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "levels/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "levels/ChaseMark.h"

using namespace plat;

namespace {

using State = ChaseMark::State;

struct MarkCase {
    const char* name;
    bool run, hidden, pursuer;
    float distance;  // from the guard to the player, across the floor
    State want;
};

class ChaseMarkFixture : public EngineTest {
protected:
    void SetUp() override {
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            main_camera_object();  // at the origin, looking along +z
            SceneObject* g = eng.create_object("Guard");
            g->set_position({0, -2.4f, 10});  // his head at the middle of the screen
            guard = g->add_component<Animator>();
            cue = g->add_component<ChaseMark>();
            player = eng.create_object("Player")->add_component<PlayerController>();
            SceneObject* canvas = make_canvas("Canvas");
            SceneObject* area = eng.create_object("PlayArea", canvas);
            play_area = add_rect(area, {0, 0}, {0, 0}, {0, 0});
            play_area->stretch();
            play_area->size_delta = {0, -300};  // a bar of 150 over it
            play_area->anchored_position = {0, -150};
            SceneObject* m = eng.create_object("Mark", canvas);
            mark = add_rect(m, {0, 0}, {0, 0}, {72, 72});
            m->add_component<Image>();
            eng.create_object("Label", m)->add_component<Text>();
            cue->guard = guard;
            cue->mark = mark;
            cue->playArea = play_area;
        });
        step();
    }
    void place_player(float distance) { player->object().set_position({distance, -2.4f, 10}); }
    bool shown() const { return mark->object().active_self(); }
    std::string label() const { return mark->object().find("Label")->get_component<Text>()->text; }

    Animator* guard = nullptr;
    ChaseMark* cue = nullptr;
    PlayerController* player = nullptr;
    RectWidget* mark = nullptr;
    RectWidget* play_area = nullptr;
};

class ChaseMarkStates : public ChaseMarkFixture, public testing::WithParamInterface<MarkCase> {};
using ChaseMarkTest = ChaseMarkFixture;

TEST_P(ChaseMarkStates, SaysWhatTheGuardIsDoing) {
    const MarkCase& c = GetParam();
    cue->pursuer = c.pursuer;
    guard->set_bool("Run", c.run);
    player->isHiden = c.hidden;
    place_player(c.distance);
    step();
    EXPECT_EQ(cue->state, c.want);
    EXPECT_EQ(shown(), c.want != State::none);
    static const char* const labels[] = {"", "?", "!", "II"};  // by State
    if (shown()) {
        EXPECT_EQ(label(), labels[int(c.want)]);
        EXPECT_NEAR(mark->anchored_position.x, 960, 0.5f);
        EXPECT_NEAR(mark->anchored_position.y, 540, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Guard, ChaseMarkStates,
    testing::Values(MarkCase{"ComingWhileHeRuns", true, false, false, 20, State::coming},
                    MarkCase{"ComingFarOffToo", true, false, false, 80, State::coming},
                    MarkCase{"FrozenByAHideInHisReach", false, true, false, 29.5f, State::frozen},
                    MarkCase{"AHideOutOfHisReachDoesNotFreezeHim", false, true, false, 31, State::standing},
                    MarkCase{"StandingNearHisReach", false, false, false, 35, State::standing},
                    MarkCase{"NothingFarFromHisReach", false, false, false, 45, State::none},
                    MarkCase{"ThePursuerFrozenAnywhere", false, true, true, 90, State::frozen}),
    [](const testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.name); });

TEST_F(ChaseMarkTest, NoMarkOffTheScreenBehindTheCameraOrOverTheTopBar) {
    guard->set_bool("Run", true);
    place_player(5);
    step();
    ASSERT_TRUE(shown());
    // Off to the side, behind the camera, and with his head under the bar at the top.
    for (vec3 at : {vec3{40, 0, 10}, vec3{0, -2.4f, -10}, vec3{0, 2.6f, 10}}) {
        guard->object().set_position(at);
        step();
        EXPECT_FALSE(shown()) << at.x << " " << at.y << " " << at.z;
        EXPECT_EQ(cue->state, State::none);
    }
}

}  // namespace

namespace {

// Seen in the play area with his head under the top bar: the mark stands just below the bar.
TEST_F(ChaseMarkTest, AHeadUnderTheTopBarHasItsMarkJustBelowTheBar) {
    guard->object().set_position({0, 0.5f, 10});  // feet in the play area, head above its top
    guard->set_bool("Run", true);
    place_player(5);
    step();
    ASSERT_TRUE(shown());
    const Rect area = play_area->screen_rect(), at = mark->screen_rect();
    EXPECT_LE(at.max.y, area.max.y + 0.5f);
    EXPECT_GT(at.max.y, area.max.y - 1.0f);
    EXPECT_NEAR(at.center().x, 960, 0.5f);
}

}  // namespace
