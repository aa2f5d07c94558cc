// Small helpers the scene builders share to lay out widgets.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

class Notice;

namespace scenes {

struct Style {
    static constexpr plat::vec4 panel{0.08f, 0.1f, 0.16f, 0.85f};
    static constexpr plat::vec4 button{0.98f, 0.72f, 0.2f, 1};
    static constexpr plat::vec4 text{1, 1, 1, 1};
    static constexpr plat::vec4 dark_text{0.1f, 0.1f, 0.12f, 1};
    // The smallest side of a control, in canvas units: 50 CSS px on a 360 px tall phone (a canvas
    // unit is at least a third of a CSS pixel). Neighbours keep at least touch_gap apart.
    static constexpr float touch = 150;
    static constexpr float touch_gap = 30;
};

plat::SceneObject* panel(plat::SceneObject* parent, const std::string& name, plat::vec4 color = Style::panel);
plat::SceneObject* image(plat::SceneObject* parent, const std::string& name, plat::vec2 anchor, plat::vec2 pos,
                         plat::vec2 size, plat::vec4 color, const std::string& picture = "");
plat::Text* text(plat::SceneObject* parent, const std::string& name, const std::string& value, plat::vec2 anchor,
                 plat::vec2 pos, plat::vec2 size, float font = 40);
// Runs `run` once before the scene's first frame (the banner of a scene, shown or hidden).
struct OnStart : plat::Component {
    std::function<void()> run;
    void on_start() override {
        if (run) run();
    }
};

// A button with a label; `on_click` is wired as scene data. The label's size follows the button's
// height unless `label_font` gives it (for long labels on narrow buttons).
plat::Button* button(plat::SceneObject* parent, const std::string& name, const std::string& label,
                     plat::vec2 anchor, plat::vec2 pos, plat::vec2 size, std::function<void()> on_click = {},
                     float label_font = 0);
// The scene's notice line (`Notice`): a dark strip that takes no tap, hidden until a line shows.
Notice* notice(plat::SceneObject* canvas, plat::vec2 anchor, plat::vec2 pos, float width = 1400);

// Marks a back or close button: a gamepad's B presses it. Returns `b`.
plat::Button* back_on_b(plat::Button* b);

// A slider with its label above, a handle that follows the value and the value written to its right
// by `format`; `on_change` runs after each change.
plat::Slider* value_slider(plat::SceneObject* parent, const std::string& name, const std::string& label,
                           plat::vec2 pos, float lo, float hi, float value,
                           std::function<std::string(float)> format, std::function<void(float)> on_change = {});

}  // namespace scenes
