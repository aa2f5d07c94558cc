#include "platform/ui/shortcuts.h"

#include <vector>

#include "platform/ui/ui.h"

namespace plat {

void KeyShortcut::on_create() { engine().system<ShortcutSystem>(); }

KeyShortcut* add_key_shortcut(SceneObject* button_object, Key key) {
    auto* k = button_object->add_component<KeyShortcut>();
    k->key = key;
    return k;
}

namespace {

// The object whose handler a tap at `p` reaches: the event bubbles up from the topmost graphic.
const SceneObject* taker_at(vec2 p) {
    Graphic* top = engine().system<UiSystem>().hit(p);
    for (const SceneObject* o = top ? &top->object() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (c->live() && dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

}  // namespace

void ShortcutSystem::ui_pass() {
    Engine& e = engine();
    Input& in = e.input();
    // Collected first: a click may load a scene or hide other buttons; each key taps once a press.
    std::vector<Ref<Button>> taps;
    bool used[size_t(Key::count)] = {};
    for (KeyShortcut* k : e.find_all<KeyShortcut>()) {
        if (!k->live() || k->key >= Key::count || used[size_t(k->key)] || !in.key_pressed(k->key)) continue;
        auto* b = k->get_component<Button>();
        auto* r = k->get_component<RectWidget>();
        if (!b || !r || !b->usable()) continue;
        // As a tap would: whatever is on top at the button's centre must belong to the button.
        if (in.pointer_blocked() || taker_at(r->screen_rect().center()) != &b->object()) continue;
        used[size_t(k->key)] = true;
        taps.push_back(Ref<Button>(b));
    }
    for (Ref<Button>& b : taps) {
        if (!b || !b->usable()) continue;
        auto* r = b->get_component<RectWidget>();
        PointerEvent ev;
        ev.position = ev.press_position = r->screen_rect().center();
        b->on_pointer_down(ev);
        b->on_pointer_up(ev);
    }
}

}  // namespace plat
