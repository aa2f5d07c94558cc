// Screen-space widgets under a canvas scaled from a reference resolution. Everything is in the
// pointer's pixel space (origin bottom-left, y up). Widgets are scene objects: showing a panel is
// setting its object active. The UiSystem runs the event pass at step 4 of the frame.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"

namespace plat {

struct Rect {
    vec2 min{0, 0};
    vec2 max{0, 0};
    vec2 size() const { return max - min; }
    vec2 center() const { return (min + max) * 0.5f; }
    // Min edges inclusive, max edges exclusive, so neighbours never both claim a pixel.
    bool contains(vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class Canvas : public Component {
public:
    vec2 reference_resolution{1920, 1080};
    int sort_order = 0;
    bool takes_all_input = false;        // an ad card: while shown, nothing else gets the pointer

    // A canvas unit is never smaller than this many density-independent pixels, so the interface
    // keeps its physical size on small phones: a 1080-unit tall canvas fits a 360 dp tall phone,
    // and a shorter phone shows fewer units instead of smaller controls.
    static constexpr float min_dp_per_unit = 1.0f / 3.0f;

    // Pixels per canvas unit for the current screen.
    float scale_factor() const;
    vec2 size_in_units() const;
    // The part of the canvas clear of the screen's safe-area insets, in canvas units: widgets placed
    // on the canvas itself are laid out in it.
    Rect safe_rect() const;
};

// Placement inside the parent rect (or the canvas): anchors and pivot in 0..1 of the parent,
// position and size in canvas units.
class RectWidget : public Component {
public:
    vec2 anchor_min{0.5f, 0.5f};
    vec2 anchor_max{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchored_position{0, 0};
    vec2 size_delta{100, 100};
    // A background: where its rect reaches the safe area's edge it is drawn on to the screen's edge.
    bool bleed = false;

    Rect rect_in_canvas() const;
    Rect screen_rect() const;
    // Anchors the widget at its parent's bottom left and puts its pivot at `pixel` on the screen
    // (the parent may be inset, by the safe area or its own placement).
    void place_at_screen_point(vec2 pixel);
    // The rect as drawn: screen_rect(), carried to the screen's edges for a bleed.
    Rect drawn_rect() const;
    Canvas* canvas() const;
    // Fills the parent.
    void stretch() {
        anchor_min = {0, 0};
        anchor_max = {1, 1};
        size_delta = {0, 0};
        anchored_position = {0, 0};
    }

private:
    Rect parent_rect_in_canvas() const;
};

// Something drawn; hit by the pointer when raycast_target.
class Graphic : public Component {
public:
    vec4 color{1, 1, 1, 1};
    bool raycast_target = true;
    RectWidget* rect() const { return get_component<RectWidget>(); }
};

class Image : public Graphic {
public:
    std::string picture;   // a named built-in picture, "" for a plain rect
    float angle = 0;       // radians, counter-clockwise: a picture turned about its centre
    float corner_px = 0;
    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float f);  // kept in 0..1
    bool filled = false;            // drawn as a horizontal fill bar

private:
    float fill_amount_ = 1.0f;
};

class Text : public Graphic {
public:
    Text() { raycast_target = false; }
    std::string text;
    float font_size = 36;  // canvas units
    int align = 1;         // 0 left, 1 centre, 2 right
};

struct PointerEvent {
    int pointer_id = -1;   // the touch id, -1 for the primary pointer without touches
    vec2 position{0, 0};
    vec2 delta{0, 0};
    vec2 press_position{0, 0};
    bool canceled = false;  // the system took the finger away: a release that is no tap
};

// Mix-in for components that take pointer events on their object (or a child widget's).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void on_pointer_down(const PointerEvent&) {}
    virtual void on_pointer_up(const PointerEvent&) {}
    virtual void on_drag(const PointerEvent&) {}
};

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;  // the usable flag
    ClickEvent on_click;
    bool pressed() const { return pressed_; }
    // Usable by a player now: visible, enabled, interactable.
    bool usable() const { return live() && interactable; }

    void on_pointer_down(const PointerEvent&) override { pressed_ = usable(); }
    void on_pointer_up(const PointerEvent& e) override;
    void on_disable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

class Slider : public Component, public PointerHandler {
public:
    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    bool interactable = true;
    std::function<void(float)> on_value_changed;

    float value() const { return value_; }
    void set_value(float v);  // kept in min..max
    float normalized() const;

    void on_pointer_down(const PointerEvent& e) override { drag_to(e.position); }
    void on_drag(const PointerEvent& e) override { drag_to(e.position); }

private:
    void drag_to(vec2 p);
    float value_ = 0;
};

// Pointer-down/up and drag events as event lists, for scene data.
class PointerArea : public Component, public PointerHandler {
public:
    std::vector<std::function<void(const PointerEvent&)>> down, up, drag;
    void on_pointer_down(const PointerEvent& e) override {
        for (auto& f : down) f(e);
    }
    void on_pointer_up(const PointerEvent& e) override {
        for (auto& f : up) f(e);
    }
    void on_drag(const PointerEvent& e) override {
        for (auto& f : drag) f(e);
    }
};

class UiSystem : public System {
public:
    void ui_pass() override;
    void collect(RenderList& out) override;
    void on_scene_unloaded() override { presses_.clear(); }
    // Every widget holding a finger gets a canceled pointer-up: it lets go, and nothing is clicked.
    void release_input() override;

    // The topmost raycast target at a pixel, among the canvases that may take input now.
    Graphic* hit(vec2 p) const;
    // Graphics in draw order (later ones on top).
    std::vector<Graphic*> draw_order() const;

private:
    struct Press {
        Ref<Component> target;
        PointerHandler* handler = nullptr;
        vec2 press_position;
        vec2 last;
    };
    void pointer_down(int id, vec2 p);
    void pointer_move(int id, vec2 p);
    void pointer_up(int id, vec2 p, bool canceled = false);
    std::map<int, Press> presses_;
};

// Helpers for scene builders: a canvas root, and widgets under a parent.
SceneObject* make_canvas(const std::string& name, vec2 reference = {1920, 1080}, int sort_order = 0);
RectWidget* add_rect(SceneObject* o, vec2 anchor, vec2 position, vec2 size);

}  // namespace plat
