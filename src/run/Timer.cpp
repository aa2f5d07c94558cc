#include "run/Timer.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "run/GameManager.h"

plat::Ref<Timer> Timer::instance;

namespace {
std::string two_digits(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

void Timer::on_enable() {
    if (!instance) instance = this;
}

void Timer::on_start() {
    if (!GameManager::instance) {
        plat::log_error("[Timer] start: no GameManager in the scene; the countdown does not run");
        return;
    }
    plat::Ref<Timer> self(this);
    GameManager::instance->OnGameComplete.add([self] {
        if (self) self->StopCountTime();
    });
    startCountTime();
    convertTime(timeInSeconds);
    plat::log_info("check call");
}

void Timer::startCountTime() {
    if (!GameManager::instance) {
        plat::log_error("[Timer] startCountTime: no GameManager in the scene");
        return;
    }
    timeInSeconds = GameManager::instance->time;
    start_sequence(timeDown(), "timeDown");
}

void Timer::StopCountTime() { run = false; }

// A time below zero from the scene data shows as 00:00 rather than "0-5".
void Timer::convertTime(int32_t s) {
    s = std::max(s, 0);
    min = s / 60;
    sec = s % 60;
}

// Each step tests the time before it waits, so the game over comes in the frame of the decrement
// that reaches zero.
plat::Sequence Timer::timeDown() {
    for (;;) {
        if (timeInSeconds < 1) {
            if (GameManager::instance) GameManager::instance->GameOver();
            co_return;
        }
        if (!run) co_return;
        co_await plat::wait_seconds(1.0f);
        if (run) --timeInSeconds;
    }
}

void Timer::on_frame() {
    convertTime(timeInSeconds);
    if (seconds) seconds->text = two_digits(sec);
    if (minutes) minutes->text = two_digits(min);
}
