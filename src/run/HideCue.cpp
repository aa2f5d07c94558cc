/*
 * Drives a progress bar over a character from two states: the animator's "ToHide" flag and whether
 * the box object is active. Each frame derives the bar's fill, colour, label and visibility from
 * them; only a partial fill carries over between frames.
 */
#include "run/HideCue.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/engine.h"

void HideCue::on_start() {
    if (!anim || !box || !mark || !fill) plat::log_error("[HideCue] " + object().path() + ": needs anim, box, mark and fill");
    if (mark) mark->object().set_active(false);
}

void HideCue::Pressed() {
    // A second press may find "ToHide" still on, when on_frame would go on filling from the old
    // value.
    if (anim && anim->get_bool("ToHide") && box && !box->active_self()) progress = 0;
}

void HideCue::on_frame() {
    if (!anim || !box || !mark || !fill) return;
    counts = box->active_self();
    const bool getting_in = !counts && anim->get_bool("ToHide");
    // At a delay of 0.3 a frame of 0.03 s adds 0.1.
    if (counts) progress = 1;
    else if (getting_in) progress = std::min(progress + plat::time().delta / delay, 0.97f);  // full means hidden
    else progress = 0;
    bool shown = counts || getting_in;
    if (shown) {
        plat::Camera* cam = plat::main_camera();
        // Without a camera z is -1, which hides the mark.
        const plat::vec3 p = cam ? cam->world_to_screen_point(object().position() + plat::vec3(0, height, 0))
                                 : plat::vec3(0, 0, -1);
        shown = p.z > 0;
        if (shown) mark->place_at_screen_point({p.x, p.y});
    }
    if (mark->object().active_self() != shown) mark->object().set_active(shown);
    fill->set_fill_amount(progress);
    fill->color = counts ? hiddenColour : gettingInColour;
    if (label) label->text = counts ? "Hidden" : "Hiding";
}
