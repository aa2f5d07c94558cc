/*
 * Moves a darkness value linearly towards the sleep state and scales the light saved by on_start,
 * so repeated fades don't compound; once the target is reached, the light is left alone.
 */
#include "pet/SleepDimmer.h"

#include <algorithm>

#include "pet/PlayerManager.h"
#include "platform/engine.h"

void SleepDimmer::on_start() {
    if (lighting) lit_ = lighting->light;
}

void SleepDimmer::on_frame() {
    if (!lighting || !playerManager) return;
    const float target = playerManager->isSleeping ? 1.0f : 0.0f;
    if (dark_ == target) return;
    const float step = fadeSeconds > 0 ? plat::time().delta / fadeSeconds : 1.0f;
    dark_ = target > dark_ ? std::min(target, dark_ + step) : std::max(target, dark_ - step);
    // With dim at 0.3, half darkness gives 1 - 0.7 * 0.5 = 0.65.
    const float k = 1.0f - (1.0f - dim) * dark_;
    plat::SceneLight& l = lighting->light;
    l.light_color = lit_.light_color * k;
    l.ambient_sky = lit_.ambient_sky * k;
    l.ambient_ground = lit_.ambient_ground * k;
    l.clear_color = plat::vec4(plat::vec3(lit_.clear_color) * k, lit_.clear_color.w);
}
