/*
 * Reads and writes the player's settings in the store, keeping no copy here, so a getter gives
 * what is stored now. The on/off setters write first and then call Apply(), which reads the
 * settings back and hands them to the engine.
 */
#include "shell/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/audio/mixer.h"
#include "platform/device/device.h"
#include "platform/engine.h"

using plat::store;

namespace {

bool flag(const char* key, bool fallback) { return store().get(key, fallback ? 1 : 0) != 0; }

// The write must come before Apply(), which would otherwise push the old value.
void set_flag(const char* key, bool on) {
    store().set(key, on ? 1 : 0);
    GameSettings::Apply();
}

// The look slider's own range, in thousandths; a stored value outside it is brought inside.
constexpr int kLookMin = 50, kLookMax = 1000;

}  // namespace

bool GameSettings::Music() { return flag(MusicKey, true); }
bool GameSettings::Sound() { return flag(SoundKey, true); }
bool GameSettings::Vibration() { return flag(VibrationKey, true); }
bool GameSettings::ReduceMotion() { return flag(ReduceMotionKey, false); }
bool GameSettings::LargeText() { return flag(LargeTextKey, false); }

float GameSettings::LookSpeed() {
    // Rounded, not cut, since 0.3f times 1000 need not be exactly 300.
    const int stored = store().get(LookSpeedKey, int(std::lround(DefaultLookSpeed * 1000)));
    return float(std::clamp(stored, kLookMin, kLookMax)) / 1000.0f;
}

void GameSettings::SetMusic(bool on) { set_flag(MusicKey, on); }
void GameSettings::SetSound(bool on) { set_flag(SoundKey, on); }
void GameSettings::SetVibration(bool on) { set_flag(VibrationKey, on); }
void GameSettings::SetReduceMotion(bool on) { set_flag(ReduceMotionKey, on); }
void GameSettings::SetLargeText(bool on) { set_flag(LargeTextKey, on); }

void GameSettings::SetLookSpeed(float speed) {
    // A NaN would pass through the clamp, and rounding it gives no defined result.
    if (std::isnan(speed)) return;
    // Clamped before it is rounded: a huge or infinite value must not overflow the int.
    const int thousandths = int(std::lround(std::clamp(speed * 1000.0f, float(kLookMin), float(kLookMax))));
    // A drag too small to change the stored thousandth writes nothing: from 300, a speed of 0.3004
    // rounds to 300 again. Apply() is not needed after a write, as it does not push the look
    // speed.
    if (thousandths == std::lround(LookSpeed() * 1000)) return;
    store().set(LookSpeedKey, thousandths);
}

void GameSettings::Apply() {
    plat::engine().mixer().set_muted(plat::AudioCategory::music, !Music());
    plat::engine().mixer().set_muted(plat::AudioCategory::sound, !Sound());
    plat::Mixer& mixer = plat::engine().mixer();
    mixer.set_muted(plat::AudioCategory::music, !Music());
    mixer.set_muted(plat::AudioCategory::sound, !Sound());
    plat::PlayerOptions& o = plat::engine().options();
    o.reduce_motion = ReduceMotion();
    // The 1.0 matters as much as the larger scale: it undoes it when the setting is turned off.
    o.text_scale = LargeText() ? LargeTextScale : 1.0f;
}

void GameSettings::Vibrate() {
    if (Vibration()) plat::engine().device().vibrate();
}
