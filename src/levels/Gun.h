// The gun pickup: taking it hands the player its own gun object.
#pragma once

#include "levels/Interactable.h"
#include "platform/events.h"

class Gun : public Interactable {
public:
    plat::CustomEvents OnGrab;

    void OnInteracting() override;
    std::string UseHint() const override { return "Take the gun"; }
};
