// The fixed on-screen stick that walks the character: its values are the move input every frame.
#pragma once

#include "platform/character/on_screen_stick.h"

class FixedJoystick : public plat::OnScreenStick {
public:
    void on_frame() override {
        if (character_input) character_input->set_move({horizontal(), vertical()});
    }
};
