// Aiming and shooting on the player character: the aim button toggles an aim mode (aim camera, gun
// in hand, shoot button, the character turning toward the point under the screen centre); a shot
// pushes a hit bottle, counts it and shakes the aim camera for a moment. Aim mode looks level over
// the right shoulder, turns gently under a drag, and its cross-hair tells whether a shot would reach
// the bottle it covers.
#pragma once

#include "levels/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/audio/source.h"
#include "platform/camera/camera.h"
#include "platform/character/third_person_controller.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

#include <string>
#include <vector>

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
    // The view that aims: the player's follow controller (its yaw and pitch; the object's when unset).
    plat::Ref<plat::ThirdPersonController> follow;
    float aimPitch = 0.0f;  // degrees the view tilts down on entering aim mode: level with the horizon
    // The aim camera's place from the orbit centre, in the view's axes: right, up, forward. Down at
    // a bottle's height on its stand, so the bottles ahead sit on the cross-hair's row, above the
    // controls in the bottom corners, and a level view meets them; far enough right that the
    // head stands clear of the cross-hair.
    plat::vec3 shoulder{1.1f, -0.85f, -3.0f};
    // Degrees a drag turns the aim per density-independent pixel at the look-speed slider's rest
    // value (the slider scales it as it scales every look): a bottle 20° off centre comes under
    // the cross-hair in a drag of 250 dp, under a thumb's length, and the view slides at about
    // three quarters of the finger's speed on a landscape phone, so the last degree is still easy
    // to place (0.07 read as sluggish to a new player).
    float aimDegreesPerDp = 0.08f;
    float lookSpeedRest = 0.3f;
    // While aiming only what aiming needs shows: these (Hide, Use, the stick) wait, as they were, until aim
    // mode ends; the aim button stays under the thumb that pressed it and reads `aimButtonWord`.
    std::vector<plat::Ref<plat::SceneObject>> hiddenWhileAiming;
    plat::Ref<plat::Text> aimButtonLabel;
    std::string aimButtonWord = "Back";
    // The cross-hair's picture, coloured by what a shot would do.
    plat::Ref<plat::Image> crossHair;
    plat::vec4 idleColour{1, 1, 1, 0.35f};           // no bottle under it
    plat::vec4 reachColour{0.35f, 1, 0.45f, 0.6f};   // the shot hits the bottle it covers
    plat::vec4 blockedColour{1, 0.3f, 0.25f, 0.6f};  // it covers a bottle the shot would not reach
    // ---- Run time
    bool shootingPos = false;  // aim mode
    plat::Ref<plat::Animator> anim;
    plat::Ref<PlayerController> player;
    enum class Cover { none, reach, blocked };
    Cover covers = Cover::none;  // what the cross-hair covers, as it is coloured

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
    // Level on the way in, the play view's pitch and gain back on the way out.
    void ApplyAim(bool on);
    void PlaceAimCamera();
    Cover Covered() const;

    // The play screen's controls in and out of aim mode.
    void ApplyControls(bool on);

    bool aiming_ = false;  // aim mode as last applied to the view
    float playPitch_ = 0, playSensitivity_ = 1;
    std::vector<bool> shownBefore_;  // hiddenWhileAiming's state as aim mode began
    std::string playWord_;

    plat::Signal<>::Id hideHandler = 0;
};
