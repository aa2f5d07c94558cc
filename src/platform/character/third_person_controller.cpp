/*
 * Each unfrozen frame turns the input into a heading and a speed, adds a vertical speed and hands
 * the capsule one displacement. Landing, footsteps and animator values then follow from what the
 * capsule reports it moved, not from what was asked. The grounded state left by one frame's move
 * decides whether the next frame may jump or must fall. The camera is placed last, around the new
 * position, and the main camera's heading steers the following frame's input.
 */
#include "platform/character/third_person_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/source.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace plat {

namespace {
// Degrees about +y that `forward` faces (0 along +z, 90 along +x).
float yaw_of(vec3 forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// The signed shortest turn from `from` to `to`, in -180..180.
float delta_angle(float from, float to) {
    // fmod leaves a value within ±360, so one correction is enough: from 350 to 10 gives -340,
    // then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}
}  // namespace

CharacterController* ThirdPersonController::capsule() {
    auto* c = get_component<CharacterController>();
    if (!c && !logged_no_capsule_) {
        log_error("[character] ThirdPersonController '" + object().name + "': no CharacterController on the object");
        logged_no_capsule_ = true;
    }
    return c;
}

void ThirdPersonController::on_start() {
    if (!input) input = get_component<CharacterInput>();
    if (!input) input = engine().find_first<CharacterInput>();
    if (!animator) animator = object().get_component_in_children<Animator>(true);
    // The camera starts behind the character.
    camera_yaw = yaw_of(object().forward());
    motion_dir_ = glm::normalize(vec3(std::sin(glm::radians(camera_yaw)), 0, std::cos(glm::radians(camera_yaw))));
}

float ThirdPersonController::movement_yaw() const {
    if (Camera* cam = main_camera()) {
        vec3 f = cam->object().forward();
        // A camera looking straight up or down has no usable horizontal heading, so the orbit's
        // yaw stands in.
        if (f.x * f.x + f.z * f.z > 1e-8f) return yaw_of(f);
    }
    return camera_yaw;
}

void ThirdPersonController::on_frame() {
    float dt = time().delta;
    if (dt <= 0) return;  // a frozen game holds the character and its camera
    CharacterController* cc = capsule();
    if (!cc) return;

    vec2 move{0, 0};
    bool sprint = false, jump = false, analog = true;
    if (CharacterInput* in = input.get()) {
        move = in->move;
        sprint = in->sprint;
        jump = in->jump;
        analog = in->analog_movement;
        // Cleared in the air too, so a jump asked for there is dropped, not saved for the landing.
        in->jump = false;  // one press, one jump
    }

    // Speed: toward the target at `acceleration`.
    bool moving = move != vec2(0, 0);
    float strength = moving ? (analog ? std::min(glm::length(move), 1.0f) : 1.0f) : 0.0f;
    float base = inBox ? box_speed : (sprint ? sprint_speed : walk_speed);
    float target = base * strength;
    speed_ = approach(speed_, target, acceleration * dt);

    // Direction: the input turned by the camera's yaw; the character turns to face it.
    if (moving) {
        float target_yaw = glm::degrees(std::atan2(move.x, move.y)) + movement_yaw();
        // Kept when input stops, so the character slows down along its last heading. Motion takes
        // the new heading at once; only the facing below is limited by turn_speed.
        motion_dir_ = {std::sin(glm::radians(target_yaw)), 0, std::cos(glm::radians(target_yaw))};
        float facing = yaw_of(object().forward());
        float turn = delta_angle(facing, target_yaw);
        float step = turn_speed * dt;
        facing += std::clamp(turn, -step, step);
        object().set_rotation(glm::angleAxis(glm::radians(facing), vec3(0, 1, 0)));
    }

    // Vertical: a small press down while standing, gravity while in the air.
    bool was_grounded = grounded_;
    if (grounded_) {
        // Replaces the fall speed built up before landing, so walking off a ledge starts the fall
        // at -2, not at the old speed.
        if (vertical_speed_ < 0) vertical_speed_ = -2.0f;
        // The launch speed that reaches jump_height: 1.2 * -2 * -15 = 36, so 6 units/s. The max
        // keeps a non-negative gravity from giving the root of a negative number.
        if (jump) vertical_speed_ = std::sqrt(std::max(0.0f, jump_height * -2.0f * gravity));
    } else {
        vertical_speed_ = std::max(vertical_speed_ + gravity * dt, -terminal_speed);
    }
    // Must be taken before the move below overwrites grounded_.
    bool jumped = grounded_ && jump;

    vec3 displacement = motion_dir_ * (speed_ * dt) + vec3(0, vertical_speed_ * dt, 0);
    CharacterMove m = cc->move(displacement);
    velocity_ = m.moved / dt;
    grounded_ = m.grounded;
    if (m.hit_ceiling && vertical_speed_ > 0) vertical_speed_ = 0;

    if (grounded_) {
        // Reads airborne_ before it is reset, so drops shorter than fall_timeout land silently.
        if (!was_grounded && airborne_ >= fall_timeout && landing_clip)
            play_clip_at_point(landing_clip, object().position(), landing_volume);
        airborne_ = 0;
        // The first step sounds as the character sets off, then one every stride.
        const float ground = glm::length(vec2(m.moved.x, m.moved.z));
        if (ground > 0 && walked_ == 0) footstep.fire();
        // Zero means standing still, which makes the next ground covered count as a fresh start.
        walked_ = ground > 0 ? walked_ + ground : 0;
        if (stride > 0 && walked_ >= stride) {
            // The remainder carries over: with a stride of 0.8, 0.75 plus 0.1 fires and leaves
            // about 0.05. A move spanning several strides fires once.
            walked_ = std::fmod(walked_, stride);
            footstep.fire();
            if (walked_ == 0) walked_ = 1e-6f;  // still walking: not a new start
        }
    } else {
        airborne_ += dt;
        walked_ = 0;
    }

    if (Animator* a = animator.get()) {
        float ground_speed = glm::length(vec2(velocity_.x, velocity_.z));
        a->set_float("Speed", ground_speed);
        a->set_float("MotionSpeed", strength);
        a->set_float("Run", sprint_speed > 0 ? std::clamp(ground_speed / sprint_speed, 0.0f, 1.0f) : 0.0f);
        a->set_bool("Grounded", grounded_);
        // Latched through the animator's own value: set on the jump, it holds while off the ground
        // and clears on landing.
        a->set_bool("Jump", jumped || (a->get_bool("Jump") && !grounded_));
        a->set_bool("FreeFall", !grounded_ && airborne_ >= fall_timeout);
    }

    update_camera();
}

void ThirdPersonController::update_camera() {
    if (CharacterInput* in = input.get()) {
        // Look input is added on each call, so a second call in the same frame would turn the
        // camera twice.
        camera_yaw = std::fmod(camera_yaw + in->look.x * look_sensitivity, 360.0f);
        camera_pitch += in->look.y * look_sensitivity;
    }
    // std::clamp needs ordered limits; min and max allow pitch_min and pitch_max to be swapped.
    camera_pitch = std::clamp(camera_pitch, std::min(pitch_min, pitch_max), std::max(pitch_min, pitch_max));
    if (!follow) return;
    SceneObject* cam = follow_camera.get();
    if (!cam) {
        Camera* main = main_camera();
        cam = main ? &main->object() : nullptr;
    }
    if (!cam || cam == &object()) return;
    // Pitch is applied first and yaw about the world's up axis after it, so the view never rolls.
    quat rot = glm::angleAxis(glm::radians(camera_yaw), vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(camera_pitch), vec3(1, 0, 0));
    vec3 pivot = object().position() + vec3(0, camera_height, 0);
    vec3 back = -(rot * vec3(0, 0, 1));
    float distance = std::max(0.0f, camera_distance);
    if (camera_collision && distance > 0) {
        auto* own = get_component<CharacterController>();
        for (const RaycastHit& hit : physics().world().raycast_all(pivot, back, distance, camera_collision_mask)) {
            if (own && hit.body == own->body()) continue;
            // The first hit that isn't the character's own capsule sets the distance, which relies
            // on hits arriving nearest first. A hit at 2.5 with clearance 0.2 puts the camera at
            // 2.3.
            distance = std::max(0.0f, hit.distance - camera_clearance);
            break;
        }
    }
    cam->set_rotation(rot);
    cam->set_position(pivot + back * distance);
}

}  // namespace plat
