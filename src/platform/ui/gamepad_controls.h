// The gamepad plays the on-screen controls as a player's fingers would: the left stick puts a
// finger on the on-screen stick, the right stick drags one across the look area (a PadLook), and
// buttons tap the buttons that carry them (KeyShortcut::pad). Where no on-screen stick can be
// reached (menus, panels over the play area, an ad card) a focus ring moves between the buttons and
// sliders a finger could use, with the d-pad or the left stick; A taps the button it is on, and left
// and right move the slider it is on. What a finger could not reach (hidden, unusable or covered)
// the gamepad does not reach either.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/input/pad_state.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

namespace plat {

// What the left stick puts a finger on: the on-screen stick derives from it, so the interface
// finds the stick without knowing the character that reads it.
class PadStick : public Component {};

// Marks the widget the right stick drags a finger across (scene data).
class PadLook : public Component {
public:
    // How far the finger moves at full tilt: about 190° a second at the default look speed.
    float pixels_per_second = 600;
    void on_create() override;
};

class PadSystem : public System {
public:
    void ui_pass() override;
    void collect(RenderList& out) override;
    void on_scene_unloaded() override;

    // The ring is showing: A taps the focused button instead of A's shortcut.
    bool focus_showing() const { return focus_showing_; }
    // The Button or Slider the ring is on.
    Component* focused() const { return focus_.get(); }
    // A slider moves by this part of its range a step (whole-number sliders by at least 1).
    static constexpr float slider_step = 0.05f;

private:
    struct Finger {
        bool down = false;
        bool began = false;
        bool lifting = false;
        vec2 position{0, 0};
        vec2 centre{0, 0};
    };
    static bool hold(Finger& f, const RectWidget* target, vec2 v);
    void move_stick_finger(const PadState& pad, PadStick* stick);
    void move_look_finger(const PadState& pad);
    void update_focus(const Input& in, bool stick_reachable);
    void move_focus(vec2 direction);
    void step_focus(vec2 direction);
    static void place(Finger& f, std::vector<Touch>& out);

    Finger stick_finger_, look_finger_;
    bool pad_used_ = false;
    bool focus_showing_ = false;
    Ref<Component> focus_;
    vec2 focus_at_{-1, -1};
    vec2 held_direction_{0, 0};
    double repeat_at_ = 0;
};

}  // namespace plat
