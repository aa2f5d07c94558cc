// A hint object: shows its hint while the player is at it; using it wins the level.
#pragma once

#include <string>

#include "levels/Interactable.h"

class interact_script : public Interactable {
public:
    std::string Text_1;  // the hint while canInterct
    std::string Text_2;  // the hint otherwise
    bool canInterct = false;

    // It has no outline and needs no player.
    void SetUp() override {}
    void OnHoverEnter() override;
    void OnHoverExit() override;
    void OnInteracting() override;
};
