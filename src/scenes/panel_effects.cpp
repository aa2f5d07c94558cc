/*
 * Drives two animations frame by frame from the unscaled clock. Each on_frame advances a timer of
 * its own and works out positions, sizes and alpha from it, so play or on_enable must have set the
 * starting state first. The star row searches for its next unlit star afresh each time instead of
 * keeping an index, and it starts the sparkle burst itself once none is left to light.
 */
#include "scenes/panel_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "scenes/sound_cues.h"

using namespace plat;

namespace scenes {

// ---- SparkleBurst

void SparkleBurst::play() {
    age_ = 0;
    for (auto& s : sparkles)
        if (s) {
            s->object().set_active(true);
            s->color.w = 1;
            if (RectWidget* r = s->rect()) r->anchored_position = {0, 0};
        }
}

void SparkleBurst::on_frame() {
    if (age_ < 0) return;
    const float t = std::min(1.0f, age_ / life);
    const float out = 1 - (1 - t) * (1 - t);  // fast out, slowing down
    const size_t n = sparkles.size();
    for (size_t k = 0; k < n; ++k) {
        Image* s = sparkles[k].get();
        if (!s) continue;
        // Evenly round the circle, every other one shorter, so the burst reads as a ring of two.
        const float angle = 6.2831853f * (float(k) + 0.5f * float(k % 2)) / float(n);
        // Halfway through, t 0.5 gives out 0.75: with a reach of 420 the even sparkles stand at
        // 315 and the odd ones at 189.
        const float dist = reach * (k % 2 ? 0.6f : 1.0f) * out;
        if (RectWidget* r = s->rect())
            r->anchored_position = {std::cos(angle) * dist, std::sin(angle) * dist};
        s->color.w = 1 - t * t;
        if (t >= 1) s->object().set_active(false);
    }
    age_ = t >= 1 ? -1 : age_ + time().unscaled_delta;
}

// ---- StarFill

SceneObject* StarFill::lit_part(const Ref<SceneObject>& star) const {
    return star ? star->find("Lit") : nullptr;
}

void StarFill::set_pop(SceneObject* lit, float grow) {
    auto* r = lit->get_component<RectWidget>();
    auto* whole = lit->parent() ? lit->parent()->get_component<RectWidget>() : nullptr;
    // Extra size over the parent star: a grow of 1.5 adds half the star's size, 1 adds nothing.
    if (r && whole) r->size_delta = whole->size_delta * (grow - 1);
}

void StarFill::on_enable() {
    wait_ = first_delay;
    chimes_ = 0;
    burst_done_ = false;
    // One slot per star, since on_frame reads both lists with the same index.
    popping_.assign(stars.size(), 0);
    for (const auto& s : stars)
        if (SceneObject* l = lit_part(s)) {
            l->set_active(false);
            set_pop(l, 1);
        }
}

void StarFill::on_frame() {
    const float dt = time().unscaled_delta;
    for (size_t k = 0; k < stars.size(); ++k) {
        if (popping_[k] <= 0) continue;
        popping_[k] = std::max(0.0f, popping_[k] - dt);
        if (SceneObject* l = lit_part(stars[k])) set_pop(l, 1 + 0.5f * popping_[k] / pop);
    }
    wait_ -= dt;
    // A long frame lights every star that is due, none skipped; a star earned later still lights.
    while (wait_ <= 0) {
        Ref<SceneObject> next = next_unlit();
        if (next) {
            const size_t k = size_t(std::find(stars.begin(), stars.end(), next) - stars.begin());
            lit_part(next)->set_active(true);
            popping_[k] = pop;
            set_pop(lit_part(next), 1.5f);
            play_sound("star" + std::to_string(std::min(3, ++chimes_)))();
            // Adding keeps the overshoot: at -0.5 a gap of 0.4 leaves -0.1, so a second star
            // lights in this same frame.
            wait_ += gap;
        } else {
            // Held at zero instead of sinking further, so a star earned later lights on the next
            // frame and starts a normal gap.
            wait_ = 0;
        }
        if (!burst_done_ && !next_unlit()) {
            burst_done_ = true;
            if (burst) burst->play();
        }
        if (!next) break;
    }
}

Ref<SceneObject> StarFill::next_unlit() const {
    for (const auto& s : stars) {
        SceneObject* l = lit_part(s);
        if (l && s->active_self() && !l->active_self()) return s;
    }
    return {};
}

}  // namespace scenes
