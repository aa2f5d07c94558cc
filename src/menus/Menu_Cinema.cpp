/*
 * Switches the start menu between two views by turning one virtual camera on and the other off.
 * The panel being left hides at once, while the panel being entered waits in a sequence for the
 * camera blend. on_start sets the main-menu state without a wait.
 */
#include "menus/Menu_Cinema.h"

#include <algorithm>

#include "platform/engine.h"
#include "shell/GameSettings.h"

namespace {
void set_shown(const plat::Ref<plat::SceneObject>& o, bool shown) {
    if (o) o->set_active(shown);
}
// The panel follows the camera's blend, which reduce-motion cuts short.
float wait_for_blend(float seconds) {
    // Taking the smaller value means reduce-motion can shorten the 2.4 s wait but never lengthen
    // it.
    return plat::engine().options().reduce_motion ? std::min(seconds, plat::PlayerOptions::calm_blend_seconds)
                                                  : seconds;
}
}  // namespace

void Menu_Cinema::set_camera(size_t i, bool live) {
    // A missing camera is logged and skipped, so the panels still switch.
    if (i < Cams.size() && Cams[i]) Cams[i]->object().set_active(live);
    else plat::log_error("[menus] Menu_Cinema: camera " + std::to_string(i) + " is not set");
}

void Menu_Cinema::on_start() {
    set_camera(0, true);
    set_camera(1, false);
    set_shown(TimerSelection, false);
    set_shown(MainMenu, true);
}

void Menu_Cinema::GoTo_playerSelection() {
    plat::log_info("Going To Player Selection");
    set_camera(1, true);
    set_camera(0, false);
    start_sequence(WaitTansaction(), "WaitTansaction");
    set_shown(MainMenu, false);
    GameSettings::Vibrate();
}

void Menu_Cinema::Go_back_toMenu() {
    plat::log_info("Going To Menu");
    set_camera(1, false);
    set_camera(0, true);
    start_sequence(WaitTansaction_menu(), "WaitTansaction_menu");
    set_shown(TimerSelection, false);
    GameSettings::Vibrate();
}

plat::Sequence Menu_Cinema::WaitTansaction() {
    co_await plat::wait_seconds(wait_for_blend(transition_seconds));
    set_shown(TimerSelection, true);
}

plat::Sequence Menu_Cinema::WaitTansaction_menu() {
    co_await plat::wait_seconds(wait_for_blend(transition_seconds));
    set_shown(MainMenu, true);
}

void HowtoPanel::OpenPanel() {
    // Despite the method's name, a call on a shown panel hides it.
    if (Panel) Panel->set_active(!Panel->active_self());
}
