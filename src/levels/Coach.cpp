#include "levels/Coach.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "run/GuidelineUi.h"

namespace {
// Whether a player looking at the screen sees where he stands.
bool on_screen(plat::vec3 at) {
    plat::Camera* cam = plat::main_camera();
    if (!cam) return false;
    const plat::vec3 p = cam->world_to_screen_point(at);
    const plat::Rect screen{{0, 0}, plat::engine().input().screen_size()};
    return p.z > 0 && screen.contains({p.x, p.y});
}
}  // namespace

std::string Coach::Decide() {
    const float dt = plat::time().delta;
    watch_.resize(guards.size());
    bool coming = false, threat = false, from_ahead = false, frozen = false;
    // The frozen guards near enough to matter say whether the player is far enough past: behind
    // each one's back (he faces where he last ran, toward the player) and clear of his reach from
    // a stand. One further off is left for later.
    float nearest = Enemy::chaseDistance;
    bool all_past = true, near_seen = false;
    const plat::vec3 me = player->object().position();
    const plat::vec3 facing = player->object().forward();
    for (size_t i = 0; i < guards.size(); ++i) {
        const plat::Ref<Enemy>& g = guards[i];
        Watch& w = watch_[i];
        if (!g || !g->enabled()) {  // his watch has not started
            w = {};
            continue;
        }
        const bool runs = g->anim && g->anim->get_bool("Run");
        const plat::vec3 d3 = me - g->object().position();
        const plat::vec2 d(d3.x, d3.z);
        const float far = glm::length(d);
        if (runs) {
            coming = true;
            if (!w.running) {
                // He has just set off toward the player: closing until the gap shows otherwise.
                w.rate = 0;
                w.closing = true;
            } else if (dt > 0) {
                const float k = std::min(1.0f, dt / 0.4f);
                w.rate += ((far - w.gap) / dt - w.rate) * k;
                if (w.rate < -closingRate) w.closing = true;
                else if (w.rate > 0.05f) w.closing = false;
            }
            const plat::vec2 f(facing.x, facing.z);
            const bool ahead = far < aheadRange && glm::dot(f, -d) > 0.7f * far;
            threat = threat || w.closing || ahead;
            from_ahead = from_ahead || ahead;
        }
        w.running = runs;
        w.gap = far;
        if (runs || !player->isHiden || far >= Enemy::chaseDistance) continue;
        frozen = true;
        nearest = std::min(nearest, far);
        if (far >= nearGuard) continue;
        const plat::vec3 f = g->object().forward();
        all_past = all_past && far >= clearOfGuard && glm::dot(plat::vec2(f.x, f.z), d) < 0;
        near_seen = near_seen || on_screen(g->object().position());
    }
    if (wasHidden_ && !player->isHiden) outFor_ = afterBox;
    wasHidden_ = player->isHiden;
    outFor_ = std::max(0.0f, outFor_ - dt);
    if (frozen) {
        if (nearest >= nearGuard) return kFrozenFar;
        if (all_past) return kComeOut;
        return near_seen ? kWalkOn : kFrozenNear;
    }
    if (!coming || player->isHiden) return {};
    // Out of the box he needs a moment to get going (only one ahead counts then), and while the
    // gap does not close the open is his way: calling for the box then would undo the lesson.
    if (outFor_ > 0 ? !from_ahead : !threat) return kRunOn;
    // Once Hide is pressed the bar over the player says the rest.
    const bool getting_in = player->anim && player->anim->get_bool("ToHide");
    return getting_in ? std::string() : kHide;
}

void Coach::on_frame() {
    if (!player) return;
    std::string next = Decide();
    // Out in the open the two calls follow the gap, which wavers as he turns corners: each stands
    // a moment before the other may take its place, so the line never flickers between them.
    const bool open_call = (next == kHide || next == kRunOn) && (line == kHide || line == kRunOn);
    if (open_call && next != line && said_ < minSay) next = line;
    said_ = next == line ? said_ + plat::time().delta : 0;
    line = next;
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
