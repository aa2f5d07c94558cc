/*
 * Projects between world and screen and moves the main camera once per late pass.
 * CameraSystem::late first puts the live virtual cameras on their targets, then runs each live
 * CameraBrain, which picks a virtual camera, blends towards it from the last output and writes
 * pose and field of view to its own object and Camera. CameraSystem::collect reads that result
 * into the render list, so it has to run after late to show this frame's view. The activation
 * stamps come from one counter in CameraSystem, which settles ties between equal priorities.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render.h"

namespace plat {

// ---- Camera

void Camera::on_create() {
    engine().system<CameraSystem>();
}

float Camera::aspect() const {
    vec2 size = engine().input().screen_size();
    if (size.x <= 0 || size.y <= 0) return 1.0f;
    return size.x / size.y;
}

// The object's axes are the camera's: right is screen right, forward goes into the screen. GL looks
// down -z, so the view flips z (and with it the handedness the renderer sees).
mat4 Camera::view_matrix() const {
    const SceneObject& o = object();
    // For a unit quaternion the conjugate is the inverse, so this undoes the translation first,
    // then the rotation. A point 5 units ahead gets z = 5 here and -5 after the flip.
    mat4 inverse_pose =
        glm::mat4_cast(glm::conjugate(o.rotation())) * glm::translate(mat4(1.0f), -o.position());
    return glm::scale(mat4(1.0f), vec3(1, 1, -1)) * inverse_pose;
}

mat4 Camera::projection_matrix(float aspect) const {
    float fov = std::clamp(field_of_view, 1.0f, 179.0f);
    // Near stays above 0 and far at least 0.1% beyond it, so the perspective division never has a
    // zero range.
    float near_z = near_clip > 1e-4f ? near_clip : 1e-4f;
    float far_z = far_clip > near_z * 1.001f ? far_clip : near_z * 1.001f;
    // Written as a negation so that a NaN aspect also falls back to 1.
    if (!(aspect > 0)) aspect = 1.0f;
    return glm::perspective(glm::radians(fov), aspect, near_z, far_z);
}

// Divides the camera-space offset by the half extents of the view at that depth. With a 90 degree
// view on a 200 x 100 screen, local (2, 0, 2) has half_w = 2, so ndc.x = 0.5 and the result is
// (150, 50, 2). Behind the camera the depth is negative and the pixel is mirrored through the
// centre, so callers must check the sign of z.
vec3 Camera::world_to_screen_point(vec3 world) const {
    vec2 size = engine().input().screen_size();
    const SceneObject& o = object();
    vec3 local = glm::conjugate(o.rotation()) * (world - o.position());
    float depth = local.z;
    float half_h = std::tan(glm::radians(std::clamp(field_of_view, 1.0f, 179.0f)) * 0.5f);
    float half_w = half_h * aspect();
    // A point on the camera's plane has no projection; put it at the centre rather than divide by 0.
    float d = std::abs(depth) < 1e-6f ? 1e-6f : depth;
    vec2 ndc{local.x / (d * half_w), local.y / (d * half_h)};
    return {(ndc.x + 1) * 0.5f * size.x, (ndc.y + 1) * 0.5f * size.y, depth};
}

vec3 Camera::screen_to_world_point(vec3 p) const {
    vec2 size = engine().input().screen_size();
    // An empty screen has no pixels to divide by; the camera's own position stands in.
    if (size.x <= 0 || size.y <= 0) return object().position();
    vec2 ndc{p.x / size.x * 2 - 1, p.y / size.y * 2 - 1};
    float half_h = std::tan(glm::radians(std::clamp(field_of_view, 1.0f, 179.0f)) * 0.5f);
    float half_w = half_h * aspect();
    vec3 local{ndc.x * half_w * p.z, ndc.y * half_h * p.z, p.z};
    return object().position() + object().rotation() * local;
}

Ray Camera::screen_point_to_ray(vec2 pixel) const {
    float near_z = near_clip > 1e-4f ? near_clip : 1e-4f;
    vec3 on_near = screen_to_world_point({pixel.x, pixel.y, near_z});
    vec3 dir = on_near - object().position();
    float len = glm::length(dir);
    // The length is 0 when the near point falls on the camera, as on an empty screen; the ray then
    // runs straight ahead.
    return {on_near, len > 0 ? dir / len : object().forward()};
}

Camera* main_camera() {
    for (Camera* c : engine().find_all<Camera>())
        if (c->live() && (c->is_main || c->object().tag == "MainCamera")) return c;
    return nullptr;
}

// ---- VirtualCamera

void VirtualCamera::on_create() {
    engine().system<CameraSystem>();
}

void VirtualCamera::on_enable() {
    // Each enabling takes a higher stamp, so switching a camera off and on puts it ahead of others
    // of equal priority.
    activation_stamp_ = engine().system<CameraSystem>().next_activation_stamp();
}

namespace {
// Facing `dir` with the object convention: forward +z, right = up x forward.
quat facing(vec3 dir, quat fallback) {
    float len = glm::length(dir);
    if (len < 1e-6f) return fallback;
    dir /= len;
    vec3 up{0, 1, 0};
    // Looking almost straight up or down would make the cross product with up vanish, so another
    // axis takes its place.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = vec3(0, 0, 1);
    return glm::quatLookAtLH(dir, up);
}
}  // namespace

void VirtualCamera::update_targets() {
    SceneObject& o = object();
    // Position comes before rotation, because the facing is measured from the place just moved to.
    if (follow) o.set_position(follow->position() + follow_offset);
    if (look_at) o.set_rotation(facing(look_at->position() - o.position(), o.rotation()));
}

CameraState VirtualCamera::base_state() const {
    return {object().position(), object().rotation(), field_of_view};
}

// Smooth, deterministic shake: a few sines at frequencies that never line up, per axis.
CameraState VirtualCamera::state_at(double t) const {
    CameraState s = base_state();
    if (noise_amplitude_gain == 0.0f) return s;
    double ft = t * double(noise_frequency_gain);
    // The weights add up to 1, so a wave stays within -1..1: at gain 1 the shake is at most 0.05
    // units and 0.8 degrees per axis.
    auto wave = [ft](double f1, double f2, double phase) {
        return float(0.6 * std::sin(ft * f1 + phase) + 0.4 * std::sin(ft * f2 + phase * 1.7));
    };
    constexpr float metres = 0.05f;  // at gain 1
    constexpr float degrees = 0.8f;
    vec3 offset{wave(7.1, 13.3, 0.4), wave(8.3, 17.9, 1.9), wave(5.7, 11.1, 3.1)};
    vec3 angles{wave(6.1, 15.7, 2.3), wave(9.7, 12.1, 0.9), wave(4.3, 10.3, 4.4)};
    // The offset is turned into the camera's own axes with the rotation as yet unshaken; the next
    // line then adds the angles about those same axes.
    s.position += s.rotation * (offset * (metres * noise_amplitude_gain));
    s.rotation = s.rotation * quat(glm::radians(angles * (degrees * noise_amplitude_gain)));
    return s;
}

VirtualCamera* pick_live_camera() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : engine().find_all<VirtualCamera>()) {
        if (!v->live()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activation_stamp() > best->activation_stamp()))
            best = v;
    }
    return best;
}

// ---- Blending

float ease_in_out(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

CameraState blend_states(const CameraState& a, const CameraState& b, float w) {
    return {glm::mix(a.position, b.position, w), glm::slerp(a.rotation, b.rotation, w),
            a.field_of_view + (b.field_of_view - a.field_of_view) * w};
}

void CameraBrain::on_create() {
    engine().system<CameraSystem>();
}

float CameraBrain::blend_progress() const {
    // A fraction of time, not yet eased; update passes it through ease_in_out to get the blend
    // weight.
    if (!blending_ || blend_duration_ <= 0) return 1.0f;
    return std::clamp(blend_elapsed_ / blend_duration_, 0.0f, 1.0f);
}

void CameraBrain::update(float dt) {
    Camera* cam = get_component<Camera>();
    if (!cam) {
        if (!logged_no_camera_) log_error("[camera] CameraBrain::update: no Camera on " + object().path());
        logged_no_camera_ = true;
        return;
    }
    clock_ += dt;
    VirtualCamera* next = pick_live_camera();
    if (next != live_.get()) {
        // From whatever was on screen last (the outgoing camera, or a blend caught halfway).
        const float seconds = next && next->blend_in_seconds >= 0 ? next->blend_in_seconds : default_blend_seconds;
        // The first camera ever shown is a cut, since there is no earlier output to blend from.
        if (has_output_ && next && seconds > 0) {
            blend_from_ = output_;
            blending_ = true;
            blend_elapsed_ = 0;
            blend_duration_ =
                engine().options().reduce_motion ? std::min(seconds, PlayerOptions::calm_blend_seconds) : seconds;
        } else {
            blending_ = false;
        }
        // Null is stored too, so a camera that returns after a gap counts as a change and blends
        // from the last output.
        live_ = next;
    } else if (blending_) {
        blend_elapsed_ += dt;
    }
    if (!next) return;  // nothing live: the main camera stays where it was

    CameraState target = engine().options().reduce_motion ? next->base_state() : next->state_at(clock_);
    // Ending the blend before the pose is computed makes the last step land exactly on the target.
    if (blending_ && blend_elapsed_ >= blend_duration_) blending_ = false;
    // The target is taken afresh each pass, so a blend ends on a moving camera without a jump.
    // Half a second into a 2 s blend, progress is 0.25 and the weight about 0.16.
    output_ = blending_ ? blend_states(blend_from_, target, ease_in_out(blend_progress())) : target;
    has_output_ = true;

    object().set_position(output_.position);
    object().set_rotation(output_.rotation);
    cam->field_of_view = output_.field_of_view;
}

// ---- CameraSystem

void CameraSystem::late() {
    Engine& e = engine();
    // Targets are updated before any brain runs, and for cameras not on screen too, so a switch
    // finds the new one already in place.
    for (VirtualCamera* v : e.find_all<VirtualCamera>())
        if (v->live()) v->update_targets();
    float dt = e.time().delta;
    for (CameraBrain* b : e.find_all<CameraBrain>())
        if (b->live()) b->update(dt);
}

void CameraSystem::collect(RenderList& out) {
    out.camera.has_focus = false;  // the list lives on from frame to frame
    Camera* cam = main_camera();
    if (!cam) return;
    out.camera.view = cam->view_matrix();
    out.camera.projection = cam->projection_matrix(cam->aspect());
    out.camera.position = cam->object().position();
    // A brain on the camera overrides this even when it has no live camera, which leaves no focus
    // at all.
    SceneObject* keep = cam->keep_in_sight.get();
    if (auto* brain = cam->get_component<CameraBrain>())
        keep = brain->live_camera() ? brain->live_camera()->keep_in_sight.get() : nullptr;
    if (SceneObject* o = keep; o && o->active_in_hierarchy()) {
        out.camera.has_focus = true;
        out.camera.focus = o->position();
    }
}

}  // namespace plat
