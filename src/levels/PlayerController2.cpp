/*
 * isHiden ties the parts together: ToHideAction reads it to choose between entering and leaving
 * the box, ShowBox sets it after a delay, on_frame leaves the button alone while it is set, and
 * on_trigger_enter ignores guards. The trigger volumes and the probe share interactable, which
 * on_frame binds to the hub's button. Both endings reach the GameManager through Hub, which logs
 * when there is none.
 */
#include "levels/PlayerController2.h"

#include <string>

#include "levels/Butels.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/audio/source.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "run/GameManager.h"

using plat::engine;

plat::Signal<> PlayerController2::onhide;

GameManager* PlayerController2::Hub(const char* where) {
    if (GameManager::instance) return GameManager::instance.get();
    plat::log_error(std::string("[PlayerController2] ") + where + ": the level has no GameManager");
    return nullptr;
}

// ---- The interact button

void PlayerController2::on_frame() {
    if (!interact || isHiden) return;  // while hidden the button keeps its state and listener
    GameManager* hub = GameManager::instance.get();
    plat::Button* button = hub ? hub->buttonIteracteble.get() : nullptr;
    if (!button) {
        // The flag keeps a missing button to one log entry per controller instead of one per
        // frame.
        if (!reportedNoHub)
            plat::log_error("[PlayerController2] interact: no GameManager with an interact button in the level");
        reportedNoHub = true;
    }
    if (!interactable) {
        interactable = nullptr;
        if (button) button->interactable = false;
        return;
    }
    if (button) button->interactable = true;
    interactable->OnHoverEnter();
    if (!button || !interactable) return;
    // Clearing first leaves a single listener, bound to this frame's interactable; a press after
    // that object is gone does nothing.
    button->on_click.remove_all_listeners();
    plat::Ref<Interactable> target = interactable;
    button->on_click.add_listener([target] {
        if (target) target->OnInteracting();
    });
}

// ---- Hiding

void PlayerController2::ToHideAction() {
    if (isHiden) {
        if (thirdPersonController) thirdPersonController->inBox = false;
        toHide(false);
    } else {
        // inBox is set at once, but isHiden waits 0.3 s inside ShowBox, so onhide listeners still
        // see a player who is not hidden.
        if (thirdPersonController) thirdPersonController->inBox = true;
        toHide(true);
        onhide.fire();
    }
    // A missing controller skips inBox and the thud; toHide has been called either way.
    if (!thirdPersonController) plat::log_error("[PlayerController2] hide: thirdPersonController is not set");
    // Every press thuds, also one that changes nothing.
    if (thirdPersonController && thirdPersonController->landing_clip)
        plat::play_clip_at_point(thirdPersonController->landing_clip, object().position(), 1.0f);
}

void PlayerController2::toHide(bool hide) {
    if (hide) {
        // A second press before isHiden turns true restarts both waits: pressed at 0 and 0.2 s,
        // the box appears at 0.5 s and can be left from 0.8 s.
        if (boxSequence) stop_sequence(boxSequence);
        canShow = false;
        if (anim) anim->set_bool("ToHide", true);
        boxSequence = start_sequence(ShowBox(), "ShowBox");
        return;
    }
    if (!canShow) return;
    isHiden = false;
    if (Box) Box->set_active(false);
    if (anim) anim->set_bool("ToHide", false);
}

plat::Sequence PlayerController2::ShowBox() {
    co_await plat::wait_seconds(kBoxDelay);
    if (Box) Box->set_active(true);
    isHiden = true;
    // Until this second wait ends toHide(false) returns early, so the player stays hidden for at
    // least 0.3 s.
    co_await plat::wait_seconds(kBoxDelay);
    canShow = true;
}

// ---- Carrying

void PlayerController2::Butel(Butels* value) {
    butel = value;
    ShowInPocket(butelPocket.get(), value, "PlayerController2");
}

// ---- Trigger volumes

void PlayerController2::MakeCurrent(Interactable* next) {
    if (interactable) interactable->OnHoverExit();
    interactable = next;
}

void PlayerController2::on_trigger_enter(plat::Collider& other) {
    plat::SceneObject& o = other.object();
    const std::string& tag = o.tag;
    if (tag == "Enemy" && !isHiden) {
        if (auto* hub = Hub("Enemy")) hub->GameOver();
    }
    if (tag == "Interactable") {
        MakeCurrent(o.get_component<Interactable>());
        plat::log_info(o.name);
    }
    if (tag == "Bab_alkhawa" && holdingButel()) {
        // Unlike PlayerController, this leaves the time scale alone and only tells the hub.
        if (auto* hub = Hub("Bab_alkhawa")) hub->GameComplete();
    }
    if (tag == "Bab_alkhawi") {
        // This volume fires once.
        if (auto* box = o.get_component<plat::BoxCollider>()) box->set_enabled(false);
    }
}

void PlayerController2::on_trigger_exit(plat::Collider& other) {
    if (other.object().tag != "Interactable") return;
    if (interactable) interactable->OnHoverExit();
    interactable = nullptr;
    plat::log_info(other.object().name + " exit");
}

// ---- The probe

bool PlayerController2::someIteractable() {
    std::optional<Interactable*> probed = ProbeForInteractable(object(), layer);
    if (!probed) return false;
    Interactable* found = *probed;
    // Skipped when the probe finds the same one again, so its outline is not turned red.
    if (interactable && interactable.get() != found) interactable->OnHoverExit();
    interactable = found;
    return true;
}
