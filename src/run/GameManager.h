// The event hub of levels played with the second controller and of the shooting levels: ends the
// level as game over or complete, pauses and resumes, opens and closes the settings panel. Each
// operation fires the scene's event list and sets the game time scale.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

class GameManager : public plat::Component {
public:
    // Taken by the first hub enabled while no live hub holds it.
    static plat::Ref<GameManager> instance;

    // ---- Scene data
    int32_t level = 0;  // written to "Level" on completion
    int32_t time = 0;   // seconds the Timer starts from
    plat::Ref<plat::Button> buttonIteracteble;
    plat::Ref<plat::SceneObject> Canvas_Buttons;
    plat::CustomEvents OnGameComplete;
    plat::CustomEvents OnGameOver;
    plat::CustomEvents OnPauseEvents;
    plat::CustomEvents OnResumeEvents;
    plat::CustomEvents OnSettingsEnterEvents;
    plat::CustomEvents OnSettingsExitEvents;

    void on_enable() override;
    void on_start() override;

    // ---- Bound to controls and called by the level's components
    void GameOver();
    void GameComplete();
    void pause();
    void resume();
    void Settings_enter();
    void Settings_Exit();

private:
    void ShowButtons(bool shown, const char* where);
};
