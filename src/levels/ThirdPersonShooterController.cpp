/*
 * Runs an aim mode on the player character, held in the flag shootingPos that switchPos flips and
 * checkPos clears. on_frame carries the flag out in an order that matters: ApplyAim swaps the
 * view's pitch and look gain, PlaceAimCamera poses the aim camera from that view, and Covered
 * judges from that pose what the cross-hair is over. Then it switches the objects and turns the
 * body. Shoot casts its own ray when called and passes a bottle it hits to ShootedButel for
 * counting.
 */
#include "levels/ThirdPersonShooterController.h"

#include <algorithm>
#include <cmath>

#include "levels/ShootedButel.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"

namespace {
void set_active(const plat::Ref<plat::SceneObject>& o, bool active) {
    if (o) o->set_active(active);
}
}  // namespace

void ThirdPersonShooterController::on_enable() {
    plat::Ref<ThirdPersonShooterController> self(this);
    hideHandler = PlayerController::onhide.add([self] {
        if (self) self->checkPos();
    });
}

// Leaves shootingPos as it is: if it is still true when frames run again, ApplyAim sees a fresh
// entry and saves the view anew.
void ThirdPersonShooterController::on_disable() {
    PlayerController::onhide.remove(hideHandler);
    hideHandler = 0;
    ApplyAim(false);  // whatever happens to the gun, the play view gets its own pitch and gain back
}

void ThirdPersonShooterController::on_start() {
    player = plat::engine().find_first<PlayerController>();
    anim = get_component<plat::Animator>();
    if (!follow) follow = get_component<plat::ThirdPersonController>();
}

// Called every frame, but saves and restores only when the mode changes; saving on each call would
// overwrite the play values with the aiming ones. The gain is worked out afresh on each call while
// aiming: with the defaults and a pixel density of 2 it is 0.08 / (0.3 * 2), about 0.133.
void ThirdPersonShooterController::ApplyAim(bool on) {
    plat::ThirdPersonController* view = follow.get();
    if (on != aiming_) {
        aiming_ = on;
        if (view && aiming_) {
            playPitch_ = view->camera_pitch;
            playSensitivity_ = view->look_sensitivity;
            view->camera_pitch = aimPitch;
        } else if (view) {
            view->camera_pitch = playPitch_;
            view->look_sensitivity = playSensitivity_;
        }
        ApplyControls(aiming_);
    }
    // Touch and mouse moves come in screen pixels: per dp, so a drag turns as far on every screen.
    if (view && aiming_ && lookSpeedRest > 0)
        view->look_sensitivity = aimDegreesPerDp / (lookSpeedRest * plat::input().pixel_density());
}

// Must run once per change, as ApplyAim ensures: a second call with true would record the controls
// as already hidden and take aimButtonWord for the play word. shownBefore_ matches
// hiddenWhileAiming by index, with false for an empty entry, so a control that was off beforehand
// stays off afterwards.
void ThirdPersonShooterController::ApplyControls(bool on) {
    if (on) {
        shownBefore_.clear();
        for (auto& o : hiddenWhileAiming) {
            shownBefore_.push_back(o && o->active_self());
            set_active(o, false);
        }
    } else {
        for (size_t i = 0; i < hiddenWhileAiming.size() && i < shownBefore_.size(); ++i)
            if (shownBefore_[i]) set_active(hiddenWhileAiming[i], true);
        shownBefore_.clear();
    }
    if (plat::Text* t = aimButtonLabel.get()) {
        if (on) playWord_ = t->text;
        t->text = on ? aimButtonWord : playWord_;
    }
}

void ThirdPersonShooterController::PlaceAimCamera() {
    const plat::ThirdPersonController* view = follow.get();
    if (!aimCamera || !view) return;
    plat::quat rot = glm::angleAxis(glm::radians(view->camera_yaw), plat::vec3(0, 1, 0)) *
                     glm::angleAxis(glm::radians(view->camera_pitch), plat::vec3(1, 0, 0));
    plat::vec3 pivot = view->object().position() + plat::vec3(0, view->camera_height, 0);
    plat::vec3 offset = rot * shoulder;
    float len = glm::length(offset);
    // A wall behind the shoulder brings the camera in front of it rather than letting it see through.
    if (len > 1e-5f) {
        plat::vec3 dir = offset / len;
        // The camera only slides along the line from the pivot to the shoulder. The default offset
        // is about 3.31 long; a wall hit at 2.0 with a clearance of 0.2 leaves it 1.8 from the
        // pivot, and a wall nearer than the clearance puts it on the pivot.
        if (auto hit = plat::physics().raycast(pivot, dir, len, view->camera_collision_mask))
            len = std::max(0.0f, hit->distance - view->camera_clearance);
        offset = dir * len;
    }
    aimCamera->object().set_position(pivot + offset);
    aimCamera->object().set_rotation(rot);
}

ThirdPersonShooterController::Cover ThirdPersonShooterController::Covered() const {
    plat::Camera* cam = plat::main_camera();
    if (!cam) return Cover::none;
    // Rays as the frame about to be drawn will aim them: from the aim camera where it was just put
    // (the main camera takes its pose in the late pass), else from the main camera as it stands.
    plat::vec3 pos = cam->object().position();
    plat::quat rot = cam->object().rotation();
    float fov = cam->field_of_view;
    auto* brain = cam->get_component<plat::CameraBrain>();
    if (aimCamera && brain && brain->live_camera() == aimCamera.get()) {
        pos = aimCamera->object().position();
        rot = aimCamera->object().rotation();
        fov = aimCamera->field_of_view;
    }
    const plat::vec2 size = plat::input().screen_size();
    // World units one pixel spans at a depth of 1, taking the field of view as vertical: 60° on a
    // screen 1080 pixels high gives about 0.00107. A height of zero gives 0, which the next test
    // catches before anything divides by it.
    const float per_pixel = size.y > 0 ? 2 * std::tan(glm::radians(fov) * 0.5f) / size.y : 0;
    if (!(per_pixel > 0)) return Cover::none;
    const plat::vec3 ahead = rot * plat::vec3(0, 0, 1);
    auto hit = plat::physics().raycast(pos + ahead * cam->near_clip, ahead, kRayLength);
    if (hit && hit->collider && hit->collider->object().tag == "Butel") return Cover::reach;

    // Any bottle whose outline on the screen meets the ring is one the player sees under the
    // cross-hair: one the centre ray does not reach (a crate's edge or a wall in the way, or
    // just beside the centre) would be a miss.
    float ring = 0;
    if (crossHair)
        if (auto* rect = crossHair->get_component<plat::RectWidget>()) {
            plat::vec2 r = rect->screen_rect().size();
            ring = std::min(r.x, r.y) * 0.5f;
        }
    for (ShootedButel* b : plat::engine().find_all<ShootedButel>()) {
        const plat::SceneObject& o = b->object();
        if (!o.active_in_hierarchy() || o.tag != "Butel") continue;
        plat::vec3 half = o.lossy_scale() * 0.5f;
        plat::vec3 centre = o.position();
        if (auto* box = o.get_component<plat::BoxCollider>()) {
            half *= box->size;
            centre = o.transform_point(box->center);
        }
        // Moves the centre into camera axes, with z ahead; the conjugate undoes a unit rotation.
        // Skipping what lies at or before the near plane also keeps bottles behind the camera from
        // projecting onto the screen.
        const plat::vec3 local = glm::conjugate(rot) * (centre - pos);
        if (local.z <= cam->near_clip) continue;
        const float k = 1 / (local.z * per_pixel);
        const plat::vec2 at = plat::vec2(local.x, local.y) * k;
        const plat::vec2 extent = plat::vec2(std::max(half.x, half.z), half.y) * k;
        // Distance in pixels from the screen centre to the bottle's rectangle, zero when the
        // centre is inside. A bottle at (40, 10) with extent (15, 30) is 25 away, so a ring of 30
        // touches it; with no cross-hair the ring is 0 and the rectangle must contain the centre.
        if (glm::length(glm::max(glm::abs(at) - extent, plat::vec2(0))) <= ring) return Cover::blocked;
    }
    return Cover::none;
}

std::optional<plat::RayHit> ThirdPersonShooterController::CentreRay() const {
    plat::Camera* cam = plat::main_camera();
    if (!cam) return std::nullopt;
    plat::Ray ray = cam->screen_point_to_ray(plat::input().screen_size() * 0.5f);
    return plat::physics().raycast(ray.origin, ray.direction, kRayLength);
}

void ThirdPersonShooterController::on_frame() {
    plat::vec3 aim_point{0, 0, 0};
    if (auto hit = CentreRay()) aim_point = hit->point;
    ApplyAim(shootingPos);
    PlaceAimCamera();
    covers = shootingPos ? Covered() : Cover::none;
    if (crossHair)
        crossHair->color = covers == Cover::reach     ? reachColour
                           : covers == Cover::blocked ? blockedColour
                                                      : idleColour;

    if (aimCamera) aimCamera->object().set_active(shootingPos);
    set_active(GunInPocket, !shootingPos);
    set_active(GunInHand, shootingPos);
    set_active(ShootButton, shootingPos);
    if (anim) anim->set_layer_weight(1, shootingPos ? 1.0f : 0.0f);
    set_active(shootingPoints, shootingPos);
    if (!shootingPos || !player) return;

    plat::SceneObject& body = player->object();
    plat::vec3 from = body.position();
    // Takes the body's own height so that the character does not lean toward a high or low target.
    plat::vec3 to{aim_point.x, from.y, aim_point.z};
    float len = glm::length(to - from);
    if (!(len > 1e-5f)) return;  // aiming at its own feet: no direction to turn to
    plat::vec3 aim_dir = (to - from) / len;
    plat::vec3 fwd = body.forward();
    // At 60 frames a second each step covers a third of the remaining difference; a frame of 0.05
    // s or longer covers all of it instead of overshooting.
    float t = std::clamp(plat::time().delta * kTurnRate, 0.0f, 1.0f);
    plat::vec3 turned = fwd + (aim_dir - fwd) * t;
    float tl = glm::length(turned);
    if (!(tl > 1e-5f)) return;  // turning straight about: wait for the next frame's step
    turned /= tl;
    plat::vec3 up = std::fabs(turned.y) > 0.999f ? plat::vec3(0, 0, 1) : plat::vec3(0, 1, 0);
    body.set_rotation(glm::quatLookAtLH(turned, up));
}

void ThirdPersonShooterController::switchPos() {
    if (player && player->isHiden) return;
    shootingPos = !shootingPos;
}

void ThirdPersonShooterController::checkPos() { shootingPos = false; }

void ThirdPersonShooterController::Shoot() {
    if (shootSound) shootSound->play();
    if (auto hit = CentreRay(); hit && hit->collider && hit->collider->object().tag == "Butel") {
        plat::SceneObject& bottle = hit->collider->object();
        plat::vec3 from = player ? player->object().position() : object().position();
        plat::vec3 d = from - hit->point;
        float len = glm::length(d);
        auto* body = bottle.get_component<plat::Rigidbody>();
        if (!body)
            plat::log_error("[ThirdPersonShooterController] Shoot: bottle '" + bottle.name + "' has no rigid body");
        else if (len > 1e-6f)
            body->add_force(d / len * -kPush);
        // Counted even without a rigid body. Shooted retags the bottle, so a later hit fails the
        // tag test above and is not counted twice.
        if (auto* counted = bottle.get_component<ShootedButel>())
            counted->Shooted();
        else
            plat::log_error("[ThirdPersonShooterController] Shoot: bottle '" + bottle.name + "' has no ShootedButel");
    }
    // Shakes on a miss too; StopShake takes the gain back to zero after kShakeSeconds.
    SetShake(1.0f);
    start_sequence(StopShake(), "StopShake");
}

void ThirdPersonShooterController::SetShake(float gain) {
    if (aimCamera) aimCamera->noise_amplitude_gain = gain;
}

plat::Sequence ThirdPersonShooterController::StopShake() {
    co_await plat::wait_seconds(kShakeSeconds);
    SetShake(0.0f);
}
