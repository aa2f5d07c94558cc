// The character input state: what the player asks the character to do this frame. Move sources
// (the on-screen stick, keys) and look sources (the touch area, the mouse) write it through
// set_move / set_look; the third-person controller reads it each frame.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

namespace plat {

class CharacterInput : public Component {
public:
    // ---- The state, as the controller reads it
    vec2 move{0, 0};  // x sideways, y forward
    vec2 look{0, 0};  // x turns the camera sideways, y up and down (this frame's amount)
    bool sprint = false;
    // A request; the controller clears it once it has read it. No key asks for it: Space is the
    // Hide button's, and a hide must not hop.
    bool jump = false;
    bool analog_movement = true;  // speed follows how far the stick is pushed

    // ---- The game's sliders (scene data; may be unset)
    Ref<Slider> speedSlider;     // replaces move components beyond ±1.5
    Ref<Slider> RotationSlider;  // scales the look input

    // move = (x, y); a component beyond ±1.5 becomes speedSlider's value with its sign (+ for 0);
    // sprint = |move| > 1. With no speedSlider such a component is kept as given (logged once).
    void set_move(vec2 value);
    // look = (r·x, −r·y), r = RotationSlider's value; with no RotationSlider r = 1 (logged once).
    void set_look(vec2 value);

private:
    bool logged_no_speed_slider_ = false;
    bool logged_no_rotation_slider_ = false;
};

}  // namespace plat
