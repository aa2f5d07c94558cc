#include "scenes/settings_panel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_kit.h"
#include "shell/GameSettings.h"
#include "shell/SoundManager.h"

using namespace plat;

namespace scenes {

namespace {

std::string percent(float v) { return std::to_string(int(std::lround(v * 100))) + "%"; }

std::string one_decimal(float v) {
    char out[16];
    std::snprintf(out, sizeof out, "%.1f", double(v));
    return out;
}

// A switch: one thumb-sized button with what it is on the left and its On/Off on the right (the
// "Label" child). Returns the On/Off text.
Text* switch_row(SceneObject* panel, const std::string& name, const std::string& label, vec2 at,
                 std::function<void()> toggle) {
    constexpr vec2 kSwitch{560, Style::touch};
    Button* b = button(panel, name, "", kCenter, at, kSwitch, [toggle = std::move(toggle)] {
        if (SoundManager::instance) SoundManager::instance->Play("click");
        toggle();
    });
    Text* caption = text(&b->object(), "Caption", label, {0, 0.5f}, {225, 0}, {420, 140}, 44);
    caption->color = Style::dark_text;
    Text* state = text(&b->object(), "Label", "", {1, 0.5f}, {-65, 0}, {110, 86}, 44);
    state->align = 2;
    state->color = Style::dark_text;
    return state;
}

}  // namespace

SettingsParts build_settings_panel(SceneObject* parent, bool with_run_speed) {
    SettingsParts parts;
    SceneObject* p = panel(parent, "SettingsPanel", {0.05f, 0.06f, 0.1f, 1});
    parts.panel = p;
    text(p, "Title", "Settings", kTop, {0, -75}, {800, 120}, 80);
    // The component goes on the panel before its switches exist; its fields are set below.
    auto* settings = p->add_component<SettingsPanel>();
    parts.settings = settings;

    Ref<SettingsPanel> ref(settings);
    // The sliders side by side, then the switches in rows of three: every control thumb-sized, all
    // above the menus' banner within a phone's safe area of about 900 units.
    parts.look_speed = value_slider(p, "LookSpeed", "Look speed", {-480, 180}, 0.05f, 1.0f, GameSettings::LookSpeed(),
                                    percent, [ref](float) {
                                        if (ref) ref->LookSpeedChanged();
                                    });
    if (with_run_speed)
        parts.run_speed = value_slider(p, "RunSpeed", "Run speed", {380, 180}, 1.0f, 3.0f, 2.0f, one_decimal);

    settings->LookSpeedSlider = parts.look_speed;
    const float pitch = Style::touch + Style::touch_gap, high = 0, low = high - pitch;
    settings->MusicText = switch_row(p, "Music", "Music", {-590, high}, [ref] { if (ref) ref->ToggleMusic(); });
    settings->SoundText = switch_row(p, "Sound", "Sounds", {0, high}, [ref] { if (ref) ref->ToggleSound(); });
    settings->VibrationText =
        switch_row(p, "Vibration", "Vibration", {590, high}, [ref] { if (ref) ref->ToggleVibration(); });
    settings->ReduceMotionText = switch_row(p, "ReduceMotion", "Reduce motion", {-590, low},
                                            [ref] { if (ref) ref->ToggleReduceMotion(); });
    settings->LargeTextText =
        switch_row(p, "LargeText", "Larger text", {0, low}, [ref] { if (ref) ref->ToggleLargeText(); });
    p->set_active(false);
    return parts;
}

}  // namespace scenes
