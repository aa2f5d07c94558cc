// A window's key presses and releases as they arrived between frames, handed to the frame at most
// one change of each key at a time: a tap that both begins and ends between two frames is seen down
// in one frame and up in the next, so it presses once and is never lost. Backends feed it.
#pragma once

#include <array>
#include <deque>

#include "platform/input/input.h"

namespace plat {

class KeyQueue {
public:
    using Keys = std::array<bool, size_t(Key::count)>;

    // A press (down) or release of `key`; repeats of the last state are dropped.
    void push(Key key, bool down) {
        if (key >= Key::count) return;
        auto& queue = pending_[size_t(key)];
        if ((queue.empty() ? state_[size_t(key)] : queue.back()) == down) return;
        queue.push_back(down);
    }
    // The window lost its keys (focus gone): each held key is released after what is queued.
    void release_all() {
        for (size_t k = 0; k < state_.size(); ++k) push(Key(k), false);
    }
    // This frame's keys; call once a frame.
    const Keys& next_frame() {
        for (size_t k = 0; k < state_.size(); ++k) {
            if (pending_[k].empty()) continue;
            state_[k] = pending_[k].front();
            pending_[k].pop_front();
        }
        return state_;
    }
    const Keys& keys() const { return state_; }

private:
    Keys state_{};
    std::array<std::deque<bool>, size_t(Key::count)> pending_;
};

}  // namespace plat
