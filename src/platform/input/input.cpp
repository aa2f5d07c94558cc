#include "platform/input/input.h"

#include <algorithm>

namespace plat {

void Input::set_pointer(vec2 position, bool down) {
    pending_position_ = position;
    pending_down_ = down;
}

void Input::set_key(Key key, bool down) { pending_keys_[size_t(key)] = down; }

void Input::begin_frame() {
    pointer_.delta = pending_position_ - pointer_.position;
    if (!prev_down_ && pending_down_) pointer_.delta = {0, 0};  // a new press does not jump
    pointer_.position = pending_position_;
    pointer_.down = pending_down_;
    pointer_.pressed = pending_down_ && !prev_down_;
    pointer_.released = !pending_down_ && prev_down_;
    prev_down_ = pending_down_;
    pointer_blocked_ = false;
    std::copy(std::begin(keys_), std::end(keys_), std::begin(prev_keys_));
    std::copy(std::begin(pending_keys_), std::end(pending_keys_), std::begin(keys_));
}

}  // namespace plat
