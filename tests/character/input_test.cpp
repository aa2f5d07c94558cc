// The character input state's rules for move and look, and the on-screen stick that feeds it.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/character/character_input.h"
#include "platform/character/on_screen_stick.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// Wires a Player's CharacterInput to two sliders on one canvas. Both maxima are 10, which leaves
// room for the largest settings the tests use, 3 for speed and 2 for rotation.
class InputState : public EngineTest {
protected:
    InputState() {
        scene([&] {
            SceneObject* canvas = make_canvas("Canvas");
            speed = canvas->add_component<Slider>();
            speed->max_value = 10;
            rotation = canvas->add_component<Slider>();
            rotation->max_value = 10;
            state = eng.create_object("Player")->add_component<CharacterInput>();
            state->speedSlider = speed;
            state->RotationSlider = rotation;
        });
    }
    Slider* speed = nullptr;
    Slider* rotation = nullptr;
    CharacterInput* state = nullptr;
};

TEST_F(InputState, MoveReplacesComponentsBeyondOneAndAHalfAndSprintFollowsTheLength) {
    struct Case {
        vec2 in;
        float slider;
        vec2 out;
        bool sprint;
    } cases[] = {
        {{2, 0.5f}, 3, {3, 0.5f}, true},
        {{-2, 0}, 3, {-3, 0}, true},
        {{1.5f, 0}, 3, {1.5f, 0}, true},       // only values above 1.5 are replaced
        {{0.3f, 0.4f}, 3, {0.3f, 0.4f}, false},
        {{0, -1.6f}, 3, {0, -3}, true},
        {{0.5f, 2}, 0.8f, {0.5f, 0.8f}, false},  // the replacement can bring it under sprint
        {{-1.51f, 1.51f}, 0.5f, {-0.5f, 0.5f}, false},
        {{0.8f, 0.7f}, 3, {0.8f, 0.7f}, true},  // a diagonal push past 1 sprints
        {{0, 0}, 3, {0, 0}, false},             // the stick released
    };
    for (const Case& c : cases) {
        state->sprint = !c.sprint;  // every write sets sprint, both ways
        speed->set_value(c.slider);
        state->set_move(c.in);
        EXPECT_FLOAT_EQ(state->move.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(state->move.y, c.out.y) << c.in.x << "," << c.in.y;
        EXPECT_EQ(state->sprint, c.sprint) << c.in.x << "," << c.in.y;
    }
}

TEST_F(InputState, LookIsScaledByTheRotationSliderWithTheVerticalAxisInverted) {
    struct Case {
        vec2 in;
        float slider;
        vec2 out;
    } cases[] = {
        {{10, 4}, 0.5f, {5, -2}},  // 10 px right, 4 px up
        {{-3, -1}, 2, {-6, 2}},
        {{7, 7}, 0, {0, 0}},
        {{0, 0}, 0.5f, {0, 0}},
    };
    for (const Case& c : cases) {
        rotation->set_value(c.slider);
        state->set_look(c.in);
        EXPECT_FLOAT_EQ(state->look.x, c.out.x);
        // At slider 0 the inverted y may come out as minus zero, which EXPECT_FLOAT_EQ counts as
        // equal to 0.
        EXPECT_FLOAT_EQ(state->look.y, c.out.y);
    }
}

// With no slider to read, 2 and -3 pass through though both lie beyond 1.5. Each setter is called
// twice, so a message per call would show up as a count of 2.
TEST_F(InputState, UnsetSlidersLeaveValuesUnscaledAndAreReportedOnce) {
    state->speedSlider = nullptr;
    state->RotationSlider = nullptr;
    state->set_move({2, 0});
    state->set_move({-3, 0});
    EXPECT_EQ(state->move, vec2(-3, 0));
    EXPECT_TRUE(state->sprint);
    state->set_look({10, 4});
    state->set_look({10, 4});
    EXPECT_EQ(state->look, vec2(10, -4));
    EXPECT_EQ(log().count("speedSlider is unset"), 1);
    EXPECT_EQ(log().count("RotationSlider is unset"), 1);
}

// The test never clears speedSlider itself; destroying the component has to be enough. NaN is
// unequal even to itself, so the comparison with (2, 0) fails if one gets through.
TEST_F(InputState, ADestroyedSliderCountsAsUnsetAndNonNumbersReadAsZero) {
    eng.destroy(speed);
    step();
    state->set_move({2, NAN});
    EXPECT_EQ(state->move, vec2(2, 0));
    EXPECT_TRUE(logged("speedSlider is unset"));
}

TEST_F(InputState, SpaceIsHideOnlyAndAsksForNoJump) {
    eng.input().set_key(Key::space, true);
    step(2);
    EXPECT_FALSE(state->jump);
}

// ---- The on-screen stick

// Records what the base had looked up when the derived set-up ran.
class TestStick : public OnScreenStick {
public:
    void start_stick() override { seen_at_start = character_input.get(); }
    void on_frame() override {
        if (character_input) character_input->set_move({horizontal(), vertical()});
    }
    CharacterInput* seen_at_start = nullptr;
};

class Stick : public EngineTest {
protected:
    // A 200x200 base centred at (480, 270) on a 1920x1080 screen at scale 1: radius 100 px.
    Stick() {
        // The base is anchored at a quarter of the screen, 0.25 * 1920 = 480 and 0.25 * 1080 =
        // 270, so the pixel positions in the tests hold only for this size.
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            // An object without an input state stands before Player and one with it after, so
            // taking the first object or the last input state would fail the lookup test.
            eng.create_object("Empty");
            first = eng.create_object("Player")->add_component<CharacterInput>();
            eng.create_object("Other")->add_component<CharacterInput>();
            SceneObject* canvas = make_canvas("Canvas");
            SceneObject* base = eng.create_object("Stick", canvas);
            add_rect(base, {0.25f, 0.25f}, {0, 0}, {200, 200});
            base->add_component<Image>();
            stick = base->add_component<TestStick>();
            SceneObject* knob = eng.create_object("Handle", base);
            stick->handle = add_rect(knob, {0.5f, 0.5f}, {0, 0}, {80, 80});
            // The knob lies over the middle of the base, so it is kept out of raycasts and a press
            // there reaches the base's own Image.
            knob->add_component<Image>()->raycast_target = false;
        });
    }
    void pointer(vec2 p, bool down) {
        eng.input().set_pointer(p, down);
        step();
    }
    CharacterInput* first = nullptr;
    TestStick* stick = nullptr;
};

TEST_F(Stick, FindsTheScenesFirstInputStateBeforeItsOwnSetUp) {
    step();
    EXPECT_EQ(stick->seen_at_start, first);
    EXPECT_EQ(stick->character_input.get(), first);
}

// The value is the offset from the centre over 100 px, cut to length 1 with its direction kept:
// (580, 370) is (100, 100) away, about 141.4 long, so each component reads 0.7071.
TEST_F(Stick, ValuesFollowTheFingerWithinTheBaseAndSnapBackOnRelease) {
    struct Case {
        vec2 pixel;
        vec2 value;
    } cases[] = {
        {{480, 270}, {0, 0}},
        {{530, 270}, {0.5f, 0}},
        {{480, 195}, {0, -0.75f}},
        {{680, 270}, {1, 0}},              // dragged past the rim: full push, no more
        {{580, 370}, {0.70710677f, 0.70710677f}},
        {{380, 370}, {-0.70710677f, 0.70710677f}},
    };
    // The finger goes down on the base first, since the stick follows only a finger that did;
    // after that it may leave the base, as (680, 270) does.
    pointer({480, 270}, true);
    for (const Case& c : cases) {
        pointer(c.pixel, true);
        EXPECT_NEAR(stick->horizontal(), c.value.x, 1e-5f) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(stick->vertical(), c.value.y, 1e-5f) << c.pixel.x << "," << c.pixel.y;
        // The handle moves with the value, within the base.
        EXPECT_NEAR(stick->handle->anchored_position.x, c.value.x * 100, 1e-3f);
        // One more frame, so on_frame has passed the value on even if it ran before the pointer
        // was handled.
        step();
        EXPECT_NEAR(first->move.x, c.value.x, 1e-5f);
        EXPECT_NEAR(first->move.y, c.value.y, 1e-5f);
    }
    pointer({580, 370}, false);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->value(), vec2(0, 0));
    EXPECT_EQ(stick->handle->anchored_position, vec2(0, 0));
    step();
    EXPECT_EQ(first->move, vec2(0, 0));
    EXPECT_FALSE(first->sprint);
}

// (500, 270) is 20 px right of the centre and would read 0.2 if the drag were taken up.
TEST_F(Stick, AFingerThatWentDownElsewhereDoesNotMoveIt) {
    pointer({1500, 800}, true);
    pointer({500, 270}, true);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->value(), vec2(0, 0));
}

TEST_F(Stick, OnlyTheFingerThatHoldsItMovesOrReleasesIt) {
    // Each call gives the whole set of fingers for one frame, so finger 3 is listed again as
    // stationary while it rests.
    auto touches = [&](std::vector<Touch> t) {
        eng.input().set_touches(std::move(t));
        step();
    };
    touches({{3, {530, 270}, {}, TouchPhase::began}});
    touches({{3, {530, 270}, {}, TouchPhase::stationary}, {5, {480, 300}, {}, TouchPhase::began}});
    // Finger 5 is now 100 px above the centre, a full push up if it were followed.
    touches({{3, {530, 270}, {}, TouchPhase::stationary}, {5, {480, 370}, {}, TouchPhase::moved}});
    EXPECT_EQ(stick->pointer_id(), 3);
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick->vertical(), 0, 1e-5f);
    touches({{3, {530, 270}, {}, TouchPhase::stationary}, {5, {480, 370}, {}, TouchPhase::ended}});
    EXPECT_TRUE(stick->held());
    touches({{3, {530, 270}, {}, TouchPhase::ended}});
    EXPECT_FALSE(stick->held());
}

// No frame is stepped after set_active(false), so the value and the knob have to be back at the
// centre at once.
TEST_F(Stick, HidingItLetsGo) {
    pointer({530, 270}, true);
    ASSERT_TRUE(stick->held());
    stick->object().set_active(false);
    EXPECT_EQ(stick->value(), vec2(0, 0));
    EXPECT_EQ(stick->handle->anchored_position, vec2(0, 0));
}

// 15 px is 0.15, inside the zone, and reads as 0; 30 px reads as 0.3, so the value is not
// stretched to start from 0 at the zone's edge.
TEST_F(Stick, DeadZoneReadsAsCentre) {
    stick->dead_zone = 0.2f;
    pointer({495, 270}, true);
    EXPECT_EQ(stick->value(), vec2(0, 0));
    pointer({510, 270}, true);
    EXPECT_NEAR(stick->horizontal(), 0.3f, 1e-5f);
}

// A stick that reads full half way: the value doubles the push up to there, holds at full beyond
// it, and the knob stays under the finger.
TEST_F(Stick, FullPushReadsAsFullShortOfTheRim) {
    stick->full_push = 0.5f;
    struct Case {
        vec2 finger;
        vec2 value;
    } cases[] = {{{505, 270}, {0.5f, 0}}, {{530, 270}, {1, 0}}, {{480, 220}, {0, -1}}, {{640, 270}, {1, 0}}};
    for (const Case& c : cases) {
        pointer(c.finger, true);
        EXPECT_NEAR(stick->horizontal(), c.value.x, 1e-5f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(stick->vertical(), c.value.y, 1e-5f) << c.finger.x << "," << c.finger.y;
    }
    // Read straight after the last case, whose finger is 160 px out, so the knob stands at the rim
    // here.
    const float rim = stick->handle->anchored_position.x;
    pointer({530, 270}, true);
    EXPECT_NEAR(stick->handle->anchored_position.x, 0.5f * rim, 1e-4f) << "the knob under the finger, half way";
}

TEST_F(Stick, KeysCountAsTheStickWhileNoFingerHoldsIt) {
    struct Case {
        std::vector<Key> keys;
        vec2 value;
    } cases[] = {
        {{Key::w}, {0, 1}},
        {{Key::left}, {-1, 0}},
        {{Key::d, Key::s}, {0.70710677f, -0.70710677f}},
        {{Key::a, Key::d}, {0, 0}},
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < int(Key::count); ++k) eng.input().set_key(Key(k), false);
        for (Key k : c.keys) eng.input().set_key(k, true);
        step();
        EXPECT_NEAR(stick->horizontal(), c.value.x, 1e-5f);
        EXPECT_NEAR(stick->vertical(), c.value.y, 1e-5f);
    }
    // W stays down to the end. Added to the finger it would give (0.5, 1), and after the release
    // it would show as (0, 1) if the keys still counted.
    eng.input().set_key(Key::w, true);
    pointer({530, 270}, true);
    EXPECT_EQ(stick->value(), vec2(0.5f, 0)) << "the finger wins over the keys";
    stick->keys_feed_stick = false;
    pointer({530, 270}, false);
    EXPECT_EQ(stick->value(), vec2(0, 0));
}

}  // namespace
