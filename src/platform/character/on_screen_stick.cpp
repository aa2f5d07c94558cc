/*
 * Turns a finger's position on the base, or the held keys, into a stick value. The first pointer
 * down owns the stick until it lifts or the stick is disabled; in between, follow stores the value
 * and moves the handle.
 */
#include "platform/character/on_screen_stick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"

namespace plat {

void OnScreenStick::on_start() {
    character_input = engine().find_first<CharacterInput>();
    if (!character_input) log_error("[input] OnScreenStick '" + object().name + "': no CharacterInput in the scene");
    start_stick();
}

vec2 OnScreenStick::value() const {
    // A holding finger wins over the keys even when it reads 0 inside the dead zone.
    if (held_) return finger_value_;
    if (keys_feed_stick) return key_value();
    return {0, 0};
}

vec2 OnScreenStick::key_value() const {
    const Input& in = engine().input();
    // Opposite keys cancel out, and W with D gives about (0.71, 0.71) after the scaling below.
    vec2 v{float(in.key(Key::d) || in.key(Key::right)) - float(in.key(Key::a) || in.key(Key::left)),
           float(in.key(Key::w) || in.key(Key::up)) - float(in.key(Key::s) || in.key(Key::down))};
    // A diagonal is as far as a stick can be pushed, not further.
    float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

vec2 OnScreenStick::screen_point_for(vec2 v) const {
    auto* r = get_component<RectWidget>();
    if (!r) return {0, 0};
    Rect rect = r->screen_rect();
    return rect.center() + v * rect.size() * 0.5f;
}

void OnScreenStick::on_pointer_down(const PointerEvent& e) {
    if (held_) return;  // a second finger does not take it over
    held_ = true;
    pointer_id_ = e.pointer_id;
    follow(e.position);
}

void OnScreenStick::on_drag(const PointerEvent& e) {
    if (held_ && e.pointer_id == pointer_id_) follow(e.position);
}

void OnScreenStick::on_pointer_up(const PointerEvent& e) {
    if (held_ && e.pointer_id == pointer_id_) release();
}

void OnScreenStick::follow(vec2 pixel) {
    auto* r = get_component<RectWidget>();
    if (!r) return;
    Rect rect = r->screen_rect();
    vec2 radius = rect.size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) return;
    // Dividing by each axis's own radius makes the rim length 1 even on a base that isn't square.
    vec2 v = (pixel - rect.center()) / radius;
    float len = glm::length(v);
    if (!std::isfinite(len)) return;
    if (len > 1.0f) v /= len;
    // The knob stays under the finger; the value reaches full at full_push.
    const vec2 knob = v;
    // The zero test protects the division by push when dead_zone is 0.
    if (len < dead_zone || len <= 0) {
        v = {0, 0};
    } else {
        const float push = std::min(len, 1.0f);
        // Keeps the direction and rescales the length: with full_push 0.8, a push of 0.4 reads 0.5
        // and 0.9 reads 1.
        v = v / push * std::min(1.0f, push / std::clamp(full_push, 1e-3f, 1.0f));
    }
    finger_value_ = v;
    // The handle is placed in canvas units, hence rect_in_canvas here and not the pixel rect.
    if (handle) handle->anchored_position = knob * r->rect_in_canvas().size() * 0.5f * handle_range;
}

void OnScreenStick::release() {
    held_ = false;
    finger_value_ = {0, 0};
    if (handle) handle->anchored_position = {0, 0};
}

}  // namespace plat
