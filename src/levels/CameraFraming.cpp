#include "levels/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "levels/Butels.h"
#include "levels/Enemy.h"
#include "levels/PlayerController.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"

using namespace plat;

namespace {

// Pixels of a world point for a camera at `pos`, `rot` (depth <= 0: behind it).
vec3 project(vec3 pos, quat rot, float fov, vec3 world) {
    vec2 size = engine().input().screen_size();
    // The conjugate of a unit quaternion is its inverse, so this turns the point into camera
    // space, where positive z lies in front.
    vec3 local = glm::conjugate(rot) * (world - pos);
    float half_h = std::tan(glm::radians(std::clamp(fov, 1.0f, 179.0f)) * 0.5f);
    float half_w = half_h * (size.y > 0 ? size.x / size.y : 1.0f);
    // Keeps the division finite for a point level with the camera; the untouched depth is still
    // returned for the caller's sign test.
    float d = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    // On a 1000 by 1000 screen with a 90 degree view, local (1, 0, 2) lands at x = (1/2 + 1) * 0.5
    // * 1000 = 750 and y = 500.
    return {(local.x / (d * half_w) + 1) * 0.5f * size.x, (local.y / (d * half_h) + 1) * 0.5f * size.y,
            local.z};
}

// A little above the floor: what a player looks for of a figure or an item.
vec3 aim_point(const SceneObject& o) {
    return o.position() + vec3(0, 0.8f, 0);
}

// An object can stay active and still stop being a goal by having its tag set to "Untagged".
bool still_there(const Ref<SceneObject>& o) {
    return o && o->active_in_hierarchy() && o->tag != "Untagged";
}

}  // namespace

void CameraFraming::on_start() {
    if (follow) nearDistance = follow->camera_distance, restHeight = follow->camera_height;
}

bool CameraFraming::InPlay(vec2 pixel, float margin) const {
    if (!playArea || !playArea->object().active_in_hierarchy()) return false;
    Rect area = playArea->screen_rect();
    // The margin comes off each side: 0.12 of a 1000 pixel width cuts 120 left and right, leaving
    // 760.
    vec2 inset = area.size() * margin;
    if (!Rect{area.min + inset, area.max - inset}.contains(pixel)) return false;
    for (const auto& c : controls)
        if (c && c->object().active_in_hierarchy() && c->screen_rect().contains(pixel)) return false;
    return true;
}

bool CameraFraming::Seen(vec3 world) const {
    // The follow camera where the controller placed it this frame: the main camera takes that pose
    // in the late pass, before anything is drawn.
    Camera* cam = main_camera();
    SceneObject* placed = follow ? follow->follow_camera.get() : nullptr;
    if (!cam) return false;
    vec3 s = placed ? project(placed->position(), placed->rotation(), cam->field_of_view, world)
                    : cam->world_to_screen_point(world);
    // The depth test is needed because a point behind the camera can also project inside the play
    // area.
    return s.z > 0 && InPlay({s.x, s.y});
}

bool CameraFraming::SeenFrom(float distance, float height, vec3 world) const {
    const ThirdPersonController* tpc = follow.get();
    if (!tpc) return false;
    quat rot = glm::angleAxis(glm::radians(tpc->camera_yaw), vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(tpc->camera_pitch), vec3(1, 0, 0));
    vec3 pivot = tpc->object().position() + vec3(0, height, 0);
    vec3 pos = pivot - (rot * vec3(0, 0, 1)) * distance;
    Camera* cam = main_camera();
    vec3 s = project(pos, rot, cam ? cam->field_of_view : 60.0f, world);
    return s.z > 0 && InPlay({s.x, s.y}, frameMargin);
}

SceneObject* CameraFraming::FindChaser() const {
    if (!follow) return nullptr;
    vec3 p = follow->object().position();
    SceneObject* best = nullptr;
    float best_d = std::numeric_limits<float>::infinity();
    auto consider = [&](SceneObject& o) {
        float d = glm::distance(o.position(), p);
        // A tie keeps the one found first.
        if (d < best_d) best_d = d, best = &o;
    };
    // This kind of guard counts as chasing while its animator's "Run" flag is set, which its own
    // frame update keeps in step with the chase.
    for (Enemy* e : engine().find_all<Enemy>())
        if (e->enabled() && e->object().active_in_hierarchy() && e->anim && e->anim->get_bool("Run"))
            consider(e->object());
    for (Enemy2* e : engine().find_all<Enemy2>())
        if (e->CanFollow && e->object().active_in_hierarchy()) consider(e->object());
    return best;
}

SceneObject* CameraFraming::FindGoal() const {
    if (!follow) return nullptr;
    if (auto* pc = follow->get_component<PlayerController>(); pc && pc->holdingButel()) {
        // While a butel is carried only its delivery counts; if none is listed there is no goal,
        // and the aims are not tried instead.
        for (const Delivery& d : deliveries)
            if (d.butel.get() == &pc->Butel()->object()) return d.to.get();
        return nullptr;
    }
    vec3 p = follow->object().position();
    SceneObject* best = nullptr;
    float best_d = std::numeric_limits<float>::infinity();
    for (const auto& a : aims) {
        if (!still_there(a)) continue;
        float d = glm::distance(a->position(), p);
        if (d < best_d) best_d = d, best = a.get();
    }
    return best;
}

void CameraFraming::Mark(RectWidget* marker, RectWidget* arrow, SceneObject* target) const {
    if (!marker) return;
    Camera* cam = main_camera();
    if (!target || !cam || !playArea || Seen(aim_point(*target))) {
        marker->object().set_active(false);
        return;
    }
    // Toward the target from the play area's centre, on the screen plane (a point behind the camera
    // points the other way, so flip it).
    Rect area = playArea->screen_rect();
    vec2 mid = area.center();
    SceneObject* placed = follow->follow_camera.get();
    vec3 s = placed ? project(placed->position(), placed->rotation(), cam->field_of_view, aim_point(*target))
                    : cam->world_to_screen_point(aim_point(*target));
    vec2 dir = vec2(s.x, s.y) - mid;
    if (s.z <= 0) dir = -dir;
    if (glm::length(dir) < 1e-3f) dir = {0, 1};
    Canvas* canvas = marker->canvas();
    float scale = canvas ? canvas->scale_factor() : 1.0f;
    // The arrow stands out beyond the marker on the side it points to: keep in by it as well.
    const float reach = arrow ? arrow->size_delta.x : 0.0f;
    vec2 half = (area.size() - (marker->size_delta + vec2(2.0f * reach)) * scale) * 0.5f;
    float t = std::min(half.x / std::max(std::abs(dir.x), 1e-6f), half.y / std::max(std::abs(dir.y), 1e-6f));
    vec2 at = mid + dir * std::max(t, 0.0f);
    // Not under a control at the bottom corners: slide up along the side.
    for (const auto& c : controls)
        if (c && c->object().active_in_hierarchy()) {
            Rect r = c->screen_rect();
            if (r.contains(at)) at.y = r.max.y + marker->size_delta.y * scale * 0.5f;
        }
    marker->place_at_screen_point(at);
    marker->object().set_active(true);
    if (arrow) {
        const vec2 unit = glm::normalize(dir);
        const float out = std::max(marker->size_delta.x, marker->size_delta.y) * 0.5f + reach * 0.4f;
        arrow->anchored_position = unit * out;
        if (auto* picture = arrow->get_component<Image>()) picture->angle = std::atan2(unit.y, unit.x);
        // A word under the marker goes over it when the arrow points down: always inward of it.
        if (SceneObject* word = marker->object().find("Label"))
            if (auto* r = word->get_component<RectWidget>()) {
                const float away = marker->size_delta.y * 0.5f + r->size_delta.y * 0.5f;
                r->anchored_position = {0, unit.y < -0.3f ? away : -away};
            }
    }
}

float CameraFraming::Ease(float value, float want, float& rate, float top, float dt) const {
    // The speed that would stop right at `want` braking at zoomEase, capped; the rate moves toward
    // it no faster than zoomEase allows.
    const float gap = want - value;
    const float stopping = std::sqrt(2.0f * zoomEase * std::abs(gap));
    const float aim = std::copysign(std::min({top, stopping, std::abs(gap) / dt}), gap);
    rate += std::clamp(aim - rate, -zoomEase * dt, zoomEase * dt);
    return value + rate * dt;
}

void CameraFraming::on_frame() {
    ThirdPersonController* tpc = follow.get();
    if (!tpc || time().delta <= 0) return;
    chaser = FindChaser();
    goal = FindGoal();

    // The nearest distance (from the rest out) that shows the chasing guard; the rest otherwise.
    // The nearest distance (from the rest out) that shows the chasing guard; where even the furthest
    // does not (a guard far up a steep view, under the top bar), the lowest rise that shows him with
    // the player still well in view. The rest otherwise.
    // The aim camera sits on the orbit's centre: while it is in use the centre stays at its rest.
    auto* shooter = tpc->get_component<ThirdPersonShooterController>();
    const bool aiming = shooter && shooter->shootingPos;
    float want = nearDistance, wantHeight = restHeight;
    SceneObject* g = chaser.get();
    if (g && glm::distance(g->position(), tpc->object().position()) < zoomRange) {
        want = farDistance;
        for (float d = nearDistance; d <= farDistance + 1e-3f; d += 0.5f)
            if (SeenFrom(d, restHeight, aim_point(*g))) {
                want = d;
                break;
            }
        if (!aiming && want >= farDistance && !SeenFrom(farDistance, restHeight, aim_point(*g))) {
            const vec3 him = tpc->object().position();
            for (float h = restHeight + 0.5f; h <= restHeight + maxRise + 1e-3f; h += 0.5f)
                if (SeenFrom(farDistance, h, aim_point(*g)) && SeenFrom(farDistance, h, him)) {
                    wantHeight = h;
                    break;
                }
        }
        // Through one chase the camera only goes back and up, never in and out as he moves about.
        if (g == framed_.get()) want = std::max(want, framedWant_), wantHeight = std::max(wantHeight, framedHeight_);
        framed_ = g, framedWant_ = want, framedHeight_ = wantHeight;
    } else {
        framed_ = nullptr;
    }
    const float dt = time().delta;
    tpc->camera_distance = Ease(tpc->camera_distance, want, zoomRate_, zoomSpeed, dt);
    // Rising and pulling back at once, the camera moves no faster than zoomSpeed and a half.
    tpc->camera_height = Ease(tpc->camera_height, wantHeight, riseRate_, zoomSpeed * 0.5f, dt);
    if (aiming) tpc->camera_height = restHeight, riseRate_ = 0, framedHeight_ = restHeight;

    Mark(guardMarker.get(), guardArrow.get(), chaser.get());
    Mark(goalMarker.get(), goalArrow.get(), goal.get());
}
