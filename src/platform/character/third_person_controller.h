// The third-person character controller: walks, sprints and jumps its character by the
// CharacterInput, relative to the main camera's yaw, through the CharacterController capsule on its
// object (standing on floors, sliding along walls, falling under gravity); turns the character to
// face its motion, drives its animator and places the follow camera behind it after moving.
#pragma once

#include <string>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/character/character_input.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics/colliders.h"
#include "platform/ref.h"

namespace plat {

class ThirdPersonController : public Component {
public:
    // ---- Movement (world units, seconds)
    float walk_speed = 2.0f;
    float sprint_speed = 5.0f;
    float acceleration = 10.0f;      // how fast the speed reaches its target, units/s²
    float turn_speed = 720.0f;       // degrees/s toward the direction of motion
    float jump_height = 1.2f;
    float gravity = -15.0f;          // along y
    float terminal_speed = 53.0f;    // fastest fall
    float fall_timeout = 0.15f;      // in the air at least this long before a landing counts
    // The game's box flag: while set the target speed for movement input is box_speed instead of
    // the walk or sprint speed; nothing else changes.
    bool inBox = false;
    static constexpr float box_speed = 1.0f;

    // ---- Sounds
    AudioClip landing_clip;  // played on each landing (and by the game's own rules)
    float landing_volume = 1.0f;
    // Fired at every `stride` of ground walked while standing, for scene data's footstep sound.
    CustomEvents footstep;
    float stride = 0.8f;

    // ---- Parts (found on the object when unset)
    Ref<CharacterInput> input;   // else the object's, else the scene's first
    Ref<Animator> animator;      // else the object's or a child's
    // Animator parameters: "Speed" (float, units/s over ground), "MotionSpeed" (float, input
    // strength), "Grounded", "Jump", "FreeFall" (bools) and "Run" (float 0..1, the run bob).

    // ---- Follow camera
    Ref<SceneObject> follow_camera;  // the object placed behind; else the main camera's
    bool follow = true;
    float camera_distance = 4.0f;
    float camera_height = 1.4f;      // orbit centre above the object's position
    float look_sensitivity = 1.0f;   // degrees per unit of look input
    float pitch_min = -30.0f;        // degrees; positive looks down
    float pitch_max = 70.0f;
    float camera_yaw = 0.0f;         // degrees about +y; 0 looks along +z
    float camera_pitch = 10.0f;
    // Solid things between the character and its camera pull the camera in, `camera_clearance`
    // short of them, so a wall never hides the player.
    bool camera_collision = true;
    float camera_clearance = 0.2f;
    uint32_t camera_collision_mask = kDefaultRaycastLayers;

    // ---- State
    float speed() const { return speed_; }              // the speed it aims to move at now
    vec3 velocity() const { return velocity_; }         // what the last frame actually moved, per second
    float vertical_speed() const { return vertical_speed_; }
    bool grounded() const { return grounded_; }
    // The yaw movement input is relative to: the main camera's, else the orbit's.
    float movement_yaw() const;

    void on_start() override;
    void on_frame() override;
    // Orbits by this frame's look input and places the follow camera; run after moving.
    void update_camera();

private:
    CharacterController* capsule();

    float speed_ = 0;
    float vertical_speed_ = 0;
    vec3 velocity_{0, 0, 0};
    vec3 motion_dir_{0, 0, 1};
    bool grounded_ = false;
    float airborne_ = 0;
    float walked_ = 0;  // ground covered since the last footstep
    bool logged_no_capsule_ = false;
};

}  // namespace plat
