// A pad as GLFW reports it, read into the engine's terms: each button to its own name, the sticks
// with up positive, the triggers from GLFW's -1..1 to 0..1.
#include "backend/glfw/glfw_gamepad.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace plat {
namespace {

// Ties an index into GLFW's `buttons` array to the engine's enumerator, so the test doesn't assume
// that the two number their buttons alike.
struct Named {
    int glfw;
    PadButton engine;
};

// Presses one button at a time on a fresh state and compares a whole run of engine buttons, so a
// swapped pair fails both where the press is missing and where it lands.
TEST(GlfwGamepad, EachButtonReachesItsOwnNameAndNoOther) {
    const Named buttons[] = {
        {GLFW_GAMEPAD_BUTTON_A, PadButton::a},
        {GLFW_GAMEPAD_BUTTON_B, PadButton::b},
        {GLFW_GAMEPAD_BUTTON_X, PadButton::x},
        {GLFW_GAMEPAD_BUTTON_Y, PadButton::y},
        {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, PadButton::left_bumper},
        {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, PadButton::right_bumper},
        {GLFW_GAMEPAD_BUTTON_BACK, PadButton::back},
        {GLFW_GAMEPAD_BUTTON_START, PadButton::start},
        {GLFW_GAMEPAD_BUTTON_GUIDE, PadButton::guide},
        {GLFW_GAMEPAD_BUTTON_LEFT_THUMB, PadButton::left_thumb},
        {GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, PadButton::right_thumb},
        {GLFW_GAMEPAD_BUTTON_DPAD_UP, PadButton::dpad_up},
        {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, PadButton::dpad_right},
        {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, PadButton::dpad_down},
        {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, PadButton::dpad_left},
    };
    for (const Named& n : buttons) {
        GLFWgamepadstate s{};
        // A zeroed axis is not a trigger at rest: 0 maps to (0 + 1) / 2 = 0.5, half pulled, so
        // both are set to -1 first.
        s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = s.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1;
        s.buttons[n.glfw] = GLFW_PRESS;
        PadState pad = pad_state_from(s);
        EXPECT_TRUE(pad.connected);
        // Stops short of `left_trigger`, so the triggers' own entries are not compared here.
        for (int b = 0; b < int(PadButton::left_trigger); ++b)
            EXPECT_EQ(pad.buttons[b], b == int(n.engine)) << "GLFW button " << n.glfw << ", engine button " << b;
    }
}

// The four stick values differ in size, so swapped axes show up as well as a wrong sign.
TEST(GlfwGamepad, SticksPointUpForUpAndTriggersRunFromRestToFull) {
    GLFWgamepadstate s{};
    s.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.5f;
    s.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.75f;  // GLFW: pushed away from the player
    s.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = -0.25f;
    s.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 1.0f;   // pulled back
    s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;  // at rest
    s.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.5f;  // three quarters in
    const PadState pad = pad_state_from(s);
    EXPECT_FLOAT_EQ(pad.left_stick.x, 0.5f);
    EXPECT_FLOAT_EQ(pad.left_stick.y, 0.75f);
    EXPECT_FLOAT_EQ(pad.right_stick.x, -0.25f);
    EXPECT_FLOAT_EQ(pad.right_stick.y, -1.0f);
    EXPECT_FLOAT_EQ(pad.left_trigger, 0.0f);
    // From -1..1 to 0..1: (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ(pad.right_trigger, 0.75f);
    // The far end of the range, (1 + 1) / 2 = 1; `pad` keeps the earlier reading, so the state is
    // converted again.
    s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 1.0f;
    EXPECT_FLOAT_EQ(pad_state_from(s).left_trigger, 1.0f);
}

}  // namespace
}  // namespace plat
