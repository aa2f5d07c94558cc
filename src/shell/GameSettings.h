// The player's settings, each kept in the progress store under its own key (a missing key is the
// default) and pushed to the engine at every scene start and at every change.
#pragma once

#include <string>

class GameSettings {
public:
    GameSettings() = delete;

    static constexpr const char* MusicKey = "SettingsMusic";
    static constexpr const char* SoundKey = "SettingsSound";
    static constexpr const char* VibrationKey = "SettingsVibration";
    static constexpr const char* LookSpeedKey = "SettingsLookSpeed";  // thousandths
    static constexpr const char* ReduceMotionKey = "SettingsReduceMotion";
    static constexpr const char* LargeTextKey = "SettingsLargeText";

    static constexpr float DefaultLookSpeed = 0.3f;
    static constexpr float LargeTextScale = 1.2f;

    static bool Music();
    static bool Sound();
    static bool Vibration();
    static float LookSpeed();
    static bool ReduceMotion();
    static bool LargeText();

    // Each writes its key and applies at once.
    static void SetMusic(bool on);
    static void SetSound(bool on);
    static void SetVibration(bool on);
    static void SetLookSpeed(float speed);
    static void SetReduceMotion(bool on);
    static void SetLargeText(bool on);

    // Pushes every setting to the engine (sound, text, motion).
    static void Apply();
    // Vibrates the phone unless the player turned vibration off.
    static void Vibrate();
};
