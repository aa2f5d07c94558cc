// A gamepad as the frame sees it, in the standard layout (Xbox names; A is the bottom face button).
// Backends fill it from their mappings (GLFW's gamepad API, the browser's Gamepad API); tests set
// it directly. Sticks are -1..1 with y up, triggers 0..1.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace plat {

// The digital buttons in GLFW's order, then the triggers read as buttons.
enum class PadButton : uint8_t {
    a,
    b,
    x,
    y,
    left_bumper,
    right_bumper,
    back,
    start,
    guide,
    left_thumb,
    right_thumb,
    dpad_up,
    dpad_right,
    dpad_down,
    dpad_left,
    left_trigger,
    right_trigger,
    count
};

struct PadState {
    bool connected = false;
    bool buttons[size_t(PadButton::left_trigger)] = {};  // the digital ones
    vec2 left_stick{0, 0};
    vec2 right_stick{0, 0};
    float left_trigger = 0;
    float right_trigger = 0;

    bool& button(PadButton b) { return buttons[size_t(b)]; }
};

// Pushes shorter than this read as 0; the rest is rescaled so the edge of the dead zone is 0.
constexpr float pad_dead_zone = 0.2f;
vec2 pad_stick_value(vec2 raw);

}  // namespace plat
