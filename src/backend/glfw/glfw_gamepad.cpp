/*
 * Finds the first joystick slot that GLFW can read as a mapped gamepad and converts its state to
 * the engine's conventions. The slots are scanned again on each call, so nothing is remembered
 * between frames.
 */
#include "backend/glfw/glfw_gamepad.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace plat {

PadState pad_state_from(const GLFWgamepadstate& s) {
    PadState out;
    out.connected = true;
    // GLFW's button order is the engine's.
    for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST && b < int(PadButton::left_trigger); ++b)
        out.buttons[b] = s.buttons[b] == GLFW_PRESS;
    // GLFW's sticks point down for y; its triggers rest at -1.
    out.left_stick = {s.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -s.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]};
    out.right_stick = {s.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], -s.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]};
    // Maps the trigger's -1 to 1 range onto 0 to 1: -1 gives 0, 0 gives 0.5.
    out.left_trigger = (s.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1) * 0.5f;
    out.right_trigger = (s.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1) * 0.5f;
    return out;
}

PadState read_glfw_gamepad() {
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        GLFWgamepadstate s;
        if (glfwJoystickIsGamepad(jid) && glfwGetGamepadState(jid, &s)) return pad_state_from(s);
    }
    return {};
}

}  // namespace plat
