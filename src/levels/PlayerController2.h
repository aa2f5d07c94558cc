// The reduced player controller of the levels that end through the event hub GameManager: the same
// hide cycle, carrying, interact button, trigger rules and probe as PlayerController, without the
// character choice, the extra pockets or the pursuer. A guard's touch and the goal go to the hub.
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
class GameManager;

class PlayerController2 : public plat::Component {
public:
    using Onhide = std::function<void()>;
    // Its own event, apart from PlayerController's: nothing in the game listens to it.
    static plat::Signal<> onhide;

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
    bool canShow = false;
    bool interact = false;  // scene data: the per-frame interact-button logic

    // ---- Carrying
    bool holdingButel() const { return bool(butel); }
    Butels* Butel() const { return butel.get(); }
    void Butel(Butels* value);

    void on_frame() override;
    void on_trigger_enter(plat::Collider& other) override;
    void on_trigger_exit(plat::Collider& other) override;

    // ---- Hiding (the hide button)
    void ToHideAction();
    void toHide(bool hide);
    plat::Sequence ShowBox();

    bool someIteractable();

    static constexpr float kBoxDelay = 0.3f;

private:
    GameManager* Hub(const char* where);
    void MakeCurrent(Interactable* next);

    plat::SequenceHandle boxSequence;
    bool reportedNoHub = false;
};
