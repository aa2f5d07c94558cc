/*
 * Runs a level's time limit, its win and fail endings and its panels. TotalAvailableTime is shared
 * by two countdowns, on_frame while startTime is set and the GameTimer sequence, and either one
 * calls Failmethod when it runs out. Win rates the time used, stores the result and leaves the win
 * panel to a delayed Winmethod. Endings and open panels stop game time; the exit functions start
 * it again.
 */
#include "run/canvasmanager.h"

#include <charconv>
#include <cmath>

#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "shell/PlayerPrefHelper.h"

using plat::engine;

plat::Ref<canvasmanager> canvasmanager::Instance;

std::string canvasmanager::PlainNumber(float value) {
    char buf[128];  // room for any float written out without an exponent
    // Gives the shortest digits that read back as the same float, such as 0.1 or 12. No terminator
    // is written, so the string's end comes from res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string canvasmanager::WholeNumber(float value) {
    // llround has no defined result for infinity or NaN, so these are written out as text instead.
    if (!std::isfinite(value)) return PlainNumber(value);
    long long whole = std::llround(double(value));
    return std::to_string(whole);  // a time just under zero shows "0", never "-0"
}

void canvasmanager::on_create() { Instance = this; }

void canvasmanager::on_start() {
    // Kept so that SetStarsForLevel can work out the time used; on_start must therefore run before
    // the countdown.
    TotalAvailableTimeAtStart = TotalAvailableTime;
    UpdateTimerText();
}

void canvasmanager::on_frame() {
    if (!startTime) return;
    if (TotalAvailableTime > 0) {
        plat::log_info("Timer: " + PlainNumber(TotalAvailableTime));
        TotalAvailableTime -= plat::time().delta;
        UpdateTimerText();
    } else {
        Failmethod();
        // Clearing the flag makes this countdown fail the level once instead of on each later
        // frame.
        startTime = false;
    }
}

void canvasmanager::UpdateTimerText() {
    if (!levelTimerText) {
        plat::log_error("[canvasmanager] UpdateTimerText: levelTimerText is not set");
        return;
    }
    levelTimerText->text = WholeNumber(TotalAvailableTime);
}

plat::Sequence canvasmanager::GameTimer() {
    // From 3 the loop waits three times and shows 2, 1 and 0; the extra frame after it separates
    // the last text update from the fail panel.
    while (TotalAvailableTime > 0) {
        plat::log_info("Timer: " + PlainNumber(TotalAvailableTime));
        co_await plat::wait_seconds(1.0f);
        TotalAvailableTime -= 1.0f;
        UpdateTimerText();
    }
    co_await plat::next_frame();
    Failmethod();
}

void canvasmanager::StartGameTimer() { start_sequence(GameTimer(), "GameTimer"); }

// The name must match the one given in StartGameTimer, or the sequence keeps running.
void canvasmanager::StopTimer() { stop_sequence(std::string_view("GameTimer")); }

// ---- Level end

void canvasmanager::Win(float delay) {
    const int index = engine().active_scene().build_index;
    if (index >= 0) {
        // The next scene's index is passed: a win in scene 4 passes 5, while the stars are stored
        // under 4.
        PlayerPrefHelper::SetIsLevelLocked(index + 1);
    } else {
        plat::log_error("[canvasmanager] Win: the active scene has no build index; nothing unlocked");
    }
    // Stopped first, or the sequence could run out and fail the level during the delay before
    // Winmethod.
    StopTimer();
    SetStarsForLevel();
    call_after(delay, [this] { Winmethod(); });
    PlayerPrefHelper::AddCash(WinCashPrize);
}

void canvasmanager::SetStarsForLevel() {
    const float elapsed = TotalAvailableTimeAtStart - TotalAvailableTime;
    int stars = 0;
    // Limits are tested from the tightest, so they must rise from three stars to one. With limits
    // of 30, 60 and 90, 29.9 seconds gives three stars, exactly 30 gives two, and 90 or more gives
    // none.
    if (elapsed < float(TimeFor3star)) stars = 3;
    else if (elapsed < float(TimeFor2star)) stars = 2;
    else if (elapsed < float(TimeFor1star)) stars = 1;
    const int index = engine().active_scene().build_index;
    if (index >= 0) {
        PlayerPrefHelper::SetLevelStars(index, stars);
    } else {
        plat::log_error("[canvasmanager] SetStarsForLevel: the active scene has no build index; stars not stored");
    }
    SetStars(stars);
}

void canvasmanager::ShowStar(size_t index, bool shown) {
    // A star missing from the row is logged and skipped, so the others are still set and the prize
    // is still paid.
    if (index >= Stars.size() || !Stars[index]) {
        plat::log_error("[canvasmanager] SetStars: star " + std::to_string(index) + " is not set");
        return;
    }
    Stars[index]->set_active(shown);
}

void canvasmanager::SetStars(int n) {
    plat::log_info("SetStars: " + std::to_string(n));
    // The prize is a whole number with the fraction dropped: a WinCashPrize of 500 gives 500, 250,
    // 166 or 100 for three, two, one or no stars.
    int prize = 0;
    switch (n) {
        case 3:
            for (size_t i = 0; i < Stars.size(); ++i) ShowStar(i, true);
            prize = WinCashPrize;
            break;
        case 2:
            // The first and the last of the row, as the level menu lights them.
            ShowStar(0, true);
            ShowStar(1, false);
            ShowStar(2, true);
            prize = WinCashPrize / 2;
            break;
        case 1:
            ShowStar(0, true);
            ShowStar(1, false);
            ShowStar(2, false);
            prize = WinCashPrize / 3;
            break;
        default:
            for (size_t i = 0; i < Stars.size(); ++i) ShowStar(i, false);
            prize = WinCashPrize / 5;
            break;
    }
    if (LevelCompletecashText) {
        LevelCompletecashText->text = "+" + std::to_string(prize);
    } else {
        plat::log_error("[canvasmanager] SetStars: LevelCompletecashText is not set");
    }
    // Credits the same amount the label shows, even when the label is not set.
    PlayerPrefHelper::AddCash(prize);
}

void canvasmanager::SetGameplayPanel(bool shown) {
    if (!gameplayPanel) {
        plat::log_error("[canvasmanager] gameplayPanel is not set");
        return;
    }
    gameplayPanel->set_active(shown);
}

void canvasmanager::Winmethod() {
    plat::log_error("Win Method!");
    PlayerPrefHelper::AddCash(WinCashPrize);
    levelWinPanel.fire();
    SetGameplayPanel(false);
    engine().set_time_scale(0);
    engine().ads().show_interstitial();
    // On the path from Win this entry is written only after the delay, whereas the stars are
    // stored at once.
    engine().store().set("Level", level);
}

void canvasmanager::Failmethod() {
    plat::log_error("Fail Method!");
    levelFailPanel.fire();
    SetGameplayPanel(false);
    engine().set_time_scale(0);
    engine().ads().show_interstitial();
}

// ---- Panels

void canvasmanager::Shop_Panel_function() {
    // The shop leaves the gameplay panel as it is, unlike the settings and remove-ads pairs, which
    // hide and show it.
    Shop_Panel.fire();
    engine().set_time_scale(0);
}

void canvasmanager::Shop_Panel_function_exit() {
    Shop_Panel_Exit.fire();
    engine().set_time_scale(1);
}

void canvasmanager::Settings_enter() {
    SetGameplayPanel(false);
    OnSettingsEnterEvents.fire();
    engine().set_time_scale(0);
}

void canvasmanager::Settings_Exit() {
    SetGameplayPanel(true);
    OnSettingsExitEvents.fire();
    // Sets 1 outright instead of restoring the earlier scale, so closing the panel starts time
    // even if it was stopped before opening.
    engine().set_time_scale(1);
}

void canvasmanager::Remove_Ads_enter() {
    SetGameplayPanel(false);
    OnRemove_AdsEnterEvents.fire();
    engine().set_time_scale(0);
}

void canvasmanager::Remove_Ads_Exit() {
    SetGameplayPanel(true);
    OnRemove_AdsExitEvents.fire();
    engine().set_time_scale(1);
}
