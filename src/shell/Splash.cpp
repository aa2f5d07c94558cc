/*
 * Drives the bar from on_frame, where count lets only the first frame past the threshold request
 * the load.
 */
#include "shell/Splash.h"

#include "platform/engine.h"

void Splash::on_frame() {
    if (!slide) return;
    slide->set_value(slide->value() + plat::time().delta * speed);
    if (slide->value() < 0.75f) return;
    if (count++ == 0) LoadGameku();
}

void Splash::LoadGameku() {
    plat::log_info("Load");
    plat::engine().load_scene_in_background("01_Start_Menu");
}
