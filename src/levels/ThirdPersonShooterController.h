// Aiming and shooting on the player character: the aim button toggles an aim mode (aim camera, gun
// in hand, shoot button, the character turning toward the point under the screen centre); a shot
// pushes a hit bottle, counts it and shakes the aim camera for a moment.
#pragma once

#include "levels/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/audio/source.h"
#include "platform/camera/camera.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"

class ThirdPersonShooterController : public plat::Component {
public:
    static constexpr float kRayLength = 999.0f;
    static constexpr float kPush = 300.0f;
    static constexpr float kTurnRate = 20.0f;
    static constexpr float kShakeSeconds = 0.2f;

    // ---- Scene data
    plat::Ref<plat::VirtualCamera> aimCamera;
    plat::Ref<plat::SceneObject> shootingPoints;
    plat::Ref<plat::SceneObject> GunInHand;
    plat::Ref<plat::SceneObject> GunInPocket;
    plat::Ref<plat::SceneObject> ShootButton;
    plat::Ref<plat::SceneObject> VFX;
    plat::Ref<plat::AudioSource> shootSound;  // may be unset
    // ---- Run time
    bool shootingPos = false;  // aim mode
    plat::Ref<plat::Animator> anim;
    plat::Ref<PlayerController> player;

    void on_enable() override;
    void on_disable() override;
    void on_start() override;
    void on_frame() override;

    // ---- Bound to controls
    void switchPos();
    void checkPos();
    void Shoot();
    plat::Sequence StopShake();

private:
    // The main camera's ray through the screen centre against the default layers.
    std::optional<plat::RayHit> CentreRay() const;
    void SetShake(float gain);

    plat::Signal<>::Id hideHandler = 0;
};
