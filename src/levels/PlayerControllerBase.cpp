/*
 * Runs what the player controllers share: the interact button, the box, carrying and the trigger
 * volumes. Trigger volumes and the probe choose the current interactable, and on_frame then lights
 * the button and points its click at that object. A hide press goes through Hide into the timed
 * BoxCycle, which sets isHiden and later canShow; isHiden in turn decides whether an "Enemy"
 * volume ends the level and whether on_frame leaves the button alone. Subclasses supply the
 * button, the reports and the pursuer through virtual calls.
 */
#include "levels/PlayerControllerBase.h"

#include <string>

#include "levels/Butels.h"
#include "platform/audio/source.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"
#include "run/GuidelineUi.h"

void PlayerControllerBase::LogNoRun(const char* where) const {
    plat::log_error(std::string("[") + Name() + "] " + where + ": the level has no " + RunName());
}

// ---- The interact button

void PlayerControllerBase::on_frame() {
    if (!interact) return;
    if (isHiden) {  // the button keeps its state and listener; an unlit one says why
        plat::Button* button = InteractButton();
        // True while something is in reach but its button is unlit. Comparing it with boxHint_
        // means the line is shown or hidden only when this changes, not on every frame in the box.
        const bool say = interactable && button && !button->interactable;
        if (say && !boxHint_ && GuidelineUi::instance_)
            GuidelineUi::instance_->ShowGuideLine(dynamic_cast<Butels*>(interactable.get()) ? kOutToPickUp : kOutToUse);
        else if (!say && boxHint_ && GuidelineUi::instance_)
            GuidelineUi::instance_->hideUiGuideline();
        boxHint_ = say;
        return;
    }
    if (boxHint_) {  // out: Use's own hint takes the line, or it clears
        boxHint_ = false;
        if (GuidelineUi::instance_) GuidelineUi::instance_->hideUiGuideline();
    }
    plat::Button* button = InteractButton();
    if (!button) {
        if (!reportedNoLevelRun)
            plat::log_error(std::string("[") + Name() + "] interact: no " + RunName() +
                            " with an interact button in the level");
        // Logs a missing button once; without this flag the error would repeat every frame.
        reportedNoLevelRun = true;
    }
    if (!interactable) {
        interactable = nullptr;
        if (button) button->interactable = false;
        return;
    }
    if (button) button->interactable = true;
    interactable->OnHoverEnter();
    // OnHoverEnter is virtual and may have changed the current interactable, so it is tested again
    // before use.
    if (!button || !interactable) return;
    // The listener is renewed each frame, so the old one must go first: otherwise, after 60 frames
    // at one object, a single click would call OnInteracting 60 times. Listeners added to this
    // button elsewhere are removed as well.
    button->on_click.remove_all_listeners();
    plat::Ref<Interactable> target = interactable;
    button->on_click.add_listener([target] {
        if (target) target->OnInteracting();
    });
}

// ---- Hiding

void PlayerControllerBase::SetInBox(bool value) {
    if (thirdPersonController) thirdPersonController->inBox = value;
    else plat::log_error(std::string("[") + Name() + "] hide: thirdPersonController is not set");
}

void PlayerControllerBase::SetToHide(bool value) {
    if (anim) anim->set_bool("ToHide", value);
}

void PlayerControllerBase::HidePress(bool pursuerAware) {
    if (isHiden) {
        SetInBox(false);
        Hide(false, pursuerAware);
    } else {
        SetInBox(true);
        Hide(true, pursuerAware);
        FireOnhide();
    }
    // Every press thuds, also one that changes nothing.
    if (thirdPersonController && thirdPersonController->landing_clip)
        plat::play_clip_at_point(thirdPersonController->landing_clip, object().position(), 1.0f);
}

void PlayerControllerBase::ToHideAction() { HidePress(false); }
void PlayerControllerBase::toHide(bool hide) { Hide(hide, false); }
plat::Sequence PlayerControllerBase::ShowBox() { return BoxCycle(false); }

void PlayerControllerBase::Hide(bool hide, bool pursuerAware) {
    if (hide) {
        // isHiden is still false during the first delay, so a second press then lands here again.
        // Stopping the running cycle starts the delays over and keeps two cycles from overlapping.
        if (boxSequence) stop_sequence(boxSequence);
        canShow = false;
        SetToHide(true);
        boxSequence = start_sequence(BoxCycle(pursuerAware), pursuerAware ? "ShowBox_level4" : "ShowBox");
        if (pursuerAware) SetPursuerFollows(false);
        return;
    }
    // Coming out is refused until BoxCycle has set canShow at its end. The return also comes
    // before the pursuer's release, so a refused call does not set him going.
    if (!canShow) return;
    isHiden = false;
    if (pursuerAware) SetPursuerFollows(true);
    if (Box) Box->set_active(false);
    SetToHide(false);
}

// Counted from the press: after one kBoxDelay the box appears and the player counts as hidden,
// after two he may come out. Until the first has passed, touching an "Enemy" volume still loses
// the level.
plat::Sequence PlayerControllerBase::BoxCycle(bool pursuerAware) {
    co_await plat::wait_seconds(kBoxDelay);
    if (Box) Box->set_active(true);
    isHiden = true;
    co_await plat::wait_seconds(kBoxDelay);
    canShow = true;
    // Something may have released the pursuer meanwhile.
    if (pursuerAware) SetPursuerFollows(false);
}

// ---- Carrying

void PlayerControllerBase::Butel(Butels* value) {
    butel = value;
    ShowInPocket(butelPocket.get(), value, Name());
}

// ---- Trigger volumes

void PlayerControllerBase::MakeCurrent(Interactable* next) {
    // The old one must hear the exit before it is replaced, or its outline would stay green and
    // its hint would stay up. A null next just clears the current one.
    if (interactable) interactable->OnHoverExit();
    interactable = next;
}

void PlayerControllerBase::on_trigger_enter(plat::Collider& other) {
    plat::SceneObject& o = other.object();
    const std::string& tag = o.tag;
    if (tag == "Enemy" && !isHiden) ReportLoss();
    if (tag == "Interactable") {
        MakeCurrent(o.get_component<Interactable>());
        plat::log_info(o.name);
    }
    // The butel is checked only on entering, so walking in without one does nothing.
    if (tag == "Bab_alkhawa" && holdingButel()) ReportWin();
    if (tag == "Bab_alkhawi") {
        // This volume fires once.
        if (auto* box = o.get_component<plat::BoxCollider>()) box->set_enabled(false);
    }
}

void PlayerControllerBase::on_trigger_exit(plat::Collider& other) {
    if (other.object().tag != "Interactable") return;
    if (interactable) interactable->OnHoverExit();
    interactable = nullptr;
    plat::log_info(other.object().name + " exit");
}

// ---- The probe

bool PlayerControllerBase::someIteractable() {
    std::optional<Interactable*> probed = ProbeForInteractable(object(), layer);
    if (!probed) return false;
    Interactable* found = *probed;
    // Finding the same object again skips the exit, so its outline and hint do not flicker. A null
    // result differs from a current one, so that one is told and dropped, and the method still
    // returns true.
    if (interactable && interactable.get() != found) interactable->OnHoverExit();
    interactable = found;
    return true;
}
