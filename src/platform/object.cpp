/*
 * Implements the parent tree of scene objects, the transforms read through it, and the calls
 * components forward to the current Engine. World values are worked out on demand by recursing
 * through the parents, so nothing is cached and a change to an ancestor shows at the next read.
 * Changing an enabled flag, an active flag or a parent stores the new state first and then calls
 * object_liveness_changed. Parent and child links are raw pointers, while components are owned by
 * their object.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/engine.h"

namespace plat {

// ---- Component

Component::Component(const Component& other) : Lifetime(other), enabled_(other.enabled_) {}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // live() already gives the new answer during this call. A component not yet attached just
    // records the flag.
    if (object_) Engine::current().object_liveness_changed(object_);
}

// The active flag is tested up the whole parent chain, but the destroy flag just on the component
// and its own object.
bool Component::live() const {
    return enabled_ && !destroy_requested_ && object_ && object_->active_in_hierarchy() &&
           !object_->destroy_requested();
}

SequenceHandle Component::start_sequence(Sequence seq, std::string name) {
    return Engine::current().start_sequence(this, std::move(seq), std::move(name));
}
void Component::stop_sequence(const SequenceHandle& handle) { Engine::current().stop_sequence(handle.id()); }
void Component::stop_sequence(std::string_view name) { Engine::current().stop_sequences(this, name); }
void Component::stop_all_sequences() { Engine::current().stop_all_sequences(this); }
void Component::call_after(float seconds, std::function<void()> fn) {
    Engine::current().call_after(this, seconds, std::move(fn));
}
void Component::cancel_calls() { Engine::current().cancel_calls(this); }

// ---- SceneObject

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::active_in_hierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    Engine::current().object_liveness_changed(this);
}

// A point is scaled first, then rotated, then moved: scale 2 and position (5,0,0) without rotation
// take (1,0,0) to (7,0,0).
mat4 SceneObject::local_matrix() const {
    mat4 m = glm::translate(mat4(1.0f), transform.local_position);
    m *= glm::mat4_cast(transform.local_rotation);
    m = glm::scale(m, transform.local_scale);
    return m;
}

mat4 SceneObject::world_matrix() const {
    return parent_ ? parent_->world_matrix() * local_matrix() : local_matrix();
}

vec3 SceneObject::position() const {
    return parent_ ? parent_->transform_point(transform.local_position) : transform.local_position;
}

void SceneObject::set_position(const vec3& world) {
    transform.local_position = parent_ ? parent_->inverse_transform_point(world) : world;
}

quat SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * transform.local_rotation : transform.local_rotation;
}

void SceneObject::set_rotation(const quat& world) {
    transform.local_rotation =
        glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Scales multiply axis by axis and rotations are ignored, so the result is approximate under a
// rotated parent with unequal scales.
vec3 SceneObject::lossy_scale() const {
    return parent_ ? parent_->lossy_scale() * transform.local_scale : transform.local_scale;
}

vec3 SceneObject::transform_point(const vec3& local) const {
    return vec3(world_matrix() * vec4(local, 1.0f));
}

vec3 SceneObject::inverse_transform_point(const vec3& world) const {
    return vec3(glm::inverse(world_matrix()) * vec4(world, 1.0f));
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_) assert(p != this && "parent cycle");
    // Read before the links change, because these getters walk parent_.
    vec3 pos = position();
    quat rot = rotation();
    vec3 scl = lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(pos);
        set_rotation(rot);
        vec3 ps = parent_ ? parent_->lossy_scale() : vec3(1);
        transform.local_scale = scl / ps;
    }
    Engine::current().object_liveness_changed(this);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Resolves one name per turn, so "a/b" looks for "a" here and then "b" below it. An empty path
// gives this object. Among children of the same name, the first one not being destroyed wins.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name == part && !c->destroy_requested_) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

Component* SceneObject::attach(std::unique_ptr<Component> c,
                               std::unique_ptr<Component> (*clone_fn)(const Component&)) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->clone_fn_ = clone_fn;
    components_.push_back(std::move(c));
    // Registration comes last, when the owner, the clone function and the storage are all in
    // place. `raw` stays valid because moving the unique_ptr does not move the component.
    Engine::current().register_component(raw);
    return raw;
}

}  // namespace plat
