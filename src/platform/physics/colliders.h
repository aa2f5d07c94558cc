// Collider, rigid-body and character components over the physics world. The PhysicsSystem copies
// object poses into the world before each fixed step, steps it, writes rigid bodies back and hands
// trigger enter/exit to every live component on both sides' objects.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/physics/world.h"

namespace plat {

class Collider : public Component {
public:
    bool is_trigger = false;
    vec3 center{0, 0, 0};
    // Moved by its owner (guards, carried things): a kinematic body. Rigid bodies and characters
    // are found on the object by themselves.
    bool moving = false;

    BodyId body() const { return body_; }
    virtual Shape shape() const = 0;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    // Pushes a changed shape or trigger flag to the world.
    void refresh();

protected:
    friend class PhysicsSystem;
    BodyId body_;
};

class BoxCollider : public Collider {
public:
    vec3 size{1, 1, 1};
    Shape shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Shape shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Shape shape() const override;
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool use_gravity = true;
    bool is_kinematic = false;
    float drag = 0.05f;
    float angular_drag = 0.3f;

    void add_force(const vec3& force);
    void add_impulse(const vec3& impulse);
    vec3 velocity() const;
    void set_velocity(const vec3& v);
};

// An upright capsule moved by `move`, sliding along walls and standing on floors.
class CharacterController : public Collider {
public:
    float radius = 0.35f;
    float height = 1.8f;
    Shape shape() const override;
    CharacterMove move(const vec3& displacement);
    bool is_grounded() const { return grounded_; }

private:
    bool grounded_ = false;
};

struct RayHit {
    Collider* collider = nullptr;
    vec3 point{0, 0, 0};
    vec3 normal{0, 0, 0};
    float distance = 0;
};

class PhysicsSystem : public System {
public:
    PhysicsWorld& world() { return world_; }
    void physics_step(float dt) override;

    std::optional<RayHit> raycast(vec3 origin, vec3 dir, float max_dist, uint32_t mask = kDefaultRaycastLayers,
                                  bool hit_triggers = false);
    std::optional<RayHit> sphere_cast(vec3 origin, float radius, vec3 dir, float max_dist,
                                      uint32_t mask = kDefaultRaycastLayers);
    std::vector<Collider*> overlap_sphere(vec3 center, float radius, uint32_t mask = kAllLayers,
                                          bool hit_triggers = false);

    // Used by colliders.
    void add(Collider* c);
    void remove(Collider* c);
    Collider* collider_of(uint64_t user) const;
    void sync_pose(Collider* c);
    void dispatch_events();

private:
    PhysicsWorld world_;
    std::unordered_map<uint64_t, Ref<Collider>> by_user_;
    std::vector<Ref<Collider>> order_;  // creation order, for determinism
    uint64_t next_user_ = 1;
};

inline PhysicsSystem& physics() { return engine().system<PhysicsSystem>(); }

}  // namespace plat
