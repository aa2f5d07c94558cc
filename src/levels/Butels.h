// A butel (the level's bottle) to pick up: the player carries one at most.
#pragma once

#include "levels/Interactable.h"
#include "platform/events.h"
#include "platform/render.h"

class Butels : public Interactable {
public:
    plat::Material material;  // taken from its mesh renderer at set-up
    // Fired when the player takes it (the HUD's carried-bottle icon shows).
    plat::CustomEvents OnTaken;

    void SetUp() override;
    void OnInteracting() override;
    std::string UseHint() const override;
};

// Both player controllers carry a butel the same way: the pocket shows it in the butel's material,
// or hides when nothing is carried. `owner` names the controller in error lines.
void ShowInPocket(plat::SceneObject* pocket, Butels* butel, const char* owner);
