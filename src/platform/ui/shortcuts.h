// Keyboard shortcuts for on-screen buttons. Scene data puts a KeyShortcut on a Button's object;
// when the key goes down the button is tapped at its centre, exactly as a finger would: only if it
// is visible, usable and on top there (an ad card or a panel over it takes the tap instead).
// Conventions: Key::space = hide, Key::e = interact, Key::escape = pause.
#pragma once

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object.h"

namespace plat {

class KeyShortcut : public Component {
public:
    Key key = Key::count;  // Key::count: none
    void on_create() override;
};

// Puts a shortcut on `button_object` (scene-builder helper); returns it.
KeyShortcut* add_key_shortcut(SceneObject* button_object, Key key);

// Runs after the interface's own pointer pass, in the same step of the frame.
class ShortcutSystem : public System {
public:
    void ui_pass() override;
};

}  // namespace plat
