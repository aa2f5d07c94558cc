#include "levels/MarkLayout.h"

#include <algorithm>
#include <cmath>

#include "levels/ChaseMark.h"

using namespace plat;

namespace {

bool meets(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect moved(const Rect& r, vec2 by) { return {r.min + by, r.max + by}; }

// The mark and the words under it.
Rect whole(const RectWidget& mark) {
    Rect r = mark.screen_rect();
    for (SceneObject* child : mark.object().children())
        if (child->active_in_hierarchy() && child->get_component<Text>())
            if (auto* c = child->get_component<RectWidget>()) {
                const Rect cr = c->screen_rect();
                r = {glm::min(r.min, cr.min), glm::max(r.max, cr.max)};
            }
    return r;
}

float scale_of(const RectWidget& mark) {
    Canvas* c = mark.canvas();
    return c ? c->scale_factor() : 1.0f;
}

void shift(RectWidget& mark, vec2 by) { mark.anchored_position += by / scale_of(mark); }

}  // namespace

bool MarkLayout::Free(const Rect& r, const std::vector<Rect>& placed, bool inside) const {
    if (inside) {
        const Rect area = framing->playArea->screen_rect();
        constexpr float eps = 0.5f;
        if (r.min.x < area.min.x - eps || r.min.y < area.min.y - eps || r.max.x > area.max.x + eps ||
            r.max.y > area.max.y + eps)
            return false;
    }
    for (const auto& c : framing->controls)
        if (c && c->object().active_in_hierarchy() && meets(r, c->screen_rect())) return false;
    for (const Rect& p : placed)
        if (meets(r, p)) return false;
    return true;
}

void MarkLayout::Settle(RectWidget& mark, vec2 axis, std::vector<Rect>& placed, bool inside) const {
    const float g = gap * scale_of(mark);
    // Placed marks count a gap wider, so two never touch.
    std::vector<Rect> kept;
    for (const Rect& p : placed) kept.push_back({p.min - vec2(g), p.max + vec2(g)});
    Rect r = whole(mark);
    if (!Free(r, kept, inside)) {
        // First away from what it meets, then the other way, a step of its own size at a time.
        float away = 1;
        for (const Rect& p : kept)
            if (meets(r, p)) {
                away = glm::dot(r.center() - p.center(), axis) < 0 ? -1.0f : 1.0f;
                break;
            }
        const float step = std::abs(glm::dot(r.size(), axis)) + g;
        const float span = glm::dot(framing->playArea->screen_rect().size(), glm::abs(axis));
        bool found = false;
        for (int k = 1; !found && k * step <= span; ++k)
            for (float sign : {away, -away}) {
                const vec2 by = axis * (sign * step * float(k));
                if (Free(moved(r, by), kept, true)) {
                    shift(mark, by);
                    r = moved(r, by);
                    found = true;
                    break;
                }
            }
        if (!found) {
            mark.object().set_active(false);
            return;
        }
    }
    placed.push_back(r);
}

void MarkLayout::on_frame() {
    if (!framing || !framing->playArea) return;
    const Rect area = framing->playArea->screen_rect();
    std::vector<Rect> placed;
    // Over a guard's head, beside a neighbour's if two stand together.
    for (const auto& m : overHeads)
        if (m && m->object().active_in_hierarchy()) Settle(*m, {1, 0}, placed, false);

    // The guard coming: his own mark over him says enough once it shows.
    if (RectWidget* pointer = framing->guardMarker.get(); pointer && pointer->object().active_in_hierarchy()) {
        SceneObject* chaser = framing->chaser.get();
        auto* own = chaser ? chaser->get_component<ChaseMark>() : nullptr;
        if (own && own->state != ChaseMark::State::none && own->mark && own->mark->object().active_in_hierarchy())
            pointer->object().set_active(false);
    }
    // The edge pointers slide along the edge they stand on, the guard's before the goal's; the goal's
    // word first comes inside the play area with it.
    for (RectWidget* pointer : {framing->guardMarker.get(), framing->goalMarker.get()}) {
        if (!pointer || !pointer->object().active_in_hierarchy()) continue;
        const Rect r = whole(*pointer);
        shift(*pointer, glm::max(area.min - r.min, vec2(0)) + glm::min(area.max - r.max, vec2(0)));
        const Rect in = whole(*pointer);
        const bool side = in.min.x <= area.min.x + 2 || in.max.x >= area.max.x - 2;
        Settle(*pointer, side ? vec2(0, 1) : vec2(1, 0), placed, true);
    }
}
