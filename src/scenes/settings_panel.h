// The one settings panel, built into the start menu and into every level.
#pragma once

#include "menus/SettingsPanel.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

namespace scenes {

struct SettingsParts {
    plat::SceneObject* panel = nullptr;  // hidden until opened
    SettingsPanel* settings = nullptr;
    plat::Slider* look_speed = nullptr;
    plat::Slider* run_speed = nullptr;   // levels only
};

// A full-screen panel titled "Settings" under `parent`: the sliders on the left (run speed only
// `with_run_speed`), the switches on the right, and room at the bottom (y below -250 from the
// centre) for the caller's buttons.
SettingsParts build_settings_panel(plat::SceneObject* parent, bool with_run_speed);

}  // namespace scenes
