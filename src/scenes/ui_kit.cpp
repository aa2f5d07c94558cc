#include "scenes/ui_kit.h"

#include "platform/engine.h"
#include "platform/ui/shortcuts.h"

using namespace plat;

namespace scenes {

SceneObject* panel(SceneObject* parent, const std::string& name, vec4 color) {
    SceneObject* o = engine().create_object(name, parent);
    o->add_component<RectWidget>()->stretch();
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
               vec2 size, std::function<void()> on_click) {
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, anchor, pos, size);
    auto* img = o->add_component<Image>();
    img->color = Style::button;
    img->corner_px = 18;
    auto* b = o->add_component<Button>();
    if (on_click) b->on_click.add_scene_listener(std::move(on_click));
    if (!label.empty()) {
        SceneObject* t = engine().create_object("Label", o);
        t->add_component<RectWidget>()->stretch();
        auto* txt = t->add_component<Text>();
        txt->text = label;
        txt->font_size = size.y * 0.45f;
        txt->color = Style::dark_text;
    }
    return b;
}

Button* back_on_b(Button* b) {
    add_pad_shortcut(&b->object(), PadButton::b);
    return b;
}

}  // namespace scenes
