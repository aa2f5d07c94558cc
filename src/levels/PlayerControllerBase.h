// What both player controllers of a stealth level do alike: the interact button bound to the
// interactable the player stands at, the hide cycle on its short timed sequence, carrying one butel,
// the trigger rules ("Enemy" loses unless hidden, "Bab_alkhawa" wins while a butel is carried,
// "Bab_alkhawi" fires once) and the probe ahead. A controller says which level run it reports to.
#pragma once

#include <cstdint>
#include <functional>

#include "levels/Interactable.h"
#include "platform/anim/animator.h"
#include "platform/character/third_person_controller.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics/world.h"
#include "platform/sequence.h"

class Butels;
namespace plat {
class Button;
}

class PlayerControllerBase : public plat::Component {
public:
    using Onhide = std::function<void()>;

    // ---- Scene data
    plat::Ref<plat::SceneObject> Box;
    plat::Ref<plat::SceneObject> butelPocket;
    plat::Ref<plat::SceneObject> Gun;
    plat::Ref<plat::ThirdPersonController> thirdPersonController;
    plat::Ref<plat::Animator> anim;
    uint32_t layer = plat::kDefaultRaycastLayers;  // what someIteractable probes
    // ---- Run time
    plat::Ref<Butels> butel;
    plat::Ref<Interactable> interactable;
    bool isHiden = false;
    static constexpr const char* kOutToPickUp = "Come out of the box to pick it up";
    static constexpr const char* kOutToUse = "Come out of the box to use it";
    bool canShow = false;
    bool interact = false;  // scene data: the per-frame interact-button logic

    // ---- Carrying
    bool holdingButel() const { return bool(butel); }
    Butels* Butel() const { return butel.get(); }
    // Carries `value` (none drops it) and shows it in the pocket model.
    void Butel(Butels* value);

    void on_frame() override;
    void on_trigger_enter(plat::Collider& other) override;
    void on_trigger_exit(plat::Collider& other) override;

    // ---- Hiding (the hide button)
    void ToHideAction();
    void toHide(bool hide);
    plat::Sequence ShowBox();

    // A sphere cast ahead of the player against `layer`; a hit makes its interactable current.
    bool someIteractable();

    static constexpr float kBoxDelay = 0.3f;  // into the box, then again until the player may leave

protected:
    // ---- What a controller tells apart
    virtual const char* Name() const = 0;     // its log lines' prefix
    virtual const char* RunName() const = 0;  // the level run it reports to, for its log lines
    virtual plat::Button* InteractButton() const = 0;  // none without a level run
    virtual void FireOnhide() = 0;
    virtual void ReportLoss() = 0;
    virtual void ReportWin() = 0;
    // Where the level has a pursuer: whether it may chase (only the pursuer-aware hide calls it).
    virtual void SetPursuerFollows(bool) {}

    // The level run is missing where it was needed.
    void LogNoRun(const char* where) const;
    // A press of the hide button: in, or out once unlocked; the pursuer-aware press also holds
    // the pursuer while hidden.
    void HidePress(bool pursuerAware);
    void Hide(bool hide, bool pursuerAware);
    plat::Sequence BoxCycle(bool pursuerAware);

private:
    void SetInBox(bool value);
    void SetToHide(bool value);
    void MakeCurrent(Interactable* next);

    plat::SequenceHandle boxSequence;
    bool reportedNoLevelRun = false;
    bool boxHint_ = false;  // the hint line says to come out of the box to use what is here
};
