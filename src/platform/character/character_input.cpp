/*
 * Holds the two setters that turn raw move and look samples into the state the controller reads,
 * zeroing NaN and infinite components before the scene's sliders are applied.
 */
#include "platform/character/character_input.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace plat {

namespace {
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void CharacterInput::set_move(vec2 value) {
    vec2 m{finite_or_zero(value.x), finite_or_zero(value.y)};
    for (int axis = 0; axis < 2; ++axis) {
        // Exactly 1.5 still passes through. With the slider at 0.8, (-2, 0.5) becomes (-0.8, 0.5),
        // and sprint is then judged on that result: its length is about 0.94, so no sprint.
        if (std::fabs(m[axis]) <= 1.5f) continue;
        if (!speedSlider) {
            if (!logged_no_speed_slider_)
                log_error("[input] CharacterInput '" + object().name + "': speedSlider is unset; move kept as given");
            logged_no_speed_slider_ = true;
            continue;
        }
        m[axis] = speedSlider->value() * (m[axis] >= 0 ? 1.0f : -1.0f);
    }
    move = m;
    sprint = glm::length(move) > 1.0f;
}

void CharacterInput::set_look(vec2 value) {
    float r = 1.0f;
    if (RotationSlider) {
        r = RotationSlider->value();
    } else if (value != vec2(0, 0) && !logged_no_rotation_slider_) {
        log_error("[input] CharacterInput '" + object().name + "': RotationSlider is unset; look unscaled");
        logged_no_rotation_slider_ = true;
    }
    look = {r * finite_or_zero(value.x), -r * finite_or_zero(value.y)};
}

}  // namespace plat
