#include "levels/Coach.h"

#include <algorithm>

#include "platform/engine.h"
#include "run/GuidelineUi.h"

std::string Coach::Decide() {
    bool coming = false, frozen = false;
    // The nearest frozen guard says whether the player is far enough past: behind his back (he
    // faces where he last ran, toward the player) and clear of his reach from a stand.
    float nearest = Enemy::chaseDistance;
    bool past_nearest = false;
    for (const plat::Ref<Enemy>& g : guards) {
        if (!g || !g->enabled()) continue;  // his watch has not started
        const bool runs = g->anim && g->anim->get_bool("Run");
        const plat::vec3 d3 = player->object().position() - g->object().position();
        const plat::vec2 d(d3.x, d3.z);
        const float far = glm::length(d);
        coming = coming || runs;
        if (runs || !player->isHiden || far >= Enemy::chaseDistance) continue;
        frozen = true;
        if (far < nearest) {
            nearest = far;
            const plat::vec3 f = g->object().forward();
            past_nearest = far >= clearOfGuard && glm::dot(plat::vec2(f.x, f.z), d) < 0;
        }
    }
    if (wasHidden_ && !player->isHiden) outFor_ = afterBox;
    wasHidden_ = player->isHiden;
    outFor_ = std::max(0.0f, outFor_ - plat::time().delta);
    if (frozen) return past_nearest ? kComeOut : kWalkOn;
    if (!coming || player->isHiden) return {};
    if (outFor_ > 0) return kRunOn;
    // Once Hide is pressed the bar over the player says the rest.
    const bool getting_in = player->anim && player->anim->get_bool("ToHide");
    return getting_in ? std::string() : kHide;
}

void Coach::on_frame() {
    if (!player) return;
    line = Decide();
    GuidelineUi* hint = GuidelineUi::instance_.get();
    if (!hint) return;
    if (player->interactable) {  // Use's hint has the line
        speaking_ = false;
        return;
    }
    if (!line.empty()) {
        hint->ShowGuideLine(line);
        speaking_ = true;
    } else if (speaking_) {
        hint->hideUiGuideline();
        speaking_ = false;
    }
}
