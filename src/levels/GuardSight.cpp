#include "levels/GuardSight.h"

#include <algorithm>

#include "platform/engine.h"

void GuardSight::on_start() {
    if (cone) cone->object().transform.local_scale = {facingLength, 1, facingLength};
    if (ring) ring->object().transform.local_scale = {range, 1, range};
    player_ = plat::engine().find_first<PlayerController>();
}

void GuardSight::on_frame() {
    chasing = guard && guard->get_bool("Run");
    if (cone) cone->material.color = chasing ? chaseColour : calmColour;
    if (!ring) return;
    // A guard at his post in a level of the second controller never chases: he has no reach to show.
    if (!player_) {
        ring->visible = false;
        return;
    }
    float strength = 0;
    if (ringShowsWithin > 0) {
        const plat::vec3 d = player_->object().position() - object().position();
        const float to_edge = std::abs(glm::length(plat::vec2(d.x, d.z)) - range);
        strength = std::clamp(2.0f * (1.0f - to_edge / ringShowsWithin), 0.0f, 1.0f);
    }
    // The tour shows every reach whole: the watch starts when it ends.
    auto* watch = get_component<Enemy>();
    if (chasing || (watch && !watch->enabled())) strength = 1;
    plat::vec4 c = chasing ? ringChaseColour : ringCalmColour;
    c.w *= strength;
    ring->material.color = c;
    ring->visible = strength > 0;
}
