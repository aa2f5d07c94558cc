/*
 * Turns the pressed pointer's position into a per-frame difference and hands it to the character's
 * look input each frame, zero included, so the camera stops when the finger lifts.
 */
#include "levels/Touch.h"

#include "platform/engine.h"

void Touch::on_pointer_down(const plat::PointerEvent& e) {
    Pressed = true;
    pointerId = e.pointer_id;
    // Starting from the press point keeps the first difference small: pressed at (100,200) and
    // read at (112,195), it is (12,-5).
    pointerOld = e.position;
}

void Touch::on_pointer_up(const plat::PointerEvent&) { Pressed = false; }

void Touch::on_frame() {
    if (Pressed) {
        const plat::Input& in = plat::input();
        plat::vec2 p = pointerId >= 0 && size_t(pointerId) < in.touches().size()
                           ? in.touches()[size_t(pointerId)].position
                           : in.mouse_position();
        TouchDist = p - pointerOld;
        pointerOld = p;
    } else {
        TouchDist = {0, 0};
    }
    if (input) {
        input->set_look(TouchDist);
    } else if (!logged_no_input_) {
        plat::log_error("[Touch] " + object().path() + ": no character input to turn the camera");
        logged_no_input_ = true;
    }
}
