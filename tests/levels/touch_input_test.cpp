/*
 * Plays fingers, the mouse and the pointer into the engine's input a frame at a time and checks
 * what the controls make of them. The look area turns a drag into the character input's look, and
 * the stick turns its deflection into move and sprint, so most tests set a position, step and read
 * that shared input object. One test puts an ad card over both controls while they are held. The
 * last tests need no controls: they build small scenes of their own for eyes that follow the
 * finger and for an object that spins in game time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine_fixture.h"
#include "levels/EyesManager.h"
#include "levels/FixedJoystick.h"
#include "levels/Hidden.h"
#include "levels/Rotator.h"
#include "levels/Touch.h"
#include "platform/camera/camera.h"
#include "platform/ads/house_ads.h"
#include "platform/character/character_input.h"
#include "platform/ui/ui.h"

using plat::vec2;
using plat::vec3;

namespace {

// Seconds per frame. Four frames make one second, and 0.25 is exact in binary, so frame counts
// such as int(3 / dt) = 12 come out whole.
constexpr double dt = 0.25;

// The three pointers stay null until controls() has run, so a test must call it before using
// area_center() or the stick.
class TouchInputTest : public EngineTest {
protected:
    // A level's controls: the input state with its sliders, the look area on the right half of the
    // screen and the stick on the left.
    void controls(float rotation = 0.5f, float speed = 3.0f) {
        scene([&] {
            auto* player = plat::engine().create_object("Player");
            input = player->add_component<plat::CharacterInput>();
            auto* canvas = plat::make_canvas("Canvas");
            auto* sliders = plat::engine().create_object("Sliders", canvas);
            auto* rs = sliders->add_component<plat::Slider>();
            rs->max_value = 10;
            rs->set_value(rotation);
            auto* ss = plat::engine().create_object("Speed", canvas)->add_component<plat::Slider>();
            // The maximum is set before the value, so the value is already within range when it
            // arrives.
            ss->max_value = 10;
            ss->set_value(speed);
            input->RotationSlider = rs;
            input->speedSlider = ss;

            auto* area = plat::engine().create_object("TouchArea", canvas);
            plat::add_rect(area, {0.75f, 0.5f}, {0, 0}, {900, 1000});
            area->add_component<plat::Image>();
            touch = area->add_component<Touch>();
            touch->input = input;

            auto* stick_obj = plat::engine().create_object("Stick", canvas);
            plat::add_rect(stick_obj, {0.2f, 0.3f}, {0, 0}, {300, 300});
            stick_obj->add_component<plat::Image>();
            stick = stick_obj->add_component<FixedJoystick>();
            stick->keys_feed_stick = false;
            stick_obj->add_component<Hidden>();
        });
        step(1, dt);
    }
    // In screen pixels, the same space as the touches, so a test can add a drag in pixels straight
    // to it.
    vec2 area_center() const {
        return touch->object().get_component<plat::RectWidget>()->screen_rect().center();
    }
    // Replaces the whole touch list with one finger and runs a frame. The third field stays {0, 0}
    // even for a move, so the drag the tests expect has to come from the change in position. The
    // list stays as set, so after an ended touch the test must empty it itself.
    void finger(plat::TouchPhase phase, vec2 p, int id = 0) {
        eng.input().set_touches({plat::Touch{id, p, {0, 0}, phase}});
        step(1, dt);
    }

    plat::CharacterInput* input = nullptr;
    // The look area's component, not plat::Touch, which is the record of one finger; the file
    // names its plat types one by one and keeps the two apart.
    Touch* touch = nullptr;
    FixedJoystick* stick = nullptr;
};

// A slider value, a drag in pixels and the look expected from it: the drag times the slider, with
// y turned over.
struct Drag {
    float rotation;
    vec2 by;
    vec2 look;
};

class LookByDrag : public TouchInputTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(LookByDrag, OneFrameOfDragTurnsByTheSliderAndStillFingersGiveNothing) {
    controls(GetParam().rotation);
    vec2 c = area_center();
    finger(plat::TouchPhase::began, c);
    EXPECT_EQ(input->look, vec2(0, 0));
    finger(plat::TouchPhase::moved, c + GetParam().by);
    EXPECT_EQ(input->look, GetParam().look);
    // TouchDist is the raw drag, before the slider and the turned y, so it equals the finger's
    // movement even when the slider is 0.
    EXPECT_EQ(touch->TouchDist, GetParam().by);
    finger(plat::TouchPhase::stationary, c + GetParam().by);
    EXPECT_EQ(input->look, vec2(0, 0));
    // Going back to the start gives the exact opposite look, which shows that each frame is
    // measured from the one before and not from where the finger went down.
    finger(plat::TouchPhase::moved, c);
    EXPECT_EQ(input->look, -GetParam().look);
    finger(plat::TouchPhase::ended, c);
    EXPECT_FALSE(touch->Pressed);
    eng.input().set_touches({});
    step(1, dt);
    EXPECT_EQ(input->look, vec2(0, 0));
}

// With the slider at 0.5 a drag of (10, 4) gives (5, -2). The frame time has no part in it.
INSTANTIATE_TEST_SUITE_P(Sliders, LookByDrag,
                         ::testing::Values(Drag{0.5f, {10, 4}, {5, -2}}, Drag{1, {-6, -8}, {-6, 8}},
                                           Drag{2, {0, 3}, {0, -6}}, Drag{0, {40, 40}, {0, 0}}));

TEST_F(TouchInputTest, PointerWithoutATouchOfItsIdFollowsTheMouse) {
    controls(1);
    vec2 c = area_center();
    // The primary pointer (id -1) goes down on the area; the mouse is where the look reads from.
    eng.input().set_mouse(c);
    eng.input().set_pointer(c, true);
    step(1, dt);
    ASSERT_TRUE(touch->Pressed);
    EXPECT_EQ(touch->pointerId, -1);
    // Only the mouse moves here; the pointer stays where it was pressed. The 7 pixels of look can
    // therefore come from the mouse alone.
    eng.input().set_mouse(c + vec2(7, 0));
    step(1, dt);
    EXPECT_EQ(input->look, vec2(7, 0));

    // A touch id past the end of the touch list reads the mouse too.
    touch->pointerId = 5;
    // The one touch in the list lies 100 pixels off on both axes, so reading it by mistake would
    // show as a large look. The mouse goes from (7, 0) to (7, 3), hence (0, -3).
    eng.input().set_touches({plat::Touch{0, c + vec2(100, 100), {0, 0}, plat::TouchPhase::stationary}});
    eng.input().set_mouse(c + vec2(7, 3));
    step(1, dt);
    EXPECT_EQ(input->look, vec2(0, -3));
}

// Two fingers, on the look area and on the stick, when an ad card comes up; both are lifted under
// it. After the close neither control still counts its finger: the stick does not swing the camera.
TEST_F(TouchInputTest, FingersLiftedUnderAnAdCardAreLetGoByTheAreaAndTheStick) {
    auto ads = std::make_shared<plat::HouseAds>();
    eng.set_ads(ads);
    eng.set_ad_network(ads);
    controls(1);
    const vec2 look_at = area_center();
    // Held well off centre, so a stick that kept its finger would leave a move that is not zero.
    const vec2 stick_at = stick->screen_point_for({0.8f, 0});
    // Both fingers go in one call because each call replaces the list. Only the look finger
    // shifts; the stick's stays put.
    auto fingers = [&](plat::TouchPhase phase, vec2 look_by) {
        eng.input().set_touches({plat::Touch{0, look_at + look_by, {0, 0}, phase}, plat::Touch{1, stick_at, {0, 0}, phase}});
        step(1, dt);
    };
    fingers(plat::TouchPhase::began, {0, 0});
    fingers(plat::TouchPhase::moved, {5, 0});
    ASSERT_TRUE(touch->Pressed);
    ASSERT_TRUE(stick->held());

    ads->show_interstitial();
    // One frame under the card is enough for both controls to let go, though the fingers are still
    // down.
    fingers(plat::TouchPhase::moved, {9, 0});
    EXPECT_FALSE(touch->Pressed);
    EXPECT_FALSE(stick->held());
    fingers(plat::TouchPhase::ended, {9, 0});
    eng.input().set_touches({});
    step(int(3 / dt), dt);  // the card's countdown, in real time
    const vec2 close = eng.find("AdCard/Close")->get_component<plat::RectWidget>()->screen_rect().center();
    // Press and release need a frame each to count as a click on the close button.
    eng.input().set_pointer(close, true);
    step(1, dt);
    eng.input().set_pointer(close, false);
    step(2, dt);
    ASSERT_FALSE(ads->card_showing());
    EXPECT_FALSE(touch->Pressed);
    EXPECT_EQ(input->look, vec2(0, 0));
    EXPECT_EQ(input->move, vec2(0, 0));

    // A new finger on the stick moves, and only moves.
    eng.input().set_touches({plat::Touch{2, stick_at, {0, 0}, plat::TouchPhase::began}});
    step(1, dt);
    // The finger slides 20 pixels; with the slider at 1 an area that still followed a finger would
    // show them as look.
    eng.input().set_touches({plat::Touch{2, stick_at + vec2(0, 20), {0, 0}, plat::TouchPhase::moved}});
    step(1, dt);
    EXPECT_GT(input->move.x, 0.5f);
    EXPECT_EQ(input->look, vec2(0, 0));
}

struct Move {
    vec2 given;
    vec2 move;
    bool sprint;
};

class MoveInput : public TouchInputTest, public ::testing::WithParamInterface<Move> {};

// Each axis is judged alone and keeps its sign: 1.5 stays, while -1.6 becomes -3 with the slider
// at 3. Sprint goes by the length of the given vector, and (0.6, 0.8), of length one, does not
// sprint.
TEST_P(MoveInput, LargeValuesBecomeTheSpeedSliderAndLengthAboveOneSprints) {
    controls(1, 3);
    input->set_move(GetParam().given);
    EXPECT_EQ(input->move, GetParam().move);
    EXPECT_EQ(input->sprint, GetParam().sprint);
}

INSTANTIATE_TEST_SUITE_P(Values, MoveInput,
                         ::testing::Values(Move{{2, 0.5f}, {3, 0.5f}, true}, Move{{-2, 0}, {-3, 0}, true},
                                           Move{{1.5f, 0}, {1.5f, 0}, true}, Move{{0.3f, 0.4f}, {0.3f, 0.4f}, false},
                                           Move{{0, -1.6f}, {0, -3}, true}, Move{{0.6f, 0.8f}, {0.6f, 0.8f}, false},
                                           Move{{0, 0}, {0, 0}, false}));

TEST_F(TouchInputTest, StickMovesTheCharacterAndLetsGoToZero) {
    controls();
    vec2 p = stick->screen_point_for({1, 0});
    eng.input().set_pointer(stick->screen_point_for({0, 0}), true);
    step(1, dt);
    // One pixel short of full deflection, so the length stays below one and sprint stays off.
    eng.input().set_pointer(p - vec2(1, 0), true);
    step(1, dt);
    EXPECT_NEAR(input->move.x, 1.0f, 0.02f);
    EXPECT_NEAR(input->move.y, 0.0f, 1e-4f);
    EXPECT_FALSE(input->sprint);
    eng.input().set_pointer(stick->screen_point_for({0.3f, -0.4f}), true);
    step(1, dt);
    EXPECT_NEAR(input->move.x, 0.3f, 0.01f);
    EXPECT_NEAR(input->move.y, -0.4f, 0.01f);

    // Set by hand, since nothing above turned it on; the release has to clear it along with the
    // move.
    input->sprint = true;
    eng.input().set_pointer(p, false);
    step(1, dt);
    EXPECT_EQ(input->move, vec2(0, 0));
    EXPECT_FALSE(input->sprint);
}

TEST_F(TouchInputTest, EyesFaceTheFingerOnTheNearPlaneThenTheCamera) {
    plat::SceneObject* eyes = nullptr;
    scene([&] {
        auto* cam = plat::engine().create_object("Main");
        cam->add_component<plat::Camera>()->is_main = true;
        auto* watcher = plat::engine().create_object("Watcher");
        watcher->set_position({5, 0, 5});
        eyes = plat::engine().create_object("Eyes");
        eyes->set_position({0, 0, 5});
        // The watcher is not the main camera and stands to the side, so facing it (+x) cannot be
        // confused with facing the finger (-z).
        eyes->add_component<EyesManager>()->mycamera = watcher;
    });
    step(1, dt);
    EXPECT_NEAR(glm::distance(eyes->forward(), vec3(1, 0, 0)), 0, 1e-4f);

    eng.input().set_pointer(eng.input().screen_size() * 0.5f, true);
    step(1, dt);
    // The ray starts on the near plane, and its origin is the point the eyes should face while the
    // pointer is down.
    vec3 near_point = plat::main_camera()->screen_point_to_ray(eng.input().screen_size() * 0.5f).origin;
    EXPECT_NEAR(glm::distance(eyes->forward(), glm::normalize(near_point - eyes->position())), 0, 1e-4f);
    EXPECT_LT(eyes->forward().z, -0.99f);

    eng.input().set_pointer(eng.input().screen_size() * 0.5f, false);
    step(1, dt);
    EXPECT_NEAR(glm::distance(eyes->forward(), vec3(1, 0, 0)), 0, 1e-4f);
}

// Speed is in degrees per second about each axis; forward is the direction expected after the
// given number of frames.
struct Spin {
    vec3 start_degrees;
    vec3 speed;
    int frames;
    vec3 forward;
};

class RotatorSpin : public EngineTest, public ::testing::WithParamInterface<Spin> {};

TEST_P(RotatorSpin, TurnsByItsSpeedTimesGameTimeAboutItsOwnAxes) {
    plat::SceneObject* o = nullptr;
    scene([&] {
        o = plat::engine().create_object("Spinner");
        o->transform.local_rotation =
            plat::euler_degrees(GetParam().start_degrees.x, GetParam().start_degrees.y, GetParam().start_degrees.z);
        o->add_component<Rotator>()->rotationSpeed = GetParam().speed;
    });
    step(GetParam().frames, dt);
    EXPECT_NEAR(glm::distance(o->forward(), GetParam().forward), 0, 1e-4f);
    // With game time stopped, eight more frames must leave the direction as it was.
    eng.set_time_scale(0);
    step(8, dt);
    EXPECT_NEAR(glm::distance(o->forward(), GetParam().forward), 0, 1e-4f);
}

// At 90 degrees a second, four frames of 0.25 s make a quarter turn. In the fourth case a turn
// about the world's x would leave an object facing +x as it was, so ending up facing down proves
// the axis is its own.
INSTANTIATE_TEST_SUITE_P(Speeds, RotatorSpin,
                         ::testing::Values(Spin{{0, 0, 0}, {0, 90, 0}, 4, {1, 0, 0}},
                                           Spin{{0, 0, 0}, {0, -45, 0}, 8, {-1, 0, 0}},
                                           Spin{{0, 0, 0}, {90, 0, 0}, 4, {0, -1, 0}},
                                           // Turned to face +x first, its own x axis is the world's -z.
                                           Spin{{0, 90, 0}, {90, 0, 0}, 4, {0, -1, 0}},
                                           Spin{{0, 90, 0}, {0, 0, 360}, 4, {1, 0, 0}}));

}  // namespace
