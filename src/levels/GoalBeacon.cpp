/*
 * Each frame copies the framing's goal into target, stands the beam on it and works out the beam's
 * alpha from a pulse and the followed object's distance.
 */
#include "levels/GoalBeacon.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

using namespace plat;

void GoalBeacon::on_start() {
    if (beam) beam->object().transform.local_scale = {width, height, width};
}

void GoalBeacon::on_frame() {
    const bool in_play = framing && framing->object().active_in_hierarchy();
    target = in_play ? framing->goal : Ref<SceneObject>();
    if (!beam) return;
    SceneObject* at = target.get();
    beam->visible = at != nullptr;
    if (!at) return;
    // Levels stand on a flat floor at y = 0; the mesh's foot is half its height below its centre.
    const vec3 p = at->position();
    beam->object().set_position({p.x, height * 0.5f, p.z});
    const double phase = time().clock / std::max(pulsePeriod, 0.01f);
    // One minus the cosine runs from 0 to 2, so a depth of 0.3 swings the factor between 1 and
    // 0.7.
    float alpha = colour.w * (1.0f - pulseDepth * 0.5f * float(1.0 - std::cos(phase * 6.283185307179586)));
    if (framing->follow) {
        vec3 d = framing->follow->object().position() - p;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        // With the default distances, 3 units away gives (3 - 1.5) / 3 = 0.5; the max avoids a
        // division by zero when both are equal.
        alpha *= std::clamp((flat - fadeNear) / std::max(fadeFar - fadeNear, 0.01f), 0.0f, 1.0f);
    }
    beam->material.color = vec4(vec3(colour), alpha);
}
