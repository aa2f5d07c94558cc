// The on-screen stick: a round base widget that a finger (or the mouse) holds; its horizontal and
// vertical values, each in -1..1, follow the finger and snap back to 0 when it lifts. On desktop the
// WASD / arrow keys count as the stick while nothing holds it.
// Game sticks derive from it: the base finds the scene's first CharacterInput when it starts,
// before the derived set-up (start_stick) runs; the derived on_frame passes the values on.
#pragma once

#include "platform/character/character_input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/ui.h"

namespace plat {

class OnScreenStick : public PadStick, public PointerHandler {
public:
    // How far the handle travels from the centre, in radii of the base.
    float handle_range = 1.0f;
    // Pushes shorter than this (in radii) read as 0.
    float dead_zone = 0.0f;
    // The push (in radii) that already reads as full; short of it the value is push / full_push.
    // A thumb seldom reaches the rim, so a game may ask for full well inside it.
    float full_push = 1.0f;
    bool keys_feed_stick = true;
    // The knob drawn under the finger (a child widget); optional.
    Ref<RectWidget> handle;
    // The scene's first CharacterInput, looked up when the stick starts.
    Ref<CharacterInput> character_input;

    // The values a player sees: the finger's, else the keys', else 0.
    float horizontal() const { return value().x; }
    float vertical() const { return value().y; }
    vec2 value() const;
    bool held() const { return held_; }
    int pointer_id() const { return pointer_id_; }
    // The pixel at which a finger gives `value` (each -1..1).
    vec2 screen_point_for(vec2 value) const;

    void on_start() final;
    // The derived stick's own set-up; character_input is already looked up.
    virtual void start_stick() {}

    void on_pointer_down(const PointerEvent& e) override;
    void on_drag(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;
    void on_disable() override { release(); }

private:
    void follow(vec2 pixel);
    void release();
    vec2 key_value() const;

    vec2 finger_value_{0, 0};
    bool held_ = false;
    int pointer_id_ = 0;
};

}  // namespace plat
