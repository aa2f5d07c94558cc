/*
 * Runs a two-state aim mode from one flag, shootingPos. Control calls and the player's hide signal
 * only write the flag; on_frame reads it each frame, switches the scene objects to match and turns
 * the player's body. Turning and shooting share CentreRay, so a shot goes where the character is
 * being turned. A shot leaves the flag alone.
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
    // The callback holds a Ref and tests it, so a signal that outlives this component does
    // nothing. The id kept in hideHandler is what on_disable needs to remove it.
    plat::Ref<ThirdPersonShooterController> self(this);
    hideHandler = PlayerController::onhide.add([self] {
        if (self) self->checkPos();
    });
}

void ThirdPersonShooterController::on_disable() {
    PlayerController::onhide.remove(hideHandler);
    hideHandler = 0;
}

void ThirdPersonShooterController::on_start() {
    player = plat::engine().find_first<PlayerController>();
    anim = get_component<plat::Animator>();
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

    if (aimCamera) aimCamera->object().set_active(shootingPos);
    set_active(GunInPocket, !shootingPos);
    set_active(GunInHand, shootingPos);
    set_active(ShootButton, shootingPos);
    if (anim) anim->set_layer_weight(1, shootingPos ? 1.0f : 0.0f);
    set_active(shootingPoints, shootingPos);
    if (!shootingPos || !player) return;

    plat::SceneObject& body = player->object();
    plat::vec3 from = body.position();
    // The target takes the body's own height, so the aim direction is level: from (0,1,0) with a
    // hit at (3,5,4), the difference is (3,0,4), its length 5 and the direction (0.6,0,0.8).
    plat::vec3 to{aim_point.x, from.y, aim_point.z};
    float len = glm::length(to - from);
    if (!(len > 1e-5f)) return;  // aiming at its own feet: no direction to turn to
    plat::vec3 aim_dir = (to - from) / len;
    plat::vec3 fwd = body.forward();
    // A frame of 1/60 s covers a third of the remaining difference; from 0.05 s up the clamp makes
    // it the whole, never past the target.
    float t = std::clamp(plat::time().delta * kTurnRate, 0.0f, 1.0f);
    plat::vec3 turned = fwd + (aim_dir - fwd) * t;
    float tl = glm::length(turned);
    if (!(tl > 1e-5f)) return;  // turning straight about: wait for the next frame's step
    turned /= tl;
    // An up vector parallel to the view direction gives no valid rotation, so a nearly vertical
    // one uses z instead.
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
        // d points from the bottle to the player, so the negative push drives the bottle away:
        // player at (0,0,0) and hit at (0,0,5) give a force of (0,0,300).
        plat::vec3 d = from - hit->point;
        float len = glm::length(d);
        auto* body = bottle.get_component<plat::Rigidbody>();
        if (!body)
            plat::log_error("[ThirdPersonShooterController] Shoot: bottle '" + bottle.name + "' has no rigid body");
        else if (len > 1e-6f)
            body->add_force(d / len * -kPush);
        if (auto* counted = bottle.get_component<ShootedButel>())
            counted->Shooted();
        else
            plat::log_error("[ThirdPersonShooterController] Shoot: bottle '" + bottle.name + "' has no ShootedButel");
    }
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
