/*
 * Turns what the backend last reported into the state one frame reads. The pointer, key and pad
 * setters store pending values; begin_frame takes them in, finds presses and releases against the
 * previous frame, and picks the last used device at the end, since that needs those edges. The
 * swallowed flags, set by release_held, hide whatever was held until its incoming state reads up.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace plat {

void Input::set_pointer(vec2 position, bool down) {
    pending_position_ = position;
    pending_down_ = down;
}

void Input::set_key(Key key, bool down) { pending_keys_[size_t(key)] = down; }

void Input::begin_frame() {
    if (!pending_down_) pointer_swallowed_ = false;
    const bool down = pending_down_ && !pointer_swallowed_;
    pointer_.delta = pending_position_ - pointer_.position;
    if (!prev_down_ && down) pointer_.delta = {0, 0};  // a new press does not jump
    pointer_.position = pending_position_;
    pointer_.down = down;
    pointer_.pressed = down && !prev_down_;
    pointer_.released = !down && prev_down_;
    pointer_.canceled = false;
    prev_down_ = down;
    pointer_blocked_ = false;
    std::copy(std::begin(keys_), std::end(keys_), std::begin(prev_keys_));
    for (size_t k = 0; k < size_t(Key::count); ++k) {
        if (!pending_keys_[k]) swallowed_keys_[k] = false;
        keys_[k] = pending_keys_[k] && !swallowed_keys_[k];
    }
    begin_pad_frame();
    note_device();
}

void Input::note_device() {
    auto use = [this](InputDevice d) {
        device_ = d;
        device_used_ = true;
    };
    // A new finger wins over the pad, and the pad over keys, as each match returns early. Only a
    // touch that began counts, so a resting finger does not take the device back.
    for (const Touch& t : real_touches_)
        if (t.phase == TouchPhase::began) return use(InputDevice::touch);
    bool pad = false;
    for (size_t b = 0; b < size_t(PadButton::count); ++b) pad = pad || pad_pressed(PadButton(b));
    if (pad || glm::length(pad_stick_value(pad_.left_stick)) > 0 || glm::length(pad_stick_value(pad_.right_stick)) > 0)
        return use(InputDevice::pad);
    bool key = false;
    for (size_t k = 0; k < size_t(Key::count); ++k) key = key || key_pressed(Key(k));
    // A press of the pointer with no finger on the screen is the mouse's.
    if (key || (pointer_.pressed && real_touches_.empty())) use(InputDevice::keys);
}

void Input::release_held() {
    // The old flag is kept in the "or" because a second call before the real lift finds `down`
    // already false.
    pointer_swallowed_ = pointer_swallowed_ || pointer_.down;
    pointer_.down = pointer_.pressed = pointer_.released = false;
    prev_down_ = false;
    for (size_t k = 0; k < size_t(Key::count); ++k) {
        swallowed_keys_[k] = swallowed_keys_[k] || keys_[k];
        keys_[k] = prev_keys_[k] = false;
    }
    // A held pad button counts again only once it is let go; the pad's fingers are lifted.
    for (size_t b = 0; b < size_t(PadButton::count); ++b) {
        swallowed_pad_[b] = swallowed_pad_[b] || pad_down_[b];
        pad_down_[b] = prev_pad_down_[b] = false;
    }
    pad_fingers_.clear();
}

vec2 pad_stick_value(vec2 raw) {
    const float len = glm::length(raw);
    // A NaN or infinite axis reads as centred, and a zero length never reaches the division.
    if (!std::isfinite(len) || len <= pad_dead_zone) return {0, 0};
    // The direction is kept and the length past the dead zone stretched to 0..1: a push of 0.6
    // gives (0.6 - 0.2) / 0.8 = 0.5, and a corner push longer than 1 counts as 1.
    return raw / len * (std::min(len, 1.0f) - pad_dead_zone) / (1.0f - pad_dead_zone);
}

void Input::begin_pad_frame() {
    std::copy(std::begin(pad_down_), std::end(pad_down_), std::begin(prev_pad_down_));
    pad_ = pending_pad_;
    for (size_t b = 0; b < size_t(PadButton::left_trigger); ++b) pad_down_[b] = pad_.connected && pad_.buttons[b];
    // A trigger is a button past half way and stays one until it is nearly let go.
    auto trigger = [&](PadButton b, float v) {
        bool& down = pad_down_[size_t(b)];
        // Between 0.3 and 0.5 the last state holds: 0.4 is still up on the way in and still down
        // on the way out.
        down = pad_.connected && std::isfinite(v) && (v > 0.5f || (down && v > 0.3f));
    };
    trigger(PadButton::left_trigger, pad_.left_trigger);
    trigger(PadButton::right_trigger, pad_.right_trigger);
    for (size_t b = 0; b < size_t(PadButton::count); ++b) {
        if (!pad_down_[b]) swallowed_pad_[b] = false;
        if (swallowed_pad_[b]) pad_down_[b] = false;
    }
    touches_ = real_touches_;
    // Counted here because pad_fingers_ may be replaced or cleared during the frame while touches_
    // still holds these.
    pad_finger_count_ = pad_fingers_.size();
    for (Touch t : pad_fingers_) {
        t.id = int(touches_.size());
        touches_.push_back(t);
    }
}

}  // namespace plat
