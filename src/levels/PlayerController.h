// The player character of a stealth level: shows the character chosen in the start menu, wires the
// interact button to the interactable the player stands at, hides in a box on a short timed
// sequence, carries one butel, and ends the level by trigger volumes ("Enemy" fails it unless
// hidden, "Bab_alkhawa" wins it while a butel is carried). Reports to the level's canvasmanager.
#pragma once

#include <vector>

#include "levels/PlayerControllerBase.h"

class canvasmanager;

// What the pursuer-aware hide needs of the level's pursuer: its chase flag, written directly.
// The pursuer (Enemy2) derives from it.
class Pursuer : public plat::Component {
public:
    bool CanFollow = false;
};

class PlayerController : public PlayerControllerBase {
public:
    // Fired at each hide press that goes into the box (before the player counts as hidden).
    static plat::Signal<> onhide;

    // ---- Scene data
    plat::Ref<plat::SceneObject> butelPocket_2;
    plat::Ref<plat::SceneObject> butelPocket_3;
    std::vector<plat::Ref<plat::SceneObject>> AvailablePlayers;  // one model per roster entry
    // ---- Run time
    // The level's pursuer, found before the first frame (none in most levels).
    plat::Ref<Pursuer> CanFollow;

    void on_start() override;

    // Shows the roster entry chosen in the start menu.
    void SelectingPlayer();

    // The hide button, also stopping the pursuer while hidden and releasing it on the way out.
    void ToHideAction_level4();
    void toHide_level4(bool hide);
    plat::Sequence ShowBox_level4();

protected:
    const char* Name() const override { return "PlayerController"; }
    const char* RunName() const override { return "canvasmanager"; }
    plat::Button* InteractButton() const override;
    void FireOnhide() override { onhide.fire(); }
    void ReportLoss() override;
    void ReportWin() override;
    void SetPursuerFollows(bool follows) override;

private:
    canvasmanager* LevelRun(const char* where) const;
};
