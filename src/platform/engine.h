// The engine: scenes, the frame loop, game time, sequences, delayed calls and the services the
// game calls. One Engine is current at a time (tests make their own); game code reaches it through
// the free functions at the bottom.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/store.h"

namespace plat {

class AudioBackend;
class Mixer;
class AdService;
class AdNetworkClient;
class Device;
struct Settings;
struct RenderList;

// Comfort choices of the player that the engine honours: no shake and short blends under
// reduce_motion, text drawn text_scale times its size. Global, outlive scenes.
struct PlayerOptions {
    bool reduce_motion = false;
    float text_scale = 1.0f;
    static constexpr float calm_blend_seconds = 0.25f;  // a camera blend under reduce_motion
};

struct Time {
    float delta = 0;             // this frame's real time × scale (fixed at step 1)
    float unscaled_delta = 0;    // this frame's real time
    double clock = 0;            // game time since start
    double real_clock = 0;       // real time since start
    float scale = 1;             // global, outlives scenes; a change applies from the next frame
    uint64_t frame = 0;          // frames run so far
    static constexpr float fixed_step = 0.02f;
};

class Scene {
public:
    std::string name;
    int build_index = -1;
    std::vector<SceneObject*> roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

// A part of the engine stepped by the frame (physics, interface, cameras, animation...).
class System {
public:
    virtual ~System() = default;
    virtual void physics_step(float dt) {}   // step 3, after the components' on_physics_step
    virtual void ui_pass() {}                // step 4
    virtual void late() {}                   // step 7
    virtual void collect(RenderList& out) {} // step 8, when rendering
    virtual void release_input() {}          // a pause began: let go of every held pointer
    virtual void on_scene_unloaded() {}      // after a scene was torn down
};

using SceneBuilder = std::function<void()>;

struct SceneEntry {
    std::string name;
    SceneBuilder build;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool has_current();

    // ---- Scenes
    // The build order: index = position in the list.
    void set_scene_list(std::vector<SceneEntry> list) { scene_list_ = std::move(list); }
    const std::vector<SceneEntry>& scene_list() const { return scene_list_; }
    int scene_index(std::string_view name) const;
    // Requests carried out after the current frame. Unknown names or indices log an error.
    void load_scene(std::string_view name);
    void load_scene(int build_index);
    // Keeps the current scene running for a few frames, then switches.
    void load_scene_in_background(std::string_view name);
    static constexpr int background_load_frames = 3;
    // Builds the scene now (start-up and tests); tears the current one down first.
    void load_scene_now(int build_index);
    // An empty scene to build into by hand (tests).
    void open_empty_scene(std::string name = "Test", int build_index = -1);
    // Runs `fn` as scene data: components made inside get on_create/on_enable only after it returns.
    void build(const std::function<void()>& fn);
    const Scene& active_scene() const { return *active_; }
    const Scene& persistent_scene() const { return *persistent_; }
    bool load_pending() const { return pending_load_ >= 0 || background_load_ >= 0; }
    void keep_across_loads(SceneObject* object);

    // ---- Objects
    SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
    // A deep copy of `original` (objects and components); callbacks as for run-time additions.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    void destroy(SceneObject* object);
    void destroy(Component* component);
    // First object by path "Root/Child/..." in the active scene, then the persistent one.
    SceneObject* find(std::string_view path) const;
    template <class T>
    T* find_first(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> find_all(bool include_inactive = false) const;

    // ---- Time and the frame
    Time& time() { return time_; }
    // Negative or not a number is 0; infinity is the largest float.
    void set_time_scale(float scale);
    // One frame of `real_dt` seconds (drivers clamp it; tests pass it as given). Whatever it is, the
    // frame ends: negative or not a number counts as 0, more than max_frame_time as that, and physics
    // runs at most max_physics_steps steps (the rest of the frame's game time is dropped, as at scale 0).
    void frame(double real_dt);
    static constexpr double max_frame_time = 3600;
    static constexpr int max_physics_steps = 500;
    // Where step 8 goes; none in headless.
    void set_renderer(std::function<void(const RenderList&)> render) { render_ = std::move(render); }
    bool in_physics_step() const { return in_physics_; }
    // The game is paused while an ad card is up or the window / page has no focus (see the frame
    // order in engine.cpp). paused() tells whether the current frame runs paused.
    bool paused() const { return paused_; }
    // Desktop and web drivers report focus here; losing it writes the progress out at once.
    void set_focused(bool focused);
    bool focused() const { return focused_; }

    // ---- Services
    Log& log() { return plat::log(); }
    ProgressStore& store() { return *store_; }
    void set_store(std::unique_ptr<ProgressStore> store) { store_ = std::move(store); }
    Input& input() { return input_; }
    AudioBackend& audio() { return *audio_; }
    void set_audio(std::unique_ptr<AudioBackend> audio);
    // What the game's sources play through: clips still being made, muting music and sounds.
    Mixer& mixer() { return *mixer_; }
    AdService& ads() { return *ads_; }
    void set_ads(std::shared_ptr<AdService> ads);
    AdNetworkClient& ad_network() { return *ad_network_; }
    void set_ad_network(std::shared_ptr<AdNetworkClient> client);
    Device& device() { return *device_; }
    void set_device(std::unique_ptr<Device> device);
    Settings& settings() { return *settings_; }
    PlayerOptions& options() { return options_; }

    template <class T>
    T& system();
    void add_system(std::unique_ptr<System> system) { systems_.push_back(std::move(system)); }

    // ---- Used by components and sequences (not by game code)
    SequenceHandle start_sequence(Component* owner, Sequence seq, std::string name);
    void stop_sequence(uint64_t id);
    void stop_sequences(Component* owner, std::string_view name);
    void stop_all_sequences(Component* owner);
    void call_after(Component* owner, float seconds, std::function<void()> fn);
    void cancel_calls(Component* owner);
    void suspend_sequence(SequenceState* state, WaitKind kind, double seconds);
    size_t running_sequences() const;
    bool building() const { return building_ > 0; }
    bool tearing_down() const { return tearing_down_; }
    void register_component(Component* c);
    void deliver_create_enable(Component* c);
    void object_liveness_changed(SceneObject* root);

private:
    struct Waiter;
    // The core and its default services, without systems (engine.cpp); Engine() adds the systems.
    struct CoreOnly {};
    explicit Engine(CoreOnly);
    void tear_down(Scene& scene);
    void build_scene(int index);
    void run_waiters(std::vector<Waiter>& list, bool end_of_frame);
    void resume(SequenceState* state);
    void finish_destructions();
    void set_paused(bool paused);
    void destroy_now(SceneObject* object);
    SceneObject* clone_into(const SceneObject& src, SceneObject* parent, std::vector<Component*>& made);
    template <class Fn>
    void each_live(Fn&& fn);

    Time time_;
    std::vector<SceneEntry> scene_list_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* build_target_ = nullptr;
    int pending_load_ = -1;
    int background_load_ = -1;
    int background_frames_ = 0;
    int building_ = 0;
    bool tearing_down_ = false;
    bool in_physics_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool cancel_pointer_ = false;  // a held pointer was taken by the pause; told in the next game frame
    double accumulator_ = 0;
    double next_flush_attempt_ = 0;
    uint64_t next_creation_ = 1;
    uint64_t next_sequence_ = 1;

    std::vector<Component*> components_;  // creation order, across scenes

    // The registry the finds answer from: the live components of each dynamic type in creation
    // order, and per type asked for, which of those lists hold it (decided once per list, from
    // any component in it), so a find touches only what it returns.
    struct TypeList {
        std::vector<Component*> items;
    };
    struct Match {
        std::vector<uint32_t> yes;        // lists whose type is the one asked for
        std::vector<uint32_t> undecided;  // lists not yet looked at (empty so far)
        uint32_t seen = 0;                // lists known to this match
    };
    std::unordered_map<const std::type_info*, uint32_t> type_index_;
    std::vector<TypeList> type_lists_;
    mutable std::unordered_map<const std::type_info*, Match> matches_;
    template <class T>
    const std::vector<uint32_t>& lists_holding() const;
    void registry_add(Component* c);
    template <class Pred>
    void registry_drop(Pred&& dropped);
    std::vector<SceneObject*> doomed_objects_;
    std::vector<Component*> doomed_components_;

    std::map<uint64_t, std::unique_ptr<SequenceState>> sequences_;
    std::vector<Waiter> waiters_;
    std::vector<Waiter> end_of_frame_;

    std::unique_ptr<ProgressStore> store_;
    Input input_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Mixer> mixer_;
    std::shared_ptr<AdService> ads_;
    std::shared_ptr<AdNetworkClient> ad_network_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Settings> settings_;
    PlayerOptions options_;
    std::vector<std::unique_ptr<System>> systems_;
    std::function<void(const RenderList&)> render_;
    std::unique_ptr<RenderList> render_list_;
    Engine* previous_ = nullptr;
};

// Shorthands for game code.
inline Engine& engine() { return Engine::current(); }
inline Time& time() { return Engine::current().time(); }
inline ProgressStore& store() { return Engine::current().store(); }
inline Input& input() { return Engine::current().input(); }

template <class T>
const std::vector<uint32_t>& Engine::lists_holding() const {
    Match& m = matches_[&typeid(T)];
    for (; m.seen < type_lists_.size(); ++m.seen) m.undecided.push_back(m.seen);
    // A list's type is decided from any one of its components; an empty one waits for its first.
    std::erase_if(m.undecided, [&](uint32_t i) {
        const auto& items = type_lists_[i].items;
        if (items.empty()) return false;
        if (dynamic_cast<T*>(items.front())) m.yes.push_back(i);
        return true;
    });
    return m.yes;
}

template <class T>
T* as_found(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
}

template <class T>
T* Engine::find_first(bool include_inactive) const {
    T* first = nullptr;
    uint64_t first_index = 0;
    for (uint32_t i : lists_holding<T>())
        for (Component* c : type_lists_[i].items) {
            if (first && c->creation_index() > first_index) break;  // each list runs in creation order
            if (c->destroy_requested() || (!include_inactive && !c->object().active_in_hierarchy())) continue;
            first = as_found<T>(c);
            first_index = c->creation_index();
            break;
        }
    return first;
}

template <class T>
std::vector<T*> Engine::find_all(bool include_inactive) const {
    std::vector<T*> out;
    const std::vector<uint32_t>& lists = lists_holding<T>();
    auto wanted = [&](Component* c) {
        return !c->destroy_requested() && (include_inactive || c->object().active_in_hierarchy());
    };
    if (lists.size() == 1) {
        for (Component* c : type_lists_[lists[0]].items)
            if (wanted(c)) out.push_back(as_found<T>(c));
        return out;
    }
    // Several types (a base asked for): merged into creation order, as one scan would meet them.
    std::vector<Component*> all;
    for (uint32_t i : lists)
        for (Component* c : type_lists_[i].items)
            if (wanted(c)) all.push_back(c);
    std::sort(all.begin(), all.end(),
              [](Component* a, Component* b) { return a->creation_index() < b->creation_index(); });
    out.reserve(all.size());
    for (Component* c : all) out.push_back(as_found<T>(c));
    return out;
}

template <class T>
T& Engine::system() {
    for (auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto made = std::make_unique<T>();
    T& ref = *made;
    systems_.push_back(std::move(made));
    return ref;
}

}  // namespace plat
