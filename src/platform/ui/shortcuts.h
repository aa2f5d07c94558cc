// Keyboard shortcuts for on-screen buttons. Scene data puts a KeyShortcut on a Button's object;
// when the key goes down the button is tapped at its centre, exactly as a finger would: only if it
// is visible, usable and on top there (an ad card or a panel over it takes the tap instead).
// Conventions: Key::space = hide, Key::e = interact, Key::escape = pause, Key::q = aim, Key::f = fire;
// a gamepad's A, X and Start press the first three, its triggers aim and fire, B presses back/close
// buttons (add_pad_shortcut).
#pragma once

#include "platform/engine.h"
#include "platform/input/pad_state.h"
#include "platform/input/input.h"
#include "platform/object.h"

namespace plat {

class Button;

class KeyShortcut : public Component {
public:
    Key key = Key::count;            // Key::count: none
    PadButton pad = PadButton::count;  // the gamepad button that presses it too; count: none
    void on_create() override;
};

// Puts a shortcut on `button_object` (scene-builder helper), with the gamepad button of the same
// role (space: A, e: X, escape: Start, q: the left trigger, f: the right); returns it.
KeyShortcut* add_key_shortcut(SceneObject* button_object, Key key);
// A gamepad button alone (B for back and close, the triggers for aim and fire).
KeyShortcut* add_pad_shortcut(SceneObject* button_object, PadButton pad);

// ---- Taps as a finger makes them
// The object whose handler a tap at `p` reaches: the event bubbles up from the topmost graphic.
const SceneObject* tap_taker_at(vec2 p);
// A finger at the centre of `c`'s widget reaches `c`'s object (nothing hides or covers it).
bool tap_reaches(const Component& c);
// Taps `b` at its centre: pointer down and up, as a quick finger.
void tap_centre(Button& b);

// Runs after the interface's own pointer pass, in the same step of the frame.
class ShortcutSystem : public System {
public:
    void ui_pass() override;
};

}  // namespace plat
