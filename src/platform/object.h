// Scene objects and components: the tree the game is built from.
// An object has a name, tag, layer, active flag, transform and components; components receive the
// frame-loop calls listed in engine.h. Destruction is deferred to the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace plat {

class Engine;
class SceneObject;
class Scene;
class Collider;
struct Sequence;
class SequenceHandle;

// Base of every script on a scene object. Calls, while enabled on an active object (order of one
// frame in engine.cpp): on_create once, on_enable, on_start once before its first frame, on_frame,
// on_physics_step, on_trigger_enter/exit, on_disable, on_destroy.
class Component : public Lifetime {
public:
    Component() = default;
    Component(const Component& other);  // copies fields, never identity or run state
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_frame() {}
    virtual void on_physics_step() {}
    virtual void on_trigger_enter(Collider& other) {}
    virtual void on_trigger_exit(Collider& other) {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    SceneObject& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool live() const;
    bool started() const { return started_; }
    bool destroy_requested() const { return destroy_requested_; }
    uint64_t creation_index() const { return creation_index_; }

    // Timed sequences owned by this component (they end with it).
    SequenceHandle start_sequence(Sequence seq, std::string name = {});
    void stop_sequence(const SequenceHandle& handle);
    void stop_sequence(std::string_view name);
    void stop_all_sequences();
    // `fn` runs once after `seconds` of game time.
    void call_after(float seconds, std::function<void()> fn);
    void cancel_calls();

    // Shorthands for the owning object.
    template <class T>
    T* get_component() const;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enable_sent_ = false;  // on_enable delivered without a matching on_disable
    bool started_ = false;
    bool destroy_requested_ = false;
    uint64_t creation_index_ = 0;
    std::unique_ptr<Component> (*clone_fn_)(const Component&) = nullptr;
};

struct Transform {
    vec3 local_position{0, 0, 0};
    quat local_rotation{1, 0, 0, 0};
    vec3 local_scale{1, 1, 1};
};

class SceneObject : public Lifetime {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Active flag: its own, and its own and every parent's.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    // Transform. World values walk the parents.
    Transform transform;
    vec3 position() const;
    void set_position(const vec3& world);
    quat rotation() const;
    void set_rotation(const quat& world);
    vec3 lossy_scale() const;
    mat4 local_matrix() const;
    mat4 world_matrix() const;
    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    vec3 transform_point(const vec3& local) const;
    vec3 inverse_transform_point(const vec3& world) const;

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents; the world pose is kept when `keep_world` (else the local values stay).
    void set_parent(SceneObject* parent, bool keep_world = true);
    SceneObject* root();
    // Child by relative path "a/b/c" (names), or null.
    SceneObject* find(std::string_view path) const;
    std::string path() const;

    // Components.
    template <class T, class... Args>
    T* add_component(Args&&... args);
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene* scene() const { return scene_; }
    bool destroy_requested() const { return destroy_requested_; }

private:
    friend class Engine;
    friend class Scene;
    Component* attach(std::unique_ptr<Component> c, std::unique_ptr<Component> (*clone_fn)(const Component&));
    void refresh_liveness();  // after an active change, send on_enable/on_disable below here

    bool active_self_ = true;
    bool destroy_requested_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
};

template <class T>
std::unique_ptr<Component> clone_component(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        assert(false && "component type cannot be copied");
        return nullptr;
    }
}

template <class T, class... Args>
T* SceneObject::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...), &clone_component<T>));
}

template <class T>
T* SceneObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_requested()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_requested()) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto* child : children_)
        if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy()) return out;
    for (auto* t : get_components<T>()) out.push_back(t);
    for (auto* child : children_)
        for (auto* t : child->get_components_in_children<T>(include_inactive)) out.push_back(t);
    return out;
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace plat
