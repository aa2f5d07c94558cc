// The settings panel of the start menu and of every level: on/off switches for music, sounds,
// vibration, reduce motion and larger text, and the look speed. Each switch writes its own store
// key (through GameSettings) and takes effect at once; the labels say what is on.
#pragma once

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class SettingsPanel : public plat::Component {
public:
    // Scene data: the text on each switch, and the look-speed slider.
    plat::Ref<plat::Text> MusicText;
    plat::Ref<plat::Text> SoundText;
    plat::Ref<plat::Text> VibrationText;
    plat::Ref<plat::Text> ReduceMotionText;
    plat::Ref<plat::Text> LargeTextText;
    plat::Ref<plat::Slider> LookSpeedSlider;

    // Each opening shows what is stored.
    void on_enable() override;

    void ToggleMusic();
    void ToggleSound();
    void ToggleVibration();
    void ToggleReduceMotion();
    void ToggleLargeText();
    // Writes the look speed the slider stands at.
    void LookSpeedChanged();
    // Shows what is stored.
    void Refresh();

    static const char* OnOff(bool on) { return on ? "On" : "Off"; }
};
