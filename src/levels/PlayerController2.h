// The reduced player controller of the levels that end through the event hub GameManager: the same
// hide cycle, carrying, interact button, trigger rules and probe as PlayerController, without the
// character choice, the extra pockets or the pursuer. A guard's touch and the goal go to the hub.
#pragma once

#include "levels/PlayerControllerBase.h"

class GameManager;

class PlayerController2 : public PlayerControllerBase {
public:
    // Its own event, apart from PlayerController's: nothing in the game listens to it.
    static plat::Signal<> onhide;

protected:
    const char* Name() const override { return "PlayerController2"; }
    const char* RunName() const override { return "GameManager"; }
    plat::Button* InteractButton() const override;
    void FireOnhide() override { onhide.fire(); }
    void ReportLoss() override;
    void ReportWin() override;

private:
    GameManager* Hub(const char* where) const;
};
