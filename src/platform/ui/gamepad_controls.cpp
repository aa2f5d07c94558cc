#include "platform/ui/gamepad_controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ads/ads.h"
#include "platform/render.h"
#include "platform/ui/shortcuts.h"

namespace plat {

namespace {

// The ring's look: white (the buttons are yellow), a little outside the button, in canvas units.
constexpr vec4 ring_colour{1, 1, 1, 1};
constexpr float ring_width = 10, ring_gap = 8;
// A held direction moves the ring again after a pause, then steadily.
constexpr double first_repeat_s = 0.4, next_repeat_s = 0.15;

bool any_pad_input(const Input& in) {
    for (size_t b = 0; b < size_t(PadButton::count); ++b)
        if (in.pad_pressed(PadButton(b))) return true;
    const PadState& p = in.pad();
    return glm::length(pad_stick_value(p.left_stick)) > 0.5f ||
           glm::length(pad_stick_value(p.right_stick)) > 0.5f;
}

// The way the d-pad, else the left stick, points: one of the four, or none.
vec2 pad_direction(const Input& in) {
    vec2 d{float(in.pad_button(PadButton::dpad_right)) - float(in.pad_button(PadButton::dpad_left)),
           float(in.pad_button(PadButton::dpad_up)) - float(in.pad_button(PadButton::dpad_down))};
    if (d.x != 0 && d.y != 0) d.y = 0;
    if (d != vec2(0, 0)) return d;
    vec2 s = pad_stick_value(in.pad().left_stick);
    if (glm::length(s) < 0.5f) return {0, 0};
    return std::abs(s.x) >= std::abs(s.y) ? vec2(s.x > 0 ? 1 : -1, 0) : vec2(0, s.y > 0 ? 1 : -1);
}

// What the ring can stop on: a button or a slider a finger could use now.
bool takes_focus(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) return b->usable() && tap_reaches(*b);
    if (auto* s = dynamic_cast<const Slider*>(&c)) return s->live() && s->interactable && tap_reaches(*s);
    return false;
}

std::vector<Component*> focus_candidates() {
    std::vector<Component*> out;
    for (Button* b : engine().find_all<Button>())
        if (takes_focus(*b)) out.push_back(b);
    for (Slider* s : engine().find_all<Slider>())
        if (takes_focus(*s)) out.push_back(s);
    return out;
}

}  // namespace

void PadLook::on_create() {
    engine().system<PadSystem>();
}

void PadSystem::on_scene_unloaded() {
    stick_finger_ = look_finger_ = Finger{};
    engine().input().set_pad_fingers({});
    focus_ = Ref<Component>();
    focus_at_ = {-1, -1};
}

// This frame's touch for `f`: moved while down, ended once the frame after it is let go.
void PadSystem::place(Finger& f, std::vector<Touch>& out) {
    Touch t;
    t.position = f.position;
    if (f.lifting) {
        t.phase = TouchPhase::ended;
        f = Finger{};
    } else if (!f.down) {
        return;
    } else {
        t.phase = f.began ? TouchPhase::began : TouchPhase::moved;
        f.began = false;
    }
    out.push_back(t);
}

namespace {

// The first live T a finger could reach now.
template <class T>
T* first_reachable() {
    for (T* c : engine().find_all<T>())
        if (c->live() && tap_reaches(*c)) return c;
    return nullptr;
}

}  // namespace

// Puts `f` down at the centre of `target` while `v` pushes, lifts it once `v` lets go or the
// target cannot be reached; true while it was already down and may move.
bool PadSystem::hold(Finger& f, const RectWidget* target, vec2 v) {
    if (!target || v == vec2(0, 0)) {
        if (f.down) f.lifting = true;
        return false;
    }
    if (f.down) return true;
    f.down = f.began = true;
    f.position = f.centre = target->screen_rect().center();
    return false;
}

void PadSystem::move_stick_finger(const PadState& pad, PadStick* stick) {
    const vec2 v = pad_stick_value(pad.left_stick);
    const RectWidget* r = stick ? stick->get_component<RectWidget>() : nullptr;
    if (hold(stick_finger_, r, v)) {
        const Rect rect = r->screen_rect();
        stick_finger_.position = rect.center() + v * rect.size() * 0.5f;
    }
}

void PadSystem::move_look_finger(const PadState& pad) {
    Finger& f = look_finger_;
    PadLook* area = first_reachable<PadLook>();
    const RectWidget* r = area ? area->get_component<RectWidget>() : nullptr;
    if (!hold(f, r, pad_stick_value(pad.right_stick))) return;
    // The finger goes the way the stick is pushed: up looks up, right turns right.
    f.position += pad_stick_value(pad.right_stick) * area->pixels_per_second * engine().time().unscaled_delta;
    // A finger at the edge lifts and comes down again at the centre, as a player's thumb would.
    const vec2 half = r->screen_rect().size() * 0.45f;
    if (std::abs(f.position.x - f.centre.x) > half.x || std::abs(f.position.y - f.centre.y) > half.y)
        f.lifting = true;
}

void PadSystem::ui_pass() {
    Engine& e = engine();
    Input& in = e.input();
    const PadState& pad = in.pad();
    // Paused (no focus, an ad card up): the interface has let go of every finger, ours too. Under a
    // card the ring still moves over the card's own controls, so the pad can close it.
    if (e.paused()) {
        stick_finger_ = look_finger_ = Finger{};
        in.set_pad_fingers({});
        if (e.ads().card_showing() && pad.connected) {
            if (any_pad_input(in)) pad_used_ = true;
            update_focus(in, false);
        } else {
            focus_showing_ = false;
        }
        return;
    }
    if (!pad.connected && !stick_finger_.down && !look_finger_.down && !focus_showing_) return;
    if (in.pointer().pressed || in.real_touch_count() > 0) pad_used_ = false;
    if (pad.connected && any_pad_input(in)) pad_used_ = true;

    // The on-screen stick a finger could reach now.
    PadStick* stick = first_reachable<PadStick>();
    if (pad.connected) {
        move_stick_finger(pad, stick);
        move_look_finger(pad);
    } else {
        if (stick_finger_.down) stick_finger_.lifting = true;
        if (look_finger_.down) look_finger_.lifting = true;
    }
    std::vector<Touch> fingers;
    place(look_finger_, fingers);
    place(stick_finger_, fingers);
    in.set_pad_fingers(std::move(fingers));

    update_focus(in, stick != nullptr);
}

void PadSystem::update_focus(const Input& in, bool stick_reachable) {
    focus_showing_ = in.pad().connected && pad_used_ && !stick_reachable;
    if (!focus_showing_) {
        held_direction_ = {0, 0};
        focus_ = Ref<Component>();
        focus_at_ = {-1, -1};
        return;
    }
    // Only what a finger could use now takes the ring: at first the most prominent button (the
    // largest, then the one read first: top row, leftmost; a slider only where no button is); when
    // the focused one goes, the one nearest to it.
    if (!focus_ || !takes_focus(*focus_)) {
        focus_ = Ref<Component>();
        const bool fresh = focus_at_.x < 0;
        float best_distance = std::numeric_limits<float>::max(), best_area = 0;
        vec2 best_at{0, 0};
        for (Component* b : focus_candidates()) {
            if (fresh && dynamic_cast<Button*>(focus_.get()) && !dynamic_cast<Button*>(b)) continue;
            const Rect r = b->get_component<RectWidget>()->screen_rect();
            const vec2 at = r.center();
            const float area = r.size().x * r.size().y;
            bool better;
            if (fresh) {
                constexpr float row_px = 30, same_area = 1.02f;
                const bool first_read =
                    at.y > best_at.y + row_px || (std::abs(at.y - best_at.y) <= row_px && at.x < best_at.x);
                better =
                    !focus_ || area > best_area * same_area || (area * same_area >= best_area && first_read);
            } else {
                const float d = glm::length(at - focus_at_);
                better = d < best_distance;
                if (better) best_distance = d;
            }
            if (better) {
                focus_ = Ref<Component>(b);
                best_at = at;
                best_area = area;
            }
        }
    }
    if (!focus_) return;
    focus_at_ = focus_->get_component<RectWidget>()->screen_rect().center();

    const vec2 dir = pad_direction(in);
    const double now = engine().time().real_clock;
    if (dir == vec2(0, 0)) {
        held_direction_ = dir;
    } else if (dir != held_direction_) {
        held_direction_ = dir;
        repeat_at_ = now + first_repeat_s;
        move_focus(dir);
    } else if (now >= repeat_at_) {
        repeat_at_ = now + next_repeat_s;
        move_focus(dir);
    }
    if (focus_ && in.pad_pressed(PadButton::a))
        if (auto* b = dynamic_cast<Button*>(focus_.get())) tap_centre(*b);
}

// Left and right move a focused slider, as a finger dragging its handle would; else the ring moves.
void PadSystem::move_focus(vec2 dir) {
    auto* s = dynamic_cast<Slider*>(focus_.get());
    if (!s || dir.x == 0) {
        step_focus(dir);
        return;
    }
    float step = (s->max_value - s->min_value) * slider_step;
    if (s->whole_numbers) step = std::copysign(std::max(1.0f, std::round(std::abs(step))), step);
    s->set_value(s->value() + dir.x * step);
}

// The nearest control that way: distance along the way, and sideways counted double.
void PadSystem::step_focus(vec2 dir) {
    const vec2 from = focus_at_;
    Component* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Component* b : focus_candidates()) {
        if (b == focus_.get()) continue;
        const vec2 d = b->get_component<RectWidget>()->screen_rect().center() - from;
        const float along = glm::dot(d, dir);
        const float side = std::abs(d.x * dir.y - d.y * dir.x);
        if (along <= 1 || side > 2 * along) continue;  // roughly that way (within about 60°)
        const float score = along + 2 * side;
        if (score < best_score) {
            best_score = score;
            best = b;
        }
    }
    if (!best) return;
    focus_ = Ref<Component>(best);
    focus_at_ = best->get_component<RectWidget>()->screen_rect().center();
}

void PadSystem::collect(RenderList& out) {
    if (!focus_showing_ || !focus_ || !takes_focus(*focus_)) return;
    const RectWidget* w = focus_->get_component<RectWidget>();
    const Canvas* c = w->canvas();
    const float scale = c ? c->scale_factor() : 1.0f, gap = ring_gap * scale, width = ring_width * scale;
    const Rect r = w->screen_rect();
    const vec2 lo = r.min - vec2(gap + width), hi = r.max + vec2(gap + width);
    const vec2 in_lo = r.min - vec2(gap), in_hi = r.max + vec2(gap);
    auto bar = [&](vec2 a, vec2 b) {
        UiItem item;
        item.min = a;
        item.max = b;
        item.color = ring_colour;
        out.ui.push_back(item);
    };
    bar(lo, {hi.x, in_lo.y});
    bar({lo.x, in_hi.y}, hi);
    bar({lo.x, in_lo.y}, {in_lo.x, in_hi.y});
    bar({in_hi.x, in_lo.y}, {hi.x, in_hi.y});
}

}  // namespace plat
