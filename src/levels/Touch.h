// The touch area that turns the camera: a finger dragged on it feeds its movement in pixels this
// frame to the look input; with no finger down the look input is zero.
#pragma once

#include "platform/character/character_input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

class Touch : public plat::Component, public plat::PointerHandler {
public:
    plat::vec2 TouchDist{0, 0};   // the pointer's movement this frame, pixels
    plat::vec2 pointerOld{0, 0};  // its position last frame
    int pointerId = 0;
    bool Pressed = false;
    // ---- Scene data
    plat::Ref<plat::CharacterInput> input;

    void on_frame() override;
    void on_pointer_down(const plat::PointerEvent& e) override;
    void on_pointer_up(const plat::PointerEvent& e) override;

private:
    bool logged_no_input_ = false;
};
