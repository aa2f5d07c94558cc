// Where a carried butel is placed: a shadow previews the slot while the player holds a butel at
// it, and placing the butel fills the slot and wins the level.
#pragma once

#include <vector>

#include "levels/Interactable.h"
#include "platform/events.h"

class ButelTargets : public Interactable {
public:
    using OnButelsColectionFinished = std::function<void()>;
    static plat::Signal<> onButelsColectionFinished;
    // The slot the next placed butel fills; every target resets it at set-up.
    static int collectedButels;

    // ---- Scene data: one placed-butel model and one shadow per slot, all inactive at first.
    std::vector<plat::Ref<plat::SceneObject>> Butels;
    std::vector<plat::Ref<plat::SceneObject>> shadows;
    // Fired when a carried butel is placed here (the HUD's carried-bottle icon goes).
    plat::CustomEvents OnPlaced;

    void SetUp() override;
    void OnHoverEnter() override;
    void OnHoverExit() override;
    void OnInteracting() override;
    std::string UseHint() const override;

private:
    // The slot's entry of `list`, or null (reported) when the list is short.
    plat::SceneObject* Slot(std::vector<plat::Ref<plat::SceneObject>>& list, const char* what) const;
};
