// A butel (the level's bottle) to pick up: the player carries one at most.
#pragma once

#include "levels/Interactable.h"
#include "platform/render.h"

class Butels : public Interactable {
public:
    plat::Material material;  // taken from its mesh renderer at set-up

    void SetUp() override;
    void OnInteracting() override;
};
