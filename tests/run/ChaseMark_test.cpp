// The chase cue: a guard whose "Run" turns on gets a mark over his head for a while, only while he
// is on the screen.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "run/ChaseMark.h"

using namespace plat;

namespace {

class ChaseMarkTest : public EngineTest {
protected:
    void SetUp() override {
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            SceneObject* cam = eng.create_object("Main Camera");
            cam->tag = "MainCamera";
            cam->add_component<Camera>();  // at the origin, looking along +z
            SceneObject* g = eng.create_object("Guard");
            g->set_position({0, -2.4f, 10});  // his head at the middle of the screen
            guard = g->add_component<Animator>();
            cue = g->add_component<ChaseMark>();
            SceneObject* canvas = make_canvas("Canvas");
            SceneObject* m = eng.create_object("Mark", canvas);
            mark = add_rect(m, {0, 0}, {0, 0}, {72, 72});
            cue->guard = guard;
            cue->mark = mark;
            cue->showSeconds = 1.0f;
        });
        step();
    }
    bool shown() const { return mark->object().active_self(); }

    Animator* guard = nullptr;
    ChaseMark* cue = nullptr;
    RectWidget* mark = nullptr;
};

TEST_F(ChaseMarkTest, TheMarkShowsOverHisHeadForAWhileWhenTheChaseStarts) {
    EXPECT_FALSE(shown());
    guard->set_bool("Run", true);
    step();
    ASSERT_TRUE(shown());
    EXPECT_NEAR(mark->anchored_position.x, 960, 0.5f);
    EXPECT_NEAR(mark->anchored_position.y, 540, 0.5f);
    step(62);  // a second of 1/64 s frames, counted from the frame after the start
    EXPECT_TRUE(shown());
    step(2);
    EXPECT_FALSE(shown()) << "gone while he runs on";
    guard->set_bool("Run", false);
    step();
    guard->set_bool("Run", true);
    step();
    EXPECT_TRUE(shown()) << "a new chase, a new mark";
    guard->set_bool("Run", false);
    step();
    EXPECT_FALSE(shown()) << "he stopped";

    // Lost and seen again within one frame: the alert sounds again, and the mark comes with it.
    int alerts = 0;
    guard->on_turned_on("Run").add([&] { ++alerts; });
    guard->set_bool("Run", true);
    step(40);
    guard->set_bool("Run", false);
    guard->set_bool("Run", true);
    step(40);
    EXPECT_EQ(alerts, 2);
    EXPECT_TRUE(shown()) << "the second chase's mark";
}

TEST_F(ChaseMarkTest, NoMarkForAGuardOffTheScreenOrBehindTheCamera) {
    for (vec3 at : {vec3{40, 0, 10}, vec3{0, -2.4f, -10}}) {
        guard->object().set_position(at);
        guard->set_bool("Run", true);
        step();
        EXPECT_FALSE(shown()) << at.x << " " << at.z;
        guard->set_bool("Run", false);
        step();
    }
}

}  // namespace
