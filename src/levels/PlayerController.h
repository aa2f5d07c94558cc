// The player character of a stealth level: shows the character chosen in the start menu, wires the
// interact button to the interactable the player stands at, hides in a box on a short timed
// sequence, carries one butel, and ends the level by trigger volumes ("Enemy" fails it unless
// hidden, "Bab_alkhawa" wins it while a butel is carried).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "levels/Interactable.h"
#include "platform/anim/animator.h"
#include "platform/character/third_person_controller.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/physics/world.h"
#include "platform/sequence.h"

class Butels;

// What the pursuer-aware hide needs of the level's pursuer: its chase flag, written directly.
// The pursuer (Enemy2) derives from it.
class Pursuer : public plat::Component {
public:
    bool CanFollow = false;
};

class PlayerController : public plat::Component {
public:
    using Onhide = std::function<void()>;
    // Fired at each hide press that goes into the box (before the player counts as hidden).
    static plat::Signal<> onhide;

    // ---- Scene data
    plat::Ref<plat::SceneObject> Box;
    plat::Ref<plat::SceneObject> butelPocket;
    plat::Ref<plat::SceneObject> butelPocket_2;
    plat::Ref<plat::SceneObject> butelPocket_3;
    plat::Ref<plat::SceneObject> Gun;
    plat::Ref<plat::ThirdPersonController> thirdPersonController;
    plat::Ref<plat::Animator> anim;
    uint32_t layer = plat::kDefaultRaycastLayers;  // what someIteractable probes
    // ---- Run time
    plat::Ref<Butels> butel;
    plat::Ref<Interactable> interactable;
    bool isHiden = false;
    bool canShow = false;
    bool interact = false;  // scene data: the per-frame interact-button logic
    std::vector<plat::Ref<plat::SceneObject>> AvailablePlayers;  // one model per roster entry
    // The level's pursuer, found before the first frame (none in most levels).
    plat::Ref<Pursuer> CanFollow;

    // ---- Carrying
    bool holdingButel() const { return bool(butel); }
    Butels* Butel() const { return butel.get(); }
    // Carries `value` (none drops it) and shows it in the pocket model.
    void Butel(Butels* value);

    void on_start() override;
    void on_frame() override;
    void on_trigger_enter(plat::Collider& other) override;
    void on_trigger_exit(plat::Collider& other) override;

    // Shows the roster entry chosen in the start menu.
    void SelectingPlayer();

    // ---- Hiding (the hide button)
    void ToHideAction();
    void toHide(bool hide);
    plat::Sequence ShowBox();
    // The same, also stopping the pursuer while hidden and releasing it on the way out.
    void ToHideAction_level4();
    void toHide_level4(bool hide);
    plat::Sequence ShowBox_level4();

    // A sphere cast ahead of the player against `layer`; a hit makes its interactable current.
    bool someIteractable();

    static constexpr float kBoxDelay = 0.3f;  // into the box, then again until the player may leave

private:
    void HidePress(bool pursuerAware);
    void SetInBox(bool value);
    void SetToHide(bool value);
    void SetPursuerFollows(bool follows);
    void MakeCurrent(Interactable* next);

    plat::SequenceHandle boxSequence;
    bool reportedNoLevelRun = false;
};
