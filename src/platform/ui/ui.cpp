/*
 * Lays out canvas widgets, turns touches and the mouse pointer into handler calls, and emits the
 * draw items. Placement runs down the object tree: a canvas gives a scale and a safe rect, a
 * widget derives its rect in canvas units from its parent's, and the scale turns that into pixels.
 * One draw order serves both painting and hit testing, read forwards to draw and backwards to find
 * what is on top. Down, move and up share the presses_ table, keyed by finger id, so a finger
 * stays with the handler that took its press.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ads.h"
#include "platform/render.h"

namespace plat {

// ---- Canvas and placement

float Canvas::scale_factor() const {
    vec2 screen = engine().input().screen_size();
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // The reference rect always fits whole (a wider or taller screen shows more units round it),
    // so a layout made for it has no overlaps at any window shape, tall or 21:9.
    float by_reference = std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
    // The density floor wins when it is larger than the fit; the canvas then holds fewer units
    // than the reference.
    return std::max(by_reference, engine().input().pixel_density() * min_dp_per_unit);
}

vec2 Canvas::size_in_units() const { return engine().input().screen_size() / scale_factor(); }

// Insets arrive in pixels and leave in canvas units; a negative one counts as zero.
Rect Canvas::safe_rect() const {
    const Insets& in = engine().input().safe_area();
    float s = scale_factor();
    vec2 size = size_in_units();
    Rect r;
    r.min = vec2(std::max(0.0f, in.left), std::max(0.0f, in.bottom)) / s;
    r.max = size - vec2(std::max(0.0f, in.right), std::max(0.0f, in.top)) / s;
    // Insets wider than the screen collapse the rect to zero size instead of turning it inside
    // out.
    r.max = glm::max(r.max, r.min);
    return r;
}

Canvas* RectWidget::canvas() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->get_component<Canvas>()) return c;
    return nullptr;
}

// Only the immediate parent's widget counts: under a plain object the rect falls back to the
// canvas's safe area, even if a grandparent has a widget. With no canvas at all, units are pixels.
Rect RectWidget::parent_rect_in_canvas() const {
    Rect parent_rect;
    SceneObject* p = object().parent();
    RectWidget* parent_widget = p ? p->get_component<RectWidget>() : nullptr;
    if (parent_widget) {
        parent_rect = parent_widget->rect_in_canvas();
    } else {
        Canvas* c = canvas();
        if (c) parent_rect = c->safe_rect();
        else parent_rect.max = engine().input().screen_size();
    }
    return parent_rect;
}

// Puts the pivot on the pixel. Both anchors collapse to the parent's lower corner, so a widget
// that was stretched shrinks to its size_delta.
void RectWidget::place_at_screen_point(vec2 pixel) {
    Canvas* c = canvas();
    const float s = c ? c->scale_factor() : 1.0f;
    anchor_min = anchor_max = {0, 0};
    anchored_position = pixel / s - parent_rect_in_canvas().min;
}

// Anchors are fractions of the parent, and size_delta is added to the span between them. With a
// parent from 0 to 1000, anchors 0 and 1, size_delta -40, pivot 0.5 and no offset, the size is 960
// and the widget runs from 20 to 980.
Rect RectWidget::rect_in_canvas() const {
    const Rect parent_rect = parent_rect_in_canvas();
    vec2 psize = parent_rect.size();
    vec2 amin = parent_rect.min + anchor_min * psize;
    vec2 amax = parent_rect.min + anchor_max * psize;
    vec2 size = (amax - amin) + size_delta;
    vec2 pivot_at = amin + (amax - amin) * pivot + anchored_position;
    Rect r;
    r.min = pivot_at - size * pivot;
    r.max = r.min + size;
    return r;
}

Rect RectWidget::screen_rect() const {
    Canvas* c = canvas();
    float s = c ? c->scale_factor() : 1.0f;
    Rect r = rect_in_canvas();
    return {r.min * s, r.max * s};
}

// A bleeding widget that touches a safe edge is painted on to the screen edge: with a left inset
// of 90 pixels, one starting at 90 is drawn from 0. Hit testing uses screen_rect, so the added
// strip takes no taps.
Rect RectWidget::drawn_rect() const {
    Rect r = screen_rect();
    Canvas* c = canvas();
    if (!bleed || !c) return r;
    float s = c->scale_factor();
    Rect safe = c->safe_rect();
    vec2 screen = engine().input().screen_size();
    const float eps = 0.5f;  // pixels
    if (r.min.x <= safe.min.x * s + eps) r.min.x = std::min(r.min.x, 0.0f);
    if (r.min.y <= safe.min.y * s + eps) r.min.y = std::min(r.min.y, 0.0f);
    if (r.max.x >= safe.max.x * s - eps) r.max.x = std::max(r.max.x, screen.x);
    if (r.max.y >= safe.max.y * s - eps) r.max.y = std::max(r.max.y, screen.y);
    return r;
}

// NaN is replaced first because clamp would pass it through.
void Image::set_fill_amount(float f) { fill_amount_ = std::clamp(std::isnan(f) ? 0.0f : f, 0.0f, 1.0f); }

// ---- Button and slider

void Button::on_pointer_up(const PointerEvent& e) {
    bool was = pressed_;
    // Cleared ahead of the early returns, so a canceled or disabled button does not stay pressed.
    pressed_ = false;
    if (!was || e.canceled || !usable()) return;
    auto* r = get_component<RectWidget>();
    if (r && !r->screen_rect().contains(e.position)) return;  // slid off: no click
    on_click.invoke();
}

void Slider::set_value(float v) {
    if (std::isnan(v)) v = min_value;
    // The range may run backwards, but clamp needs its bounds in order.
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = std::clamp(v, lo, hi);
    if (whole_numbers) v = std::round(v);
    // An unchanged value stops here, so a callback that sets the same value again does not
    // recurse.
    if (v == value_) return;
    value_ = v;
    if (on_value_changed) on_value_changed(value_);
}

float Slider::normalized() const {
    return max_value == min_value ? 0.0f : (value_ - min_value) / (max_value - min_value);
}

// On a track 200 pixels wide starting at x = 100, a finger at 150 gives t = 0.25, which is 2.5 in
// a range of 0 to 10. Past either end the value stays at that end.
void Slider::drag_to(vec2 p) {
    if (!interactable) return;
    auto* r = get_component<RectWidget>();
    if (!r) return;
    Rect rect = r->screen_rect();
    float w = rect.size().x;
    if (w <= 0) return;
    float t = std::clamp((p.x - rect.min.x) / w, 0.0f, 1.0f);
    set_value(min_value + t * (max_value - min_value));
}

// ---- The event pass

std::vector<Graphic*> UiSystem::draw_order() const {
    auto& eng = Engine::current();
    std::vector<Canvas*> canvases = eng.find_all<Canvas>();
    // Stable, so canvases with equal sort_order keep the order find_all gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    std::vector<Graphic*> out;
    // Parents come before children, so children are painted over them; an inactive object hides
    // its whole subtree.
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (!o->active_self() || o->destroy_requested()) return;
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->live()) out.push_back(g);
        // A nested canvas has its own entry in the list above; walking into it here would draw it
        // twice.
        for (auto* ch : o->children())
            if (!ch->get_component<Canvas>()) walk(ch);
    };
    for (auto* c : canvases)
        if (c->live()) walk(&c->object());
    return out;
}

Graphic* UiSystem::hit(vec2 p) const {
    auto& eng = Engine::current();
    bool modal = eng.ads().card_showing();
    auto order = draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycast_target) continue;
        if (modal) {
            auto* r = g->rect();
            Canvas* c = r ? r->canvas() : nullptr;
            if (!c || !c->takes_all_input) continue;
        }
        auto* r = g->rect();
        if (r && r->screen_rect().contains(p)) return g;
    }
    return nullptr;
}

void UiSystem::pointer_down(int id, vec2 p) {
    // A press seen in the card's first frame began before the card could be seen: no tap on it.
    if (engine().ads().card_opened_this_frame()) return;
    Graphic* g = hit(p);
    if (!g) return;
    // The event bubbles up to the first object with a handler.
    for (SceneObject* o = &g->object(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            if (!c->live()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
                presses_[id] = {Ref<Component>(c.get()), h, p, p};
                h->on_pointer_down({id, p, {0, 0}, p});
                return;
            }
        }
        // Bubbling ends at the nearest canvas, after the handlers on the canvas object itself have
        // been tried.
        if (o->get_component<Canvas>()) break;
    }
}

// Drags go to the handler that took the press, wherever the finger is now.
void UiSystem::pointer_move(int id, vec2 p) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& press = it->second;
    if (!press.target || !press.target->live()) return;
    if (p == press.last) return;
    vec2 delta = p - press.last;
    press.last = p;
    press.handler->on_drag({id, p, delta, press.press_position});
}

void UiSystem::pointer_up(int id, vec2 p, bool canceled) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press press = it->second;
    // Copied and erased before the handler runs, so the press is already over if the handler
    // re-enters this system.
    presses_.erase(it);
    // Unlike a move, the release also reaches a target that is no longer live, so it can drop its
    // pressed state.
    if (!press.target) return;
    // A card that came up meanwhile takes the finger: what held it lets go without a click.
    if (engine().ads().card_showing()) {
        auto* r = press.target->get_component<RectWidget>();
        Canvas* c = r ? r->canvas() : nullptr;
        if (!c || !c->takes_all_input) canceled = true;
    }
    press.handler->on_pointer_up({id, p, p - press.last, press.press_position, canceled});
}

void UiSystem::release_input() {
    // The table is emptied first, so handlers run against a local copy.
    auto presses = std::move(presses_);
    presses_.clear();
    for (auto& [id, press] : presses)
        if (press.target) press.handler->on_pointer_up({id, press.last, {0, 0}, press.press_position, true});
}

void UiSystem::ui_pass() {
    // Without focus nothing is pressed; under a card only the card is.
    if (engine().paused() && !engine().ads().card_showing()) return;
    Input& in = engine().input();
    for (const auto& t : in.touches()) {
        switch (t.phase) {
            case TouchPhase::began: pointer_down(t.id, t.position); break;
            case TouchPhase::moved:
            case TouchPhase::stationary: pointer_move(t.id, t.position); break;
            case TouchPhase::ended: pointer_up(t.id, t.position); break;
            case TouchPhase::canceled: pointer_up(t.id, t.position, true); break;
        }
    }
    // On a phone the first finger is also the pointer; the gamepad's fingers are not.
    if (in.real_touch_count() > 0) return;
    const PointerState& ptr = in.pointer();
    // The pointer uses id -1 in the same table. Release is tested separately, so a press and
    // release within one frame still makes a click.
    if (ptr.pressed) pointer_down(-1, ptr.position);
    else if (ptr.down) pointer_move(-1, ptr.position);
    if (ptr.released) pointer_up(-1, ptr.position);
}

void UiSystem::collect(RenderList& out) {
    for (Graphic* g : draw_order()) {
        auto* r = g->rect();
        if (!r) continue;
        Rect rect = r->drawn_rect();
        Canvas* canvas = r->canvas();
        float s = canvas ? canvas->scale_factor() : 1.0f;
        UiItem item;
        item.min = rect.min;
        item.max = rect.max;
        item.color = g->color;
        // Tints only graphics on the button's own object; a label on a child keeps its colour.
        if (auto* b = g->get_component<Button>()) {
            if (!b->interactable) item.color *= vec4(0.6f, 0.6f, 0.6f, 0.7f);
            else if (b->pressed()) item.color *= vec4(0.8f, 0.8f, 0.8f, 1);
        }
        if (auto* img = dynamic_cast<Image*>(g)) {
            item.kind = UiKind::rect;
            item.picture = img->picture;
            item.angle = img->angle;
            item.fill = img->filled ? img->fill_amount() : 1.0f;
            item.corner_px = img->corner_px * s;
        } else if (auto* txt = dynamic_cast<Text*>(g)) {
            item.kind = UiKind::text;
            item.text = txt->text;
            // Text scale enlarges the glyphs but not the box: size 20 at canvas scale 1.5 and text
            // scale 1.2 gives 36 pixels.
            item.font_px = txt->font_size * s * engine().options().text_scale;
            item.align = txt->align;
        }
        out.ui.push_back(std::move(item));
    }
}

// ---- Builder helpers

SceneObject* make_canvas(const std::string& name, vec2 reference, int sort_order) {
    SceneObject* o = engine().create_object(name);
    o->layer = 5;
    auto* c = o->add_component<Canvas>();
    c->reference_resolution = reference;
    c->sort_order = sort_order;
    return o;
}

// Both anchors share one point, so size is the widget's full size and a growing parent moves it
// without stretching it.
RectWidget* add_rect(SceneObject* o, vec2 anchor, vec2 position, vec2 size) {
    auto* r = o->add_component<RectWidget>();
    r->anchor_min = r->anchor_max = anchor;
    r->anchored_position = position;
    r->size_delta = size;
    return r;
}

}  // namespace plat
