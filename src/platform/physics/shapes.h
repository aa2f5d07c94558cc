// Collision geometry for the physics world: box, sphere and capsule shapes placed by a pose, and the
// exact tests on them (rays, sphere and capsule casts, overlaps, penetration, contact points).
// Everywhere here a hit means entering a shape's interior: a path that only touches the surface (lies in
// a face plane, grazes an edge or a corner, is tangent to a sphere) does not hit.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/math.h"

namespace plat {

// ---- Shapes ----

enum class ShapeKind : uint8_t { box, sphere, capsule };

// A collider's geometry in its body's frame, centred on the body's position. A capsule's axis is its
// local Y; `height` runs tip to tip and is at least 2 * radius.
struct Shape {
    ShapeKind kind = ShapeKind::box;
    vec3 half_extents{0.5f};  // box
    float radius = 0.5f;      // sphere, capsule
    float height = 2.0f;      // capsule

    static Shape box(vec3 half_extents) { return {ShapeKind::box, half_extents, 0.5f, 2.0f}; }
    static Shape sphere(float radius) { return {ShapeKind::sphere, vec3(0.5f), radius, 2.0f * radius}; }
    static Shape capsule(float radius, float height) {
        return {ShapeKind::capsule, vec3(0.5f), radius, height};
    }
};

struct BodyPose {
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// An axis-aligned box in world space.
struct ShapeBounds {
    vec3 lo{0.0f};
    vec3 hi{0.0f};
    bool overlaps(const ShapeBounds& o) const {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z &&
               o.lo.z <= hi.z;
    }
};

ShapeBounds shape_bounds(const Shape& shape, const BodyPose& pose);

// The capsule's core segment in world space (both ends equal the centre for a sphere-like capsule).
void capsule_segment(const Shape& capsule, const BodyPose& pose, vec3& a, vec3& b);

// ---- Rays and casts ----

struct ShapeHit {
    float distance = 0.0f;  // along the cast; 0 when it starts on the surface moving in
    vec3 point{0.0f};       // on the target's surface
    vec3 normal{0.0f};      // the target's outward normal there; at an exact edge or corner of a box, the
                            // normalised sum of the faces' normals
};

// The first point where the ray enters the shape within max_dist (inclusive). `dir` is unit length.
// A ray starting inside the shape returns nothing.
std::optional<ShapeHit> raycast_shape(const Shape& shape, const BodyPose& pose, vec3 origin, vec3 dir,
                                      float max_dist);

// The first contact of a sphere moving from `origin` along `dir`, where it starts to overlap the shape.
// `distance` is how far the centre travelled; `point` the touched point on the shape. A sphere that
// starts overlapping the shape returns nothing.
std::optional<ShapeHit> sphere_cast_shape(const Shape& shape, const BodyPose& pose, vec3 origin, float radius,
                                          vec3 dir, float max_dist);

// A capsule (core segment a-b, radius) moving along unit `dir` against a shape, for the character.
// `inside`: it already overlaps the shape at the start (see capsule_penetration). A capsule that starts
// exactly touching and moves in hits at distance 0; one touching and moving along or away does not hit.
// Exact (closed form) against spheres, parallel capsules and boxes with an axis along the capsule's
// (any box turned about Y, for an upright capsule); otherwise conservative advancement, which stops
// within 1e-5 of the touch and never past it.
struct CapsuleSweep {
    enum State : uint8_t { miss, hit, inside } state = miss;
    float distance = 0.0f;
    vec3 point{0.0f};   // on the target's surface
    vec3 normal{0.0f};  // from the target towards the capsule
};
CapsuleSweep sweep_capsule(vec3 a, vec3 b, float radius, vec3 dir, float max_dist, const Shape& shape,
                           const BodyPose& pose);

// ---- Overlap and penetration ----

// Whether the interiors overlap (touching does not count).
bool shapes_overlap(const Shape& a, const BodyPose& pa, const Shape& b, const BodyPose& pb);

// How far a capsule (core segment a-b) sinks into a shape: the shortest push along `normal` (from the
// shape towards the capsule) that separates them. Nothing when the interiors do not overlap.
struct Penetration {
    vec3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
};
std::optional<Penetration> capsule_penetration(vec3 a, vec3 b, float radius, const Shape& shape,
                                               const BodyPose& pose);

// ---- Contacts for the solver ----

// Where shape a comes within `margin` of shape b: points midway between the surfaces, each with its
// normal from b towards a and its separation (negative when they overlap).
struct ContactPoint {
    vec3 point{0.0f};
    vec3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f;
};
struct Manifold {
    static constexpr int kMaxPoints = 8;
    int count = 0;
    ContactPoint points[kMaxPoints];
    void add(const ContactPoint& p) {
        if (count < kMaxPoints) points[count++] = p;
    }
};
void collide_shapes(const Shape& a, const BodyPose& pa, const Shape& b, const BodyPose& pb, float margin,
                    Manifold& out);

// ---- Closest points ----

// Closest points between segments p0-p1 and q0-q1 (either may be a point). Parallel overlapping
// segments give the middle of the overlap, so a side-by-side contact sits where both lie.
void closest_segment_segment(vec3 p0, vec3 p1, vec3 q0, vec3 q1, vec3& on_p, vec3& on_q);

// Closest points between segment p0-p1 and an oriented box; returns the distance (0 when they meet).
float closest_segment_box(vec3 p0, vec3 p1, vec3 center, quat rotation, vec3 half, vec3& on_segment,
                          vec3& on_box);

}  // namespace plat
