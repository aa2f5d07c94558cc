// The physics world: bodies by handle on 32 layers, ray / sphere-cast / overlap queries, rigid bodies,
// character capsules and trigger enter/exit events, stepped at a fixed rate by its owner. Standalone:
// collider components copy their poses in before each step and read rigid-body poses back after it.
// Deterministic: the same calls in the same order give the same results, bit for bit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/physics/shapes.h"

namespace plat {

// ---- Handles, layers, definitions ----

// A body's handle: slot + 1 and the slot's generation, so a handle to a destroyed body stays dead even
// when its slot is reused. The default handle is null.
struct BodyId {
    uint32_t index1 = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index1 != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

enum class BodyKind : uint8_t {
    static_body,  // level geometry; may be moved by set_pose, never by the world
    kinematic,    // moved by its owner every step; pushes dynamic bodies with the speed it moved at
    dynamic,      // a rigid body: gravity, forces, contacts
    character,    // an upright capsule moved by move_character; its rotation is kept for the owner
                  // but never tilts the capsule
};

struct BodyDef {
    Shape shape;  // a character's shape must be a capsule
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    BodyKind kind = BodyKind::static_body;
    bool is_trigger = false;  // reports overlaps, never blocks
    bool enabled = true;
    int layer = 0;      // 0..31
    uint64_t user = 0;  // the owner's data, handed back in hits and events

    // Dynamic bodies.
    float mass = 1.0f;
    vec3 velocity{0.0f};
    vec3 angular_velocity{0.0f};
    float linear_damping = 0.05f;  // drag: each step scales velocity by 1 / (1 + dt * damping)
    float angular_damping = 0.3f;
    float friction = 0.5f;     // combined as sqrt(a * b)
    float restitution = 0.1f;  // combined as max(a, b); below 1 m/s of approach nothing bounces
    float gravity_scale = 1.0f;
    bool fixed_rotation = false;
};

// ---- Results ----

struct RaycastHit {
    BodyId body;
    vec3 point{0.0f};   // on the body's surface
    vec3 normal{0.0f};  // the surface's outward normal there
    float distance = 0.0f;
    uint64_t user = 0;
};

// One per pair and change. The caller gives each side its call: `trigger_side` is the trigger (the
// older body when both are), `other` the body it met; user_a / user_b are their user data.
struct TriggerEvent {
    BodyId trigger_side, other;
    uint64_t user_a = 0, user_b = 0;
    bool enter = true;
};

struct CharacterMove {
    vec3 moved{0.0f};       // the displacement actually made
    bool grounded = false;  // standing on a walkable surface after the move
    bool hit_wall = false;
    bool hit_ceiling = false;
};

struct WorldDef {
    vec3 gravity{0.0f, -9.81f, 0.0f};
    float cell_size = 4.0f;  // broadphase grid cell, in the XZ plane
    int solver_iterations = 10;
    float character_skin = 0.005f;   // gap a character keeps from what it touches
    float walkable_normal_y = 0.7f;  // flatter than about 45 degrees counts as ground
    float ground_probe = 0.02f;      // how far below the capsule ground still counts
};

// ---- The world ----

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // -- Bodies --
    // Bad sizes, layers or masses are logged and clamped to something safe.
    BodyId create_body(const BodyDef& def);
    // Ends the body's trigger overlaps with exit events at once. A null or dead handle is ignored.
    void destroy_body(BodyId id);
    bool is_valid(BodyId id) const;
    // Calls on a dead handle log an error and do nothing (getters return defaults).
    // Teleports; an unchanged pose is a no-op, so owners may set every pose every step.
    void set_pose(BodyId id, vec3 position, quat rotation);
    vec3 position(BodyId id) const;
    quat rotation(BodyId id) const;
    BodyPose pose(BodyId id) const;
    // Disabling ends the body's trigger overlaps with exit events at once; a disabled body is in no
    // query, contact or overlap.
    void set_enabled(BodyId id, bool enabled);
    bool is_enabled(BodyId id) const;
    void set_layer(BodyId id, int layer);
    int layer(BodyId id) const;
    void set_shape(BodyId id, const Shape& shape);
    const Shape& shape(BodyId id) const;
    void set_user(BodyId id, uint64_t user);
    uint64_t user(BodyId id) const;
    BodyKind kind(BodyId id) const;
    bool is_trigger(BodyId id) const;
    size_t body_count() const;

    // -- Layers --
    // The collision matrix (symmetric, all pairs collide at first): contacts, character moves and
    // trigger overlaps need their layers to collide. Queries use their own masks.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;

    // -- Queries (enabled bodies whose layer bit is in `mask`; triggers only when asked) --
    // Touching is not hitting: a ray lying in a face plane or meeting only an edge or a corner misses,
    // as does a sphere that only grazes. A ray starting on a surface and pointing in hits at distance 0;
    // one starting inside a shape skips that shape. A ray entering exactly through an edge or corner
    // gets the normalised sum of the faces' normals. Boxes may have any rotation.
    // The nearest hit; equal distances go to the older body. `max_dist` may be infinite.
    std::optional<RaycastHit> raycast(vec3 origin, vec3 dir, float max_dist,
                                      uint32_t mask = kDefaultRaycastLayers, bool hit_triggers = false) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> raycast_all(vec3 origin, vec3 dir, float max_dist,
                                        uint32_t mask = kDefaultRaycastLayers,
                                        bool hit_triggers = false) const;
    // The nearest body the moving sphere starts to overlap; shapes it overlaps at the start are skipped.
    std::optional<RaycastHit> sphere_cast(vec3 origin, float radius, vec3 dir, float max_dist,
                                          uint32_t mask = kDefaultRaycastLayers,
                                          bool hit_triggers = false) const;
    // Bodies whose interiors overlap the sphere / box, oldest first.
    std::vector<BodyId> overlap_sphere(vec3 center, float radius, uint32_t mask = kAllLayers,
                                       bool hit_triggers = false) const;
    std::vector<BodyId> overlap_box(vec3 center, vec3 half_extents, quat rotation, uint32_t mask = kAllLayers,
                                    bool hit_triggers = false) const;

    // -- Rigid bodies (the setters need a dynamic body; velocity() of a kinematic one is its speed over
    // the last step) --
    vec3 velocity(BodyId id) const;
    void set_velocity(BodyId id, vec3 velocity);
    vec3 angular_velocity(BodyId id) const;
    void set_angular_velocity(BodyId id, vec3 angular_velocity);
    // A continuous force for the next step only: that step adds force * dt / mass to the velocity.
    void add_force(BodyId id, vec3 force);
    // A change of momentum now: velocity += impulse / mass (at `point`, also a spin).
    void add_impulse(BodyId id, vec3 impulse);
    void add_impulse_at(BodyId id, vec3 impulse, vec3 point);
    float mass(BodyId id) const;
    // A body still for half a second sleeps (not integrated) until something touches or moves it.
    bool is_sleeping(BodyId id) const;
    void wake(BodyId id);

    // -- Characters --
    // Moves the capsule by `displacement`, sliding along what blocks it (solid static, kinematic,
    // dynamic and character bodies on colliding layers), first pushing it out of anything it overlaps.
    // It keeps WorldDef::character_skin from what it touches. A disabled character does not move.
    // Gravity is the caller's: add it to the displacement. Grounded: the move ended on a walkable
    // surface; a move that is not upward also steps down onto one within ground_probe. Dynamic bodies
    // it walks into (not those it stands on) get an impulse that makes their touched point keep up with
    // the character, assuming one move per step.
    CharacterMove move_character(BodyId id, vec3 displacement);
    bool is_grounded(BodyId id) const;

    // -- Stepping --
    // One fixed step: kinematic speeds from their pose changes, forces and gravity, contacts, positions,
    // then trigger overlaps compared with the last step's into enter / exit events.
    void step(float dt);
    // Events since the last take, in order: those from disable / destroy as they happened, then each
    // step's sorted by pair (the two bodies' creation order).
    const std::vector<TriggerEvent>& trigger_events() const;
    std::vector<TriggerEvent> take_trigger_events();
    vec3 gravity() const;
    void set_gravity(vec3 gravity);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
