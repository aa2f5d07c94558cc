/*
 * Ties the shared controller to a level run by a canvasmanager: it shows the chosen character,
 * passes losses and wins to the run, and gives the base's hide cycle a pursuer to hold back. The
 * _level4 methods go through the same base code as the plain hide, only with the pursuer flag
 * true.
 */
#include "levels/PlayerController.h"

#include <string>

#include "platform/engine.h"
#include "run/canvasmanager.h"
#include "shell/PlayerPrefHelper.h"

using plat::engine;

plat::Signal<> PlayerController::onhide;

canvasmanager* PlayerController::LevelRun(const char* where) const {
    if (canvasmanager::Instance) return canvasmanager::Instance.get();
    LogNoRun(where);
    return nullptr;
}

void PlayerController::on_start() {
    CanFollow = engine().find_first<Pursuer>();
    SelectingPlayer();
}

void PlayerController::SelectingPlayer() {
    int i = PlayerPrefHelper::GetCurrentSelectedPlayer();
    if (AvailablePlayers.empty()) return;
    // The range is tested before the slot is read. With 3 models, -1 or 5 is logged and becomes 0,
    // and so does an index whose slot is empty.
    if (i < 0 || size_t(i) >= AvailablePlayers.size() || !AvailablePlayers[size_t(i)]) {
        plat::log_error("[PlayerController] SelectingPlayer: character " + std::to_string(i) + " is not among the " +
                        std::to_string(AvailablePlayers.size()) + " models; showing the first");
        i = 0;
        // Leaves before any model is switched off, so the models stay as the scene had them.
        if (!AvailablePlayers[0]) return;
    }
    for (auto& model : AvailablePlayers)
        if (model) model->set_active(false);
    plat::SceneObject& chosen = *AvailablePlayers[size_t(i)];
    chosen.set_active(true);
    // The model only lends its avatar to anim, the controller's own animator, which SetToHide
    // drives.
    if (!anim) return;
    if (auto* look = chosen.get_component<plat::Animator>()) {
        anim->avatar = look->avatar;
    } else {
        plat::log_error("[PlayerController] SelectingPlayer: model '" + chosen.name + "' has no animator");
    }
    // Rebind to the new model.
    anim->set_enabled(false);
    anim->set_enabled(true);
}

plat::Button* PlayerController::InteractButton() const {
    // Reads Instance directly: on_frame asks again and again, and LevelRun would log a missing run
    // each time.
    canvasmanager* run = canvasmanager::Instance.get();
    return run ? run->buttonIteracteble.get() : nullptr;
}

void PlayerController::ReportLoss() {
    if (auto* run = LevelRun("Enemy")) run->Failmethod();
}

void PlayerController::ReportWin() {
    if (auto* run = LevelRun("Bab_alkhawa")) run->Winmethod();
    engine().set_time_scale(0);
}

// ---- The pursuer-aware hide

void PlayerController::SetPursuerFollows(bool follows) {
    // Only the flag changes here; Enemy2 stands or chases by it in on_frame. Without a pursuer
    // this does nothing, so the _level4 hide then works like the plain one.
    if (CanFollow) CanFollow->CanFollow = follows;
}

void PlayerController::ToHideAction_level4() { HidePress(true); }
void PlayerController::toHide_level4(bool hide) { Hide(hide, true); }
plat::Sequence PlayerController::ShowBox_level4() { return BoxCycle(true); }
