/*
 * Runs the player's interaction, hiding and carrying, with isHiden and interactable as the state
 * they share. Trigger volumes and the probe choose the current interactable, and on_frame binds
 * the canvasmanager's button to it. A hide press goes through HidePress into toHide or
 * toHide_level4, which start a timed sequence that sets isHiden and later canShow; leaving the box
 * needs canShow. Entering an Enemy volume fails the level unless isHiden is set, and a carried
 * butel makes the Bab_alkhawa volume a win.
 */
#include "levels/PlayerController.h"

#include "levels/Butels.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/audio/source.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "run/canvasmanager.h"
#include "shell/PlayerPrefHelper.h"

using plat::engine;

plat::Signal<> PlayerController::onhide;

namespace {
canvasmanager* level_run(const char* where) {
    if (canvasmanager::Instance) return canvasmanager::Instance.get();
    plat::log_error(std::string("[PlayerController] ") + where + ": the level has no canvasmanager");
    return nullptr;
}
}  // namespace

void PlayerController::on_start() {
    CanFollow = engine().find_first<Pursuer>();
    SelectingPlayer();
}

void PlayerController::SelectingPlayer() {
    int i = PlayerPrefHelper::GetCurrentSelectedPlayer();
    if (AvailablePlayers.empty()) return;
    // A stored choice outside the list, such as 5 with 4 models, or an empty slot falls back to
    // model 0; if that is empty too, the models are left as they are.
    if (i < 0 || size_t(i) >= AvailablePlayers.size() || !AvailablePlayers[size_t(i)]) {
        plat::log_error("[PlayerController] SelectingPlayer: character " + std::to_string(i) + " is not among the " +
                        std::to_string(AvailablePlayers.size()) + " models; showing the first");
        i = 0;
        if (!AvailablePlayers[0]) return;
    }
    for (auto& model : AvailablePlayers)
        if (model) model->set_active(false);
    plat::SceneObject& chosen = *AvailablePlayers[size_t(i)];
    chosen.set_active(true);
    if (!anim) return;
    if (auto* look = chosen.get_component<plat::Animator>()) {
        // Only the avatar is taken over; flags such as ToHide go on being set on the controller's
        // own anim.
        anim->avatar = look->avatar;
    } else {
        plat::log_error("[PlayerController] SelectingPlayer: model '" + chosen.name + "' has no animator");
    }
    // Rebind to the new model.
    anim->set_enabled(false);
    anim->set_enabled(true);
}

// ---- The interact button

void PlayerController::on_frame() {
    if (!interact || isHiden) return;  // while hidden the button keeps its state and listener
    canvasmanager* run = canvasmanager::Instance.get();
    plat::Button* button = run ? run->buttonIteracteble.get() : nullptr;
    if (!button) {
        // Logged once per controller, since this runs every frame; the hover call below still
        // happens without a button.
        if (!reportedNoLevelRun)
            plat::log_error("[PlayerController] interact: no canvasmanager with an interact button in the level");
        reportedNoLevelRun = true;
    }
    if (!interactable) {
        interactable = nullptr;
        if (button) button->interactable = false;
        return;
    }
    if (button) button->interactable = true;
    interactable->OnHoverEnter();
    if (!button || !interactable) return;
    // Without this each frame would add another listener, and one press would run OnInteracting
    // many times.
    button->on_click.remove_all_listeners();
    plat::Ref<Interactable> target = interactable;
    button->on_click.add_listener([target] {
        if (target) target->OnInteracting();
    });
}

// ---- Hiding

void PlayerController::SetInBox(bool value) {
    if (thirdPersonController) thirdPersonController->inBox = value;
    else plat::log_error("[PlayerController] hide: thirdPersonController is not set");
}

void PlayerController::SetToHide(bool value) {
    if (anim) anim->set_bool("ToHide", value);
}

void PlayerController::SetPursuerFollows(bool follows) {
    if (CanFollow) CanFollow->CanFollow = follows;
}

// isHiden alone picks the direction. It turns true 0.3 s into a hide, so a press before that hides
// again and restarts the wait.
void PlayerController::HidePress(bool pursuerAware) {
    if (isHiden) {
        SetInBox(false);
        pursuerAware ? toHide_level4(false) : toHide(false);
    } else {
        SetInBox(true);
        pursuerAware ? toHide_level4(true) : toHide(true);
        onhide.fire();
    }
    // Every press thuds, also one that changes nothing.
    if (thirdPersonController && thirdPersonController->landing_clip)
        plat::play_clip_at_point(thirdPersonController->landing_clip, object().position(), 1.0f);
}

void PlayerController::ToHideAction() { HidePress(false); }
void PlayerController::ToHideAction_level4() { HidePress(true); }

void PlayerController::toHide(bool hide) {
    if (hide) {
        // An older sequence left running would set isHiden on its own schedule: with presses at 0
        // and 0.2 s, at 0.3 s instead of 0.5 s.
        if (boxSequence) stop_sequence(boxSequence);
        canShow = false;
        SetToHide(true);
        boxSequence = start_sequence(ShowBox(), "ShowBox");
        return;
    }
    // canShow comes 0.6 s after the hide press, two waits of kBoxDelay; a call before that returns
    // with isHiden unchanged.
    if (!canShow) return;
    isHiden = false;
    if (Box) Box->set_active(false);
    SetToHide(false);
}

plat::Sequence PlayerController::ShowBox() {
    // During this first wait isHiden is still false, so an Enemy volume entered now fails the
    // level.
    co_await plat::wait_seconds(kBoxDelay);
    if (Box) Box->set_active(true);
    isHiden = true;
    co_await plat::wait_seconds(kBoxDelay);
    canShow = true;
}

void PlayerController::toHide_level4(bool hide) {
    if (hide) {
        if (boxSequence) stop_sequence(boxSequence);
        canShow = false;
        SetToHide(true);
        boxSequence = start_sequence(ShowBox_level4(), "ShowBox_level4");
        // The pursuer stops at the press itself, 0.3 s before isHiden turns true.
        SetPursuerFollows(false);
        return;
    }
    if (!canShow) return;
    isHiden = false;
    // Sets the chase going even if the pursuer was idle before the hide.
    SetPursuerFollows(true);
    if (Box) Box->set_active(false);
    SetToHide(false);
}

plat::Sequence PlayerController::ShowBox_level4() {
    co_await plat::wait_seconds(kBoxDelay);
    if (Box) Box->set_active(true);
    isHiden = true;
    co_await plat::wait_seconds(kBoxDelay);
    canShow = true;
    // Cleared again, which overrides a chase started from outside during the 0.6 s.
    SetPursuerFollows(false);
}

// ---- Carrying

void PlayerController::Butel(Butels* value) {
    butel = value;
    ShowInPocket(butelPocket.get(), value, "PlayerController");
}

// ---- Trigger volumes

void PlayerController::MakeCurrent(Interactable* next) {
    // The old one gets its hover exit before it is replaced. A tagged object without an
    // Interactable passes null, which leaves nothing current.
    if (interactable) interactable->OnHoverExit();
    interactable = next;
}

void PlayerController::on_trigger_enter(plat::Collider& other) {
    plat::SceneObject& o = other.object();
    const std::string& tag = o.tag;
    if (tag == "Enemy" && !isHiden) {
        if (auto* run = level_run("Enemy")) run->Failmethod();
    }
    if (tag == "Interactable") {
        MakeCurrent(o.get_component<Interactable>());
        plat::log_info(o.name);
    }
    if (tag == "Bab_alkhawa" && holdingButel()) {
        if (auto* run = level_run("Bab_alkhawa")) run->Winmethod();
        engine().set_time_scale(0);
    }
    if (tag == "Bab_alkhawi") {
        // This volume fires once.
        if (auto* box = o.get_component<plat::BoxCollider>()) box->set_enabled(false);
    }
}

void PlayerController::on_trigger_exit(plat::Collider& other) {
    if (other.object().tag != "Interactable") return;
    if (interactable) interactable->OnHoverExit();
    interactable = nullptr;
    plat::log_info(other.object().name + " exit");
}

// ---- The probe

bool PlayerController::someIteractable() {
    std::optional<Interactable*> probed = ProbeForInteractable(object(), layer);
    // A miss keeps the current interactable, while a hit without one clears it and still returns
    // true.
    if (!probed) return false;
    Interactable* found = *probed;
    if (interactable && interactable.get() != found) interactable->OnHoverExit();
    interactable = found;
    return true;
}
