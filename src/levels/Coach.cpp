#include "levels/Coach.h"

#include <algorithm>

#include "platform/engine.h"
#include "run/GuidelineUi.h"

std::string Coach::Decide() {
    bool coming = false, frozen = false;
    for (const plat::Ref<Enemy>& g : guards) {
        if (!g || !g->enabled()) continue;  // his watch has not started
        const bool runs = g->anim && g->anim->get_bool("Run");
        const plat::vec3 d = player->object().position() - g->object().position();
        coming = coming || runs;
        frozen = frozen || (!runs && player->isHiden && glm::length(plat::vec2(d.x, d.z)) < Enemy::chaseDistance);
    }
    if (wasHidden_ && !player->isHiden) outFor_ = afterBox;
    wasHidden_ = player->isHiden;
    outFor_ = std::max(0.0f, outFor_ - plat::time().delta);
    if (frozen) return kWalkOn;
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
