/*
 * Turns level events into three effects: a scene event list, the visibility of Canvas_Buttons and
 * the game time scale. Ending, pausing and opening the settings leave the scale at 0, and
 * on_start, resume or Settings_Exit puts it back to 1. A missing Canvas_Buttons is logged and the
 * rest of the operation still runs.
 */
#include "run/GameManager.h"

#include <string>

#include "platform/ads/ads.h"
#include "platform/engine.h"

using plat::engine;

plat::Ref<GameManager> GameManager::instance;

void GameManager::on_enable() {
    if (!instance) instance = this;
}

void GameManager::on_start() { engine().set_time_scale(1); }

void GameManager::ShowButtons(bool shown, const char* where) {
    if (!Canvas_Buttons) {
        plat::log_error(std::string("[GameManager] ") + where + ": Canvas_Buttons is not set");
        return;
    }
    Canvas_Buttons->set_active(shown);
}

void GameManager::GameOver() {
    OnGameOver.fire();
    ShowButtons(false, "GameOver");
    engine().ads().show_interstitial();
    engine().set_time_scale(0);
    plat::log_info("Over");
}

void GameManager::GameComplete() {
    OnGameComplete.fire();
    plat::log_info("win");
    ShowButtons(false, "GameComplete");
    engine().ads().show_interstitial();
    engine().store().set("Level", level);
    engine().set_time_scale(0);
}

void GameManager::pause() {
    OnPauseEvents.fire();
    ShowButtons(false, "pause");
    engine().ads().show_interstitial();
    engine().set_time_scale(0);
}

void GameManager::resume() {
    // The scale is set before the list fires, so a resume listener has the last word on it; in
    // Settings_Exit the list fires first and the scale ends at 1.
    engine().set_time_scale(1);
    ShowButtons(true, "resume");
    OnResumeEvents.fire();
}

void GameManager::Settings_enter() {
    ShowButtons(false, "Settings_enter");
    OnSettingsEnterEvents.fire();
    engine().set_time_scale(0);
}

void GameManager::Settings_Exit() {
    ShowButtons(true, "Settings_Exit");
    OnSettingsExitEvents.fire();
    engine().set_time_scale(1);
}
