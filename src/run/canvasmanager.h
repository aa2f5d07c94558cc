// The level run of the stealth levels: the countdown and its text, the win and fail states, the
// star rating with its prize, the unlock of the next level, and the shop, settings and remove-ads
// panels that freeze and resume game time.
#pragma once

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

class canvasmanager : public plat::Component {
public:
    // The newest level's run controller; taken on creation, whoever held it.
    static plat::Ref<canvasmanager> Instance;

    // ---- Scene data
    int level = 0;
    plat::CustomEvents levelWinPanel;
    plat::CustomEvents levelFailPanel;
    plat::CustomEvents Shop_Panel;
    plat::CustomEvents Shop_Panel_Exit;
    plat::CustomEvents OnSettingsEnterEvents;
    plat::CustomEvents OnSettingsExitEvents;
    plat::CustomEvents OnRemove_AdsEnterEvents;
    plat::CustomEvents OnRemove_AdsExitEvents;
    plat::Ref<plat::SceneObject> gameplayPanel;
    plat::Ref<plat::Button> buttonIteracteble;
    plat::Ref<plat::Text> LevelCompletecashText;
    plat::Ref<plat::Text> levelTimerText;
    bool startTime = false;
    float TotalAvailableTime = 60.0f;
    int WinCashPrize = 150;
    int TimeFor3star = 15;
    int TimeFor2star = 30;
    int TimeFor1star = 60;
    std::vector<plat::Ref<plat::SceneObject>> Stars;

    void on_create() override;
    void on_start() override;
    void on_frame() override;

    // ---- Level end
    // Unlock, stars and prize now; Winmethod after `delay` seconds of game time.
    void Win(float delay);
    void Winmethod();
    void Failmethod();

    // ---- Countdown
    void StartTimer() { startTime = true; }
    // Stops the whole-second "GameTimer" sequence, if it runs; the per-frame countdown goes on.
    void StopTimer();
    // Starts the whole-second countdown under its name "GameTimer" (for scene data).
    void StartGameTimer();

    // ---- Panels
    void Shop_Panel_function();
    void Shop_Panel_function_exit();
    void Settings_enter();
    void Settings_Exit();
    void Remove_Ads_enter();
    void Remove_Ads_Exit();

    float timeAtStart() const { return TotalAvailableTimeAtStart; }

    // The countdown's "Timer: " number: the shortest plain decimal (no exponent) that reads back as the same float.
    static std::string PlainNumber(float value);
    // Whole seconds as shown on the timer ("F0"): rounded, half away from zero.
    static std::string WholeNumber(float value);

private:
    void UpdateTimerText();
    plat::Sequence GameTimer();
    void SetStarsForLevel();
    void SetStars(int n);
    void ShowStar(size_t index, bool shown);
    void SetGameplayPanel(bool shown);

    float TotalAvailableTimeAtStart = 60.0f;
};
