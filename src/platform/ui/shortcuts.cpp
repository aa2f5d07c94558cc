#include "platform/ui/shortcuts.h"

#include <vector>

#include "platform/ads/ads.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/ui.h"

namespace plat {

void KeyShortcut::on_create() { engine().system<ShortcutSystem>(); }

KeyShortcut* add_key_shortcut(SceneObject* button_object, Key key) {
    auto* k = button_object->add_component<KeyShortcut>();
    k->key = key;
    switch (key) {
        case Key::space: k->pad = PadButton::a; break;
        case Key::e: k->pad = PadButton::x; break;
        case Key::escape: k->pad = PadButton::start; break;
        case Key::q: k->pad = PadButton::left_trigger; break;
        case Key::f: k->pad = PadButton::right_trigger; break;
        default: break;
    }
    return k;
}

KeyShortcut* add_pad_shortcut(SceneObject* button_object, PadButton pad) {
    auto* k = button_object->add_component<KeyShortcut>();
    k->pad = pad;
    return k;
}

const SceneObject* tap_taker_at(vec2 p) {
    Graphic* top = engine().system<UiSystem>().hit(p);
    for (const SceneObject* o = top ? &top->object() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (c->live() && dynamic_cast<PointerHandler*>(c.get())) return o;
    return nullptr;
}

bool tap_reaches(const Component& c) {
    auto* r = c.get_component<RectWidget>();
    if (!r) return false;
    // A blocked pointer reaches nothing, but under an ad card the card's own controls still take taps.
    if (engine().input().pointer_blocked()) {
        const Canvas* canvas = r->canvas();
        if (!engine().ads().card_showing() || !canvas || !canvas->takes_all_input) return false;
    }
    return tap_taker_at(r->screen_rect().center()) == &c.object();
}

void tap_centre(Button& b) {
    auto* r = b.get_component<RectWidget>();
    if (!r) return;
    PointerEvent ev;
    ev.position = ev.press_position = r->screen_rect().center();
    b.on_pointer_down(ev);
    b.on_pointer_up(ev);
}

void ShortcutSystem::ui_pass() {
    Engine& e = engine();
    Input& in = e.input();
    // A key that went down as a card came up was meant for the game, not the card.
    if (e.ads().card_opened_this_frame()) return;
    // While the focus ring shows, A is the ring's.
    const bool ring = e.system<PadSystem>().focus_showing();
    // Collected first: a click may load a scene or hide other buttons; each key taps once a press.
    std::vector<Ref<Button>> taps;
    bool used_key[size_t(Key::count)] = {};
    bool used_pad[size_t(PadButton::count)] = {};
    // The one made last first: a panel's close button comes before the back button of the screen under it.
    std::vector<KeyShortcut*> all = e.find_all<KeyShortcut>();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        KeyShortcut* k = *it;
        if (!k->live()) continue;
        const bool by_key = k->key < Key::count && !used_key[size_t(k->key)] && in.key_pressed(k->key);
        const bool by_pad = k->pad < PadButton::count && !used_pad[size_t(k->pad)] && in.pad_pressed(k->pad) &&
                            !(ring && k->pad == PadButton::a);
        if (!by_key && !by_pad) continue;
        auto* b = k->get_component<Button>();
        // As a tap would: whatever is on top at the button's centre must belong to the button.
        if (!b || !b->usable() || !tap_reaches(*b)) continue;
        if (by_key) used_key[size_t(k->key)] = true;
        if (by_pad) used_pad[size_t(k->pad)] = true;
        taps.push_back(Ref<Button>(b));
    }
    for (Ref<Button>& b : taps)
        if (b && b->usable()) tap_centre(*b);
}

}  // namespace plat
