/*
 * Builds the widgets that scene builders lay out: each helper creates an object under the given
 * parent, gives it a rectangle, then adds what it draws or reacts with. The composite helpers
 * build on the simple ones, so a notice or a slider is made of image and text pieces. Most return
 * the main component or object, so the caller can adjust it afterwards. Callbacks are stored in
 * the widgets and run later, after the builder has returned.
 */
#include "scenes/ui_kit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/shortcuts.h"
#include "scenes/scene_kit.h"
#include "shell/Notice.h"

using namespace plat;

namespace scenes {

Notice* notice(SceneObject* canvas, vec2 anchor, vec2 pos, float width) {
    // The watcher stays live while its strip is hidden.
    SceneObject* holder = engine().create_object("Notice", canvas);
    // The holder covers the canvas, so the strip's anchor and position are measured against the
    // whole canvas.
    holder->add_component<RectWidget>()->stretch();
    SceneObject* strip = image(holder, "Strip", anchor, pos, {width, 120}, {0.05f, 0.05f, 0.08f, 0.92f});
    // The strip is drawn over other widgets, and must let taps through to the controls beneath it.
    strip->get_component<Image>()->raycast_target = false;
    strip->get_component<Image>()->corner_px = 30;
    auto* n = holder->add_component<Notice>();
    n->panel = strip;
    // The text is a child of the strip, so hiding the strip hides it too. The 60 units taken off
    // leave 30 on each side, the same as the corner radius.
    n->line = text(strip, "Line", "", kCenter, {0, 0}, {width - 60, 110}, 44);
    return n;
}

SceneObject* panel(SceneObject* parent, const std::string& name, vec4 color) {
    SceneObject* o = engine().create_object(name, parent);
    auto* r = o->add_component<RectWidget>();
    r->stretch();
    r->bleed = true;
    auto* img = o->add_component<Image>();
    img->color = color;
    return o;
}

SceneObject* image(SceneObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, vec4 color,
                   const std::string& picture) {
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, anchor, pos, size);
    auto* img = o->add_component<Image>();
    img->color = color;
    img->picture = picture;
    return o;
}

Text* text(SceneObject* parent, const std::string& name, const std::string& value, vec2 anchor, vec2 pos,
           vec2 size, float font) {
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, anchor, pos, size);
    auto* t = o->add_component<Text>();
    t->text = value;
    t->font_size = font;
    return t;
}

Button* button(SceneObject* parent, const std::string& name, const std::string& label, vec2 anchor, vec2 pos,
               vec2 size, std::function<void()> on_click, float label_font) {
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, anchor, pos, size);
    auto* img = o->add_component<Image>();
    img->color = Style::button;
    img->corner_px = 18;
    auto* b = o->add_component<Button>();
    // Without a handler no listener is added; the caller can still add its own through the
    // returned button.
    if (on_click) b->on_click.add_scene_listener(std::move(on_click));
    // An empty label makes no "Label" child, which leaves that name free for a caller's own text.
    // Otherwise the size is 0.42 of the height, at most 52: a height of 100 gives 42, while 150
    // would give 63 and is held to 52.
    if (!label.empty()) {
        SceneObject* t = engine().create_object("Label", o);
        t->add_component<RectWidget>()->stretch();
        auto* txt = t->add_component<Text>();
        txt->text = label;
        // Room on every side, also at the player's larger text size.
        txt->font_size = label_font > 0 ? label_font : std::min(size.y * 0.42f, 52.0f);
        txt->color = Style::dark_text;
    }
    return b;
}

// Returns its argument so that it can wrap a call to button(); `b` must not be null.
Button* back_on_b(Button* b) {
    add_pad_shortcut(&b->object(), PadButton::b);
    return b;
}

Slider* value_slider(SceneObject* parent, const std::string& name, const std::string& label, vec2 pos, float lo,
                     float hi, float value, std::function<std::string(float)> format,
                     std::function<void(float)> on_change) {
    // The touch strip, thumb-high; the track drawn inside is thinner, the handle button-sized.
    constexpr vec2 kSize{600, Style::touch};
    constexpr vec2 kCentre{0.5f, 0.5f};
    // Half the caption's width of 400 is added to the strip's left edge, -300, so the caption
    // starts level with the track.
    Text* caption = text(parent, name + "Label", label, kCentre, pos + vec2(-kSize.x * 0.5f + 200, kSize.y * 0.5f + 45), {400, 60}, 44);
    caption->align = 0;
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, kCentre, pos, kSize);
    // Fully transparent: it gives the whole strip an area to touch without drawing over the scene.
    o->add_component<Image>()->color = {0, 0, 0, 0};
    SceneObject* track = image(o, "Track", kCentre, {0, 0}, {kSize.x, 16}, {0.3f, 0.32f, 0.4f, 1});
    track->get_component<Image>()->corner_px = 8;
    SceneObject* fill = image(track, "Fill", kCentre, {0, 0}, {kSize.x, 16}, Style::button);
    fill->get_component<RectWidget>()->stretch();
    auto* fill_img = fill->get_component<Image>();
    fill_img->filled = true;
    fill_img->corner_px = 8;
    // Anchored to the strip rather than to the fill, so moving the anchor's x from 0 to 1 carries
    // it from end to end.
    SceneObject* handle = image(o, "Handle", {0, 0.5f}, {0, 0}, {Style::touch, Style::touch}, {1, 1, 1, 1}, "circle");
    auto* handle_rect = handle->get_component<RectWidget>();
    Text* shown = text(o, "Value", "", {1, 0.5f}, {90, 0}, {160, 70}, 44);
    auto* s = o->add_component<Slider>();
    s->min_value = lo;
    s->max_value = hi;
    // Copied into the change handler below, so it holds plain pointers; they stay good because the
    // pieces are children of the slider's own object.
    auto show = [s, fill_img, handle_rect, shown, format = std::move(format)] {
        const float t = s->normalized();
        fill_img->set_fill_amount(t);
        handle_rect->anchor_min = handle_rect->anchor_max = {t, 0.5f};
        shown->text = format(s->value());
    };
    // Set before the handler is attached, so the starting value does not reach `on_change`; show()
    // then draws it by hand.
    s->set_value(value);
    show();
    s->on_value_changed = [show, on_change = std::move(on_change)](float v) {
        show();
        if (on_change) on_change(v);
    };
    return s;
}

}  // namespace scenes
