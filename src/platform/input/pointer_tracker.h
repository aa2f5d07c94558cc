// A window's pointer events (the page's touches and mouse, the desktop window's mouse) turned into
// the engine's input, once a frame. Events arrive between frames in any number; the frame sees
// every finger in the touch list with its phase, the first finger as the primary pointer, and the
// mouse as the pointer while no finger is down. A tap that begins and ends between two frames
// still shows as down in one frame and up in the next. Backends feed it; it knows no window.
#pragma once

#include <deque>
#include <vector>

#include "platform/input/input.h"

namespace plat {

// What one frame sees.
struct PointerFrame {
    vec2 pointer{0, 0};
    bool pointer_down = false;
    vec2 mouse{0, 0};
    std::vector<Touch> touches;  // in the order the fingers went down
};

class PointerTracker {
public:
    // --- Events, positions in the engine's pixels (origin bottom-left)
    void touch_start(int id, vec2 p);
    void touch_move(int id, vec2 p);
    void touch_end(int id, vec2 p);
    // The browser took the finger away (a system gesture, an alert): no click may follow.
    void touch_cancel(int id, vec2 p);
    void mouse_down(vec2 p);  // primary button only
    void mouse_move(vec2 p);
    void mouse_up(vec2 p);
    // The page lost focus or was hidden: every finger is cancelled and the pointer lifted.
    void release_all();

    // --- Frame
    // This frame's pointer, touch list and mouse; call once a frame, before Engine::frame.
    PointerFrame next_frame();

    size_t fingers() const { return fingers_.size(); }

private:
    struct Finger {
        int id = 0;
        vec2 start{0, 0};
        vec2 position{0, 0};
        vec2 reported{0, 0};
        bool began_reported = false;
        bool ended = false;
        bool canceled = false;
        bool gone = false;  // its end was reported
    };
    struct PointerEvent {
        vec2 position;
        bool down;
    };
    Finger* find(int id);
    void push_pointer(vec2 p, bool down);
    bool touching() const;

    std::vector<Finger> fingers_;           // in the order they went down
    int primary_ = -1;                       // the finger that is the pointer, or -1
    bool primary_held_ = false;
    bool mouse_held_ = false;
    std::deque<PointerEvent> pointer_events_;
    vec2 pointer_{0, 0};
    bool pointer_down_ = false;
    vec2 mouse_{0, 0};
};

}  // namespace plat
