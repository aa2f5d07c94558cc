/*
 * Sends the base controller's loss and win to the GameManager hub, logging an error if there is
 * none, and hands on_frame the hub's interact button.
 */
#include "levels/PlayerController2.h"

#include "run/GameManager.h"

plat::Signal<> PlayerController2::onhide;

GameManager* PlayerController2::Hub(const char* where) const {
    if (GameManager::instance) return GameManager::instance.get();
    LogNoRun(where);
    return nullptr;
}

plat::Button* PlayerController2::InteractButton() const {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->buttonIteracteble.get() : nullptr;
}

void PlayerController2::ReportLoss() {
    if (auto* hub = Hub("Enemy")) hub->GameOver();
}

void PlayerController2::ReportWin() {
    if (auto* hub = Hub("Bab_alkhawa")) hub->GameComplete();
}
