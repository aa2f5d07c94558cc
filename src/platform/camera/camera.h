// Cameras: the main camera that projects world <-> screen, virtual cameras the game switches
// between, and the brain that blends the main camera from one live virtual camera to the next.
// The CameraSystem runs the brains in the late pass (step 7) and hands the view to the renderer.
// Axes follow the objects': a camera looks along its forward (+z), its right (+x) is screen right.
#pragma once

#include <cstdint>

#include "platform/engine.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace plat {

struct RenderList;

struct Ray {
    vec3 origin{0, 0, 0};
    vec3 direction{0, 0, 1};  // unit length
    vec3 point_at(float distance) const { return origin + direction * distance; }
};

// ---- The main camera

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    bool is_main = false;  // or tag the object "MainCamera"
    // What must never be hidden (the player): walls between the camera and it are drawn see-through.
    // With a brain, the live virtual camera's own keep_in_sight counts instead.
    Ref<SceneObject> keep_in_sight;

    void on_create() override;

    // Pixels, origin bottom-left, y up; z is the depth in world units in front of the camera.
    vec3 world_to_screen_point(vec3 world) const;
    // The inverse: a pixel and a depth in front of the camera to a world point.
    vec3 screen_to_world_point(vec3 pixel_with_depth) const;
    // From the near plane through the pixel.
    Ray screen_point_to_ray(vec2 pixel) const;

    mat4 view_matrix() const;
    mat4 projection_matrix(float aspect) const;
    // Width over height of the screen (1 for an empty screen).
    float aspect() const;
};

// The first live Camera marked is_main or tagged "MainCamera", or null.
Camera* main_camera();

// ---- Virtual cameras

// The pose a virtual camera asks for (and the brain's blend of two of them).
struct CameraState {
    vec3 position{0, 0, 0};
    quat rotation{1, 0, 0, 0};
    float field_of_view = 60.0f;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    float field_of_view = 60.0f;
    Ref<SceneObject> follow;  // position = follow's + follow_offset, else this object's
    vec3 follow_offset{0, 0, 0};
    Ref<SceneObject> look_at;  // faces it, else this object's rotation
    float noise_amplitude_gain = 0.0f;
    float noise_frequency_gain = 1.0f;
    // How long the brain blends into this camera when it goes live; negative: the brain's default,
    // 0: a cut (a view the player must see at once, such as play after a tour).
    float blend_in_seconds = -1.0f;
    // While live: what walls between the main camera and it are drawn see-through for (the
    // player, for the play views; a tour's views keep their walls).
    Ref<SceneObject> keep_in_sight;

    void on_create() override;
    void on_enable() override;

    // Moves this object onto its follow / look-at targets.
    void update_targets();
    // The pose without shake.
    CameraState base_state() const;
    // The pose with this camera's shake at time `t` (seconds of the brain's clock).
    CameraState state_at(double t) const;
    // Ties between equal priorities go to the most recently activated.
    uint64_t activation_stamp() const { return activation_stamp_; }

private:
    uint64_t activation_stamp_ = 0;
};

// ---- The brain

// Sits on the main camera's object and writes its pose and field of view each late pass.
// Blends run on game time (time().delta): a frozen game (scale 0) holds a blend where it is.
// Under the player's reduce-motion option blends are cut short and no camera shakes.
class CameraBrain : public Component {
public:
    float default_blend_seconds = 2.0f;

    void on_create() override;

    VirtualCamera* live_camera() const { return live_.get(); }
    bool is_blending() const { return blending_; }
    float blend_progress() const;  // 0..1 of the time; 1 when not blending

    // One late pass: pick the live camera, advance the blend, write the pose.
    void update(float dt);

private:
    Ref<VirtualCamera> live_;
    bool has_output_ = false;
    CameraState output_;  // what was written last
    CameraState blend_from_;
    bool blending_ = false;
    float blend_elapsed_ = 0;
    float blend_duration_ = 0;
    double clock_ = 0;  // the shake's clock
    bool logged_no_camera_ = false;
};

// Highest priority among live virtual cameras, ties to the latest activated; null when none.
VirtualCamera* pick_live_camera();

// Ease-in-out on 0..1 (0.5 at 0.5).
float ease_in_out(float t);
CameraState blend_states(const CameraState& a, const CameraState& b, float weight);

class CameraSystem : public System {
public:
    void late() override;
    void collect(RenderList& out) override;
    uint64_t next_activation_stamp() { return ++stamps_; }

private:
    uint64_t stamps_ = 0;
};

}  // namespace plat
