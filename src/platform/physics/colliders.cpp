/*
 * Keeps scene objects and physics bodies in step and passes trigger events to components. A
 * collider gets its body when first enabled, after that has it switched on and off, and gives it
 * up on destroy. In a physics step, live colliders whose bodies are not dynamic push their
 * object's pose into the world, the world advances, and dynamic bodies write their pose back.
 * Bodies lead back to colliders through a number looked up in by_user_, so a lookup can give null
 * once the collider is gone.
 */
#include "platform/physics/colliders.h"

#include <algorithm>

namespace plat {

namespace {
// The body sits at the collider's centre, not at the object's origin. With centre (0,1,0), scale 2
// and no rotation it lies 2 above the object.
BodyPose pose_of(const Collider& c) {
    const SceneObject& o = c.object();
    quat r = o.rotation();
    return {o.position() + r * (c.center * o.lossy_scale()), r};
}

vec3 abs_scale(const SceneObject& o) { return glm::abs(o.lossy_scale()); }
}  // namespace

// ---- Shapes

Shape BoxCollider::shape() const { return Shape::box(glm::max(size * abs_scale(object()) * 0.5f, vec3(1e-4f))); }

// A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1,3,2) becomes 1.5.
Shape SphereCollider::shape() const {
    vec3 s = abs_scale(object());
    return Shape::sphere(std::max(1e-4f, radius * std::max({s.x, s.y, s.z})));
}

// Width follows the larger of x and z, height follows y. The height is kept at 2r or more, where
// the capsule is a sphere: radius 0.5 and height 2 at scale (3,1,1) give r = 1.5 and height 3.
Shape CapsuleCollider::shape() const {
    vec3 s = abs_scale(object());
    float r = std::max(1e-4f, radius * std::max(s.x, s.z));
    return Shape::capsule(r, std::max(2 * r, height * s.y));
}

// Unlike the other shapes, this one ignores the object's scale.
Shape CharacterController::shape() const { return Shape::capsule(radius, std::max(2 * radius, height)); }

// ---- Collider lifetime

void Collider::on_enable() {
    auto& sys = physics();
    if (!body_ || !sys.world().is_valid(body_)) sys.add(this);
    else {
        // The object may have moved while the body was off, so the pose is set before the body
        // takes part again.
        sys.sync_pose(this);
        sys.world().set_enabled(body_, true);
    }
}

void Collider::on_disable() {
    if (body_ && physics().world().is_valid(body_)) physics().world().set_enabled(body_, false);
}

void Collider::on_destroy() {
    if (body_) physics().remove(this);
}

void Collider::refresh() {
    if (!body_) return;
    physics().world().set_shape(body_, shape());
    // The pose depends on `center` and the object's scale, which may have changed along with the
    // shape.
    physics().sync_pose(this);
}

void PhysicsSystem::add(Collider* c) {
    BodyDef def;
    def.shape = c->shape();
    BodyPose p = pose_of(*c);
    def.position = p.position;
    def.rotation = p.rotation;
    def.is_trigger = c->is_trigger;
    def.layer = std::clamp(c->object().layer, 0, kLayerCount - 1);
    def.user = next_user_++;
    // The first match decides the kind: a character, then a non-kinematic Rigidbody, then a
    // kinematic one or the `moving` flag. Anything else keeps the kind BodyDef starts with.
    auto* rb = c->object().get_component<Rigidbody>();
    if (dynamic_cast<CharacterController*>(c)) def.kind = BodyKind::character;
    else if (rb && !rb->is_kinematic) {
        def.kind = BodyKind::dynamic;
        def.mass = rb->mass;
        def.gravity_scale = rb->use_gravity ? 1.0f : 0.0f;
        def.linear_damping = rb->drag;
        def.angular_damping = rb->angular_drag;
    } else if (rb || c->moving) def.kind = BodyKind::kinematic;
    c->body_ = world_.create_body(def);
    by_user_[def.user] = Ref<Collider>(c);
    order_.push_back(Ref<Collider>(c));
}

void PhysicsSystem::remove(Collider* c) {
    // Read before the body is destroyed, while its id is still valid. Numbers start at 1, so 0 can
    // mean that there is nothing to erase.
    uint64_t user = world_.is_valid(c->body_) ? world_.user(c->body_) : 0;
    world_.destroy_body(c->body_);
    c->body_ = {};
    if (user) by_user_.erase(user);
    std::erase_if(order_, [c](const Ref<Collider>& r) { return r.raw() == c; });
}

Collider* PhysicsSystem::collider_of(uint64_t user) const {
    auto it = by_user_.find(user);
    return it == by_user_.end() ? nullptr : it->second.get();
}

void PhysicsSystem::sync_pose(Collider* c) {
    BodyPose p = pose_of(*c);
    world_.set_pose(c->body_, p.position, p.rotation);
}

// ---- Rigid bodies and characters

namespace {
// Uses the first collider on the object. Without one the id is empty, so forces are dropped and
// velocity() reads zero.
BodyId body_on(const Component& c) {
    auto* col = c.object().get_component<Collider>();
    return col ? col->body() : BodyId{};
}
}  // namespace

void Rigidbody::add_force(const vec3& force) {
    if (BodyId b = body_on(*this)) physics().world().add_force(b, force);
}
void Rigidbody::add_impulse(const vec3& impulse) {
    if (BodyId b = body_on(*this)) physics().world().add_impulse(b, impulse);
}
vec3 Rigidbody::velocity() const {
    BodyId b = body_on(*this);
    return b ? physics().world().velocity(b) : vec3(0);
}
void Rigidbody::set_velocity(const vec3& v) {
    if (BodyId b = body_on(*this)) physics().world().set_velocity(b, v);
}

CharacterMove CharacterController::move(const vec3& displacement) {
    if (!body_ || !live()) return {};
    auto& sys = physics();
    // The owner may have moved the object since the last step, and the move has to start from
    // where it is now.
    sys.sync_pose(this);
    CharacterMove m = sys.world().move_character(body_, displacement);
    // The object moves by what the world allowed, which can differ from what was asked.
    object().set_position(object().position() + m.moved);
    grounded_ = m.grounded;
    return m;
}

// ---- Stepping and queries

void PhysicsSystem::physics_step(float dt) {
    // Owners move kinematic things and triggers by their transforms; the world sees them here.
    std::erase_if(order_, [](const Ref<Collider>& r) { return !r; });
    for (auto& ref : order_) {
        Collider* c = ref.get();
        if (!c->body_ || !c->live()) continue;
        if (world_.kind(c->body_) != BodyKind::dynamic) sync_pose(c);
    }
    dispatch_events();  // exits from colliders switched off since the last step
    world_.step(dt);
    for (auto& ref : order_) {
        // Scripts run by dispatch_events() above may have ended or disabled colliders, so each one
        // is tested again.
        Collider* c = ref.get();
        if (!c || !c->body_ || !c->live() || world_.kind(c->body_) != BodyKind::dynamic) continue;
        BodyPose p = world_.pose(c->body_);
        SceneObject& o = c->object();
        o.set_rotation(p.rotation);
        // Undoes pose_of: a body at (0,3,0) with centre (0,1,0), scale 2 and no rotation puts the
        // object at (0,1,0).
        o.set_position(p.position - p.rotation * (c->center * o.lossy_scale()));
    }
    dispatch_events();
}

void PhysicsSystem::dispatch_events() {
    auto events = world_.take_trigger_events();
    for (const auto& e : events) {
        Ref<Collider> a(collider_of(e.user_a));
        Ref<Collider> b(collider_of(e.user_b));
        auto deliver = [&](Ref<Collider>& self, Ref<Collider>& other) {
            if (!self || !other) return;
            // Every live script on the object gets it, and a rigid body's object too.
            std::vector<Ref<Component>> targets;
            // References are gathered before any handler runs, since a handler may change the
            // component list. Each target is tested again just before its call.
            for (auto& comp : self->object().components()) targets.emplace_back(comp.get());
            for (auto& t : targets) {
                if (!t || !t->live() || !other) continue;
                if (e.enter) t->on_trigger_enter(*other);
                else t->on_trigger_exit(*other);
            }
        };
        deliver(a, b);
        deliver(b, a);
    }
}

std::optional<RayHit> PhysicsSystem::raycast(vec3 origin, vec3 dir, float max_dist, uint32_t mask,
                                             bool hit_triggers) {
    // A zero direction cannot be normalised. Normalising makes max_dist a world distance: (0,0,5)
    // with a limit of 10 reaches 10, not 50.
    if (glm::length(dir) < 1e-9f) return std::nullopt;
    auto hit = world_.raycast(origin, glm::normalize(dir), max_dist, mask, hit_triggers);
    if (!hit) return std::nullopt;
    return RayHit{collider_of(hit->user), hit->point, hit->normal, hit->distance};
}

std::optional<RayHit> PhysicsSystem::sphere_cast(vec3 origin, float radius, vec3 dir, float max_dist,
                                                 uint32_t mask) {
    if (glm::length(dir) < 1e-9f) return std::nullopt;
    auto hit = world_.sphere_cast(origin, radius, glm::normalize(dir), max_dist, mask);
    if (!hit) return std::nullopt;
    return RayHit{collider_of(hit->user), hit->point, hit->normal, hit->distance};
}

std::vector<Collider*> PhysicsSystem::overlap_sphere(vec3 center, float radius, uint32_t mask, bool hit_triggers) {
    std::vector<Collider*> out;
    // Bodies whose collider can no longer be found are left out.
    for (BodyId id : world_.overlap_sphere(center, radius, mask, hit_triggers))
        if (Collider* c = collider_of(world_.user(id))) out.push_back(c);
    return out;
}

}  // namespace plat
