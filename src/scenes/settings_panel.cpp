#include "scenes/settings_panel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine.h"
#include "scenes/ui_kit.h"
#include "shell/GameSettings.h"
#include "shell/SoundManager.h"

using namespace plat;

namespace scenes {

namespace {

constexpr vec2 kCentre{0.5f, 0.5f};
constexpr vec2 kTop{0.5f, 1.0f};

std::string percent(float v) { return std::to_string(int(std::lround(v * 100))) + "%"; }

std::string one_decimal(float v) {
    char out[16];
    std::snprintf(out, sizeof out, "%.1f", double(v));
    return out;
}

// A row: what it is on the left, its On/Off switch on the right. Returns the switch's text.
Text* switch_row(SceneObject* panel, const std::string& name, const std::string& label, float y,
                 std::function<void()> toggle) {
    Text* caption = text(panel, name + "Label", label, kCentre, {340, y}, {460, 86}, 44);
    caption->align = 0;
    Button* b = button(panel, name, "", kCentre, {680, y}, {200, 86}, [toggle = std::move(toggle)] {
        if (SoundManager::instance) SoundManager::instance->Play("click");
        toggle();
    });
    SceneObject* t = engine().create_object("Label", &b->object());
    t->add_component<RectWidget>()->stretch();
    auto* txt = t->add_component<Text>();
    txt->font_size = 44;
    txt->color = Style::dark_text;
    return txt;
}

}  // namespace

SettingsParts build_settings_panel(SceneObject* parent, bool with_run_speed) {
    SettingsParts parts;
    SceneObject* p = panel(parent, "SettingsPanel", {0.05f, 0.06f, 0.1f, 0.97f});
    parts.panel = p;
    text(p, "Title", "Settings", kTop, {0, -90}, {800, 110}, 84);
    // The component goes on the panel before its switches exist; its fields are set below.
    auto* settings = p->add_component<SettingsPanel>();
    parts.settings = settings;

    Ref<SettingsPanel> ref(settings);
    parts.look_speed = value_slider(p, "LookSpeed", "Look speed", {-420, 110}, 0.05f, 1.0f, GameSettings::LookSpeed(), percent,
                                    [ref](float) {
                                        if (ref) ref->LookSpeedChanged();
                                    });
    if (with_run_speed)
        parts.run_speed = value_slider(p, "RunSpeed", "Run speed", {-420, -90}, 1.0f, 3.0f, 2.0f, one_decimal);

    settings->LookSpeedSlider = parts.look_speed;
    settings->MusicText = switch_row(p, "Music", "Music", 200, [ref] { if (ref) ref->ToggleMusic(); });
    settings->SoundText = switch_row(p, "Sound", "Sounds", 100, [ref] { if (ref) ref->ToggleSound(); });
    settings->VibrationText = switch_row(p, "Vibration", "Vibration", 0, [ref] { if (ref) ref->ToggleVibration(); });
    settings->ReduceMotionText =
        switch_row(p, "ReduceMotion", "Reduce motion", -100, [ref] { if (ref) ref->ToggleReduceMotion(); });
    settings->LargeTextText = switch_row(p, "LargeText", "Larger text", -200, [ref] { if (ref) ref->ToggleLargeText(); });
    p->set_active(false);
    return parts;
}

}  // namespace scenes
