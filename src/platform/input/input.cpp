#include "platform/input/input.h"

#include <algorithm>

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
}

void Input::release_held() {
    pointer_swallowed_ = pointer_swallowed_ || pointer_.down;
    pointer_.down = pointer_.pressed = pointer_.released = false;
    prev_down_ = false;
    for (size_t k = 0; k < size_t(Key::count); ++k) {
        swallowed_keys_[k] = swallowed_keys_[k] || keys_[k];
        keys_[k] = prev_keys_[k] = false;
    }
}

}  // namespace plat
