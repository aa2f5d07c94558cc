/*
 * Collects pointer events between frames and hands them out at a pace the frame can follow. Touch
 * calls update a record per finger, and the primary finger also queues pointer states; the mouse
 * queues its own only while no finger is down. next_frame drains the queue up to a second change
 * of state and reports each finger's next phase, so an ended finger stays in the list until its
 * end has been reported.
 */
#include "platform/input/pointer_tracker.h"

#include <algorithm>

namespace plat {

// Skips ended fingers still waiting to be reported, so an id reused before the next frame refers
// to the new touch.
PointerTracker::Finger* PointerTracker::find(int id) {
    for (auto& f : fingers_)
        if (f.id == id && !f.ended) return &f;
    return nullptr;
}

bool PointerTracker::touching() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.ended; });
}

// A press at A followed by a move to B before the next frame is therefore one event, down at B.
void PointerTracker::push_pointer(vec2 p, bool down) {
    // Moves while the state stays the same only need the latest position.
    if (!pointer_events_.empty() && pointer_events_.back().down == down) pointer_events_.back().position = p;
    else pointer_events_.push_back({p, down});
}

void PointerTracker::touch_start(int id, vec2 p) {
    if (Finger* old = find(id)) touch_end(old->id, old->position);  // a lost end: close it first
    Finger f;
    f.id = id;
    f.start = f.position = f.reported = p;
    fingers_.push_back(f);
    // Lift the mouse before the finger presses; otherwise the finger's press would merge into the
    // mouse's hold and no new press would be seen.
    if (mouse_held_) {
        mouse_held_ = false;
        push_pointer(mouse_, false);
    }
    // Fingers already down do not take over when the primary one lifts; the next finger to start
    // does.
    if (!primary_held_) {
        primary_ = id;
        primary_held_ = true;
        push_pointer(p, true);
    }
}

void PointerTracker::touch_move(int id, vec2 p) {
    Finger* f = find(id);
    if (!f) return;
    f->position = p;
    if (primary_held_ && id == primary_) push_pointer(p, true);
}

void PointerTracker::touch_end(int id, vec2 p) {
    Finger* f = find(id);
    if (!f) return;
    f->position = p;
    f->ended = true;
    if (primary_held_ && id == primary_) {
        primary_held_ = false;
        push_pointer(p, false);
    }
}

void PointerTracker::touch_cancel(int id, vec2 p) {
    Finger* f = find(id);
    if (!f) return;
    // touch_end only marks the finger and erases nothing, so f stays valid here, as does the loop
    // in release_all.
    touch_end(id, p);
    f->canceled = true;
}

void PointerTracker::mouse_down(vec2 p) {
    mouse_ = p;
    if (touching()) return;  // the browser's copy of a touch
    mouse_held_ = true;
    push_pointer(p, true);
}

void PointerTracker::mouse_move(vec2 p) {
    mouse_ = p;
    if (touching()) return;
    push_pointer(p, mouse_held_);
}

void PointerTracker::mouse_up(vec2 p) {
    mouse_ = p;
    if (!mouse_held_) return;
    mouse_held_ = false;
    push_pointer(p, false);
}

void PointerTracker::release_all() {
    for (auto& f : fingers_)
        if (!f.ended) touch_cancel(f.id, f.position);
    if (mouse_held_) mouse_up(mouse_);
}

PointerFrame PointerTracker::next_frame() {
    PointerFrame out;
    // The pointer takes at most one change of state a frame, so no press or release is lost.
    bool changed = false;
    // With the pointer up and down, up, down queued, three frames see down, up and down in turn.
    while (!pointer_events_.empty()) {
        const PointerEvent& e = pointer_events_.front();
        if (e.down != pointer_down_) {
            if (changed) break;
            changed = true;
            pointer_down_ = e.down;
        }
        pointer_ = e.position;
        pointer_events_.pop_front();
    }
    out.pointer = pointer_;
    out.pointer_down = pointer_down_;
    out.mouse = mouse_;

    // Every finger: began once (where it went down), then moved or stationary, then ended or
    // canceled in a later frame than its began.
    std::vector<Touch>& touches = out.touches;
    touches.reserve(fingers_.size());
    for (auto& f : fingers_) {
        Touch t;
        t.id = f.id;
        // A finger that lands, moves and lifts between two frames reports its start with no delta
        // now, then its whole movement along with the end next frame.
        if (!f.began_reported) {
            t.phase = TouchPhase::began;
            t.position = f.start;
            f.reported = f.start;
            f.began_reported = true;
        } else {
            t.position = f.position;
            t.delta = f.position - f.reported;
            f.reported = f.position;
            if (f.ended) {
                t.phase = f.canceled ? TouchPhase::canceled : TouchPhase::ended;
                f.gone = true;
            }
            else t.phase = (t.delta.x != 0 || t.delta.y != 0) ? TouchPhase::moved : TouchPhase::stationary;
        }
        touches.push_back(t);
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.gone; }),
                   fingers_.end());
    return out;
}

}  // namespace plat
