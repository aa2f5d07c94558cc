/*
 * Copies one snapshot of the browser's pad into a PadState, which stays at its defaults when no
 * pad is connected.
 */
#include "backend/web/web_gamepad.h"

#include "backend/web/web_js.h"

namespace plat {

PadState read_web_gamepad() {
    PadState out;
    float v[21] = {};
    if (!tiptoe_read_gamepad(v)) return out;
    out.connected = true;
    // PadButton values below left_trigger must follow the order in which the page fills the array.
    for (int b = 0; b < int(PadButton::left_trigger); ++b) out.buttons[b] = v[b] > 0.5f;
    // The browser's sticks point down for y.
    out.left_stick = {v[15], -v[16]};
    out.right_stick = {v[17], -v[18]};
    out.left_trigger = v[19];
    out.right_trigger = v[20];
    return out;
}

}  // namespace plat
