/*
 * Flips stored settings and shows them. Each toggle writes the opposite of the current value
 * through GameSettings and then calls Refresh, which reads all five switches back, so the labels
 * follow the settings and no copy is kept here.
 */
#include "menus/SettingsPanel.h"

#include "shell/GameSettings.h"

namespace {
void show(const plat::Ref<plat::Text>& text, bool on) {
    if (!text) return;
    text->text = SettingsPanel::OnOff(on);
    // A switch that is on stands out.
    plat::SceneObject* button = text->object().parent();
    // The image to tint sits on the text's parent; without a parent or an image only the wording
    // changes.
    if (auto* img = button ? button->get_component<plat::Image>() : nullptr)
        img->color = on ? plat::vec4{0.45f, 0.85f, 0.5f, 1} : plat::vec4{0.6f, 0.6f, 0.65f, 1};
}
}  // namespace

void SettingsPanel::on_enable() {
    // Refresh covers only the switches, so the slider is set here, at each opening.
    if (LookSpeedSlider) LookSpeedSlider->set_value(GameSettings::LookSpeed());
    Refresh();
}

void SettingsPanel::ToggleMusic() {
    GameSettings::SetMusic(!GameSettings::Music());
    Refresh();
}

void SettingsPanel::ToggleSound() {
    GameSettings::SetSound(!GameSettings::Sound());
    Refresh();
}

void SettingsPanel::ToggleVibration() {
    GameSettings::SetVibration(!GameSettings::Vibration());
    Refresh();
}

void SettingsPanel::ToggleReduceMotion() {
    GameSettings::SetReduceMotion(!GameSettings::ReduceMotion());
    Refresh();
}

void SettingsPanel::ToggleLargeText() {
    GameSettings::SetLargeText(!GameSettings::LargeText());
    Refresh();
}

void SettingsPanel::LookSpeedChanged() {
    if (LookSpeedSlider) GameSettings::SetLookSpeed(LookSpeedSlider->value());
}

void SettingsPanel::Refresh() {
    show(MusicText, GameSettings::Music());
    show(SoundText, GameSettings::Sound());
    show(VibrationText, GameSettings::Vibration());
    show(ReduceMotionText, GameSettings::ReduceMotion());
    show(LargeTextText, GameSettings::LargeText());
}
