#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/audio/recording_audio.h"
#include "platform/device/device.h"
#include "platform/render.h"
#include "platform/settings.h"

namespace plat {

struct SequenceState {
    uint64_t id = 0;
    std::string name;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> owner_token;
    Sequence::Handle handle;
    bool running = false;
    bool stopped = false;
};

struct Engine::Waiter {
    uint64_t sequence = 0;  // 0: a delayed call
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> owner_token;
    std::function<void()> call;
    WaitKind kind = WaitKind::none;
    double until = 0;
    uint64_t begun_frame = 0;
};

namespace {
Engine* g_current = nullptr;
}

namespace detail {
void suspend_on(SequenceState* state, WaitKind kind, double seconds) {
    Engine::current().suspend_sequence(state, kind, seconds);
}
}  // namespace detail

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

Engine::Engine(CoreOnly)
    : active_(std::make_unique<Scene>()),
      persistent_(std::make_unique<Scene>()),
      store_(std::make_unique<MemoryStore>()),
      audio_(std::make_unique<RecordingAudio>()),
      mixer_(std::make_unique<Mixer>()),
      device_(std::make_unique<RecordingDevice>()),
      settings_(std::make_unique<Settings>()),
      render_list_(std::make_unique<RenderList>()) {
    persistent_->name = "DontDestroyOnLoad";
    mixer_->set_backend(audio_.get());
    auto scripted = std::make_shared<ScriptedAds>();
    ads_ = scripted;
    ad_network_ = scripted;
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    tear_down(*active_);
    tear_down(*persistent_);
    systems_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no engine");
    return *g_current;
}
bool Engine::has_current() { return g_current != nullptr; }

void Engine::set_audio(std::unique_ptr<AudioBackend> audio) {
    mixer_->set_backend(audio.get());
    audio_ = std::move(audio);
}
void Engine::set_ads(std::shared_ptr<AdService> ads) { ads_ = std::move(ads); }
void Engine::set_ad_network(std::shared_ptr<AdNetworkClient> client) { ad_network_ = std::move(client); }
void Engine::set_device(std::unique_ptr<Device> device) { device_ = std::move(device); }
void Engine::set_time_scale(float scale) {
    time_.scale = !(scale > 0) ? 0 : std::min(scale, std::numeric_limits<float>::max());
}

// ---- Scenes

int Engine::scene_index(std::string_view name) const {
    for (size_t i = 0; i < scene_list_.size(); ++i)
        if (scene_list_[i].name == name) return int(i);
    return -1;
}

void Engine::load_scene(std::string_view name) {
    int index = scene_index(name);
    if (index < 0) {
        log_error("[scenes] load: no scene named '" + std::string(name) + "'");
        return;
    }
    load_scene(index);
}

void Engine::load_scene(int build_index) {
    if (build_index < 0 || build_index >= int(scene_list_.size())) {
        log_error("[scenes] load: no scene at build index " + std::to_string(build_index));
        return;
    }
    pending_load_ = build_index;
    background_load_ = -1;
}

void Engine::load_scene_in_background(std::string_view name) {
    int index = scene_index(name);
    if (index < 0) {
        log_error("[scenes] background load: no scene named '" + std::string(name) + "'");
        return;
    }
    if (pending_load_ >= 0) return;  // a plain load already wins
    background_load_ = index;
    background_frames_ = background_load_frames;
}

void Engine::load_scene_now(int build_index) {
    assert(build_index >= 0 && build_index < int(scene_list_.size()));
    build_scene(build_index);
}

void Engine::open_empty_scene(std::string name, int build_index) {
    tear_down(*active_);
    active_ = std::make_unique<Scene>();
    active_->name = std::move(name);
    active_->build_index = build_index;
}

void Engine::build(const std::function<void()>& fn) {
    size_t first = components_.size();
    ++building_;
    fn();
    --building_;
    size_t n = components_.size();
    for (size_t i = first; i < n; ++i)
        if (components_[i]) deliver_create_enable(components_[i]);
}

void Engine::build_scene(int index) {
    pending_load_ = -1;
    background_load_ = -1;
    tear_down(*active_);
    active_ = std::make_unique<Scene>();
    active_->name = scene_list_[size_t(index)].name;
    active_->build_index = index;
    build_target_ = active_.get();
    build([&] {
        if (scene_list_[size_t(index)].build) scene_list_[size_t(index)].build();
    });
    build_target_ = nullptr;
}

// Old scene down before the new one's first on_create: on_disable on all, then on_destroy on all.
void Engine::tear_down(Scene& scene) {
    if (scene.objects_.empty()) return;
    tearing_down_ = true;
    std::vector<Component*> mine;
    for (auto* c : components_)
        if (c && c->object_->scene_ == &scene) mine.push_back(c);
    for (auto* c : mine)
        if (c->enable_sent_) {
            c->enable_sent_ = false;
            c->on_disable();
        }
    for (auto* c : mine)
        if (c->created_) c->on_destroy();
    for (auto* c : mine) {
        stop_all_sequences(c);
        cancel_calls(c);
    }
    for (auto*& c : components_)
        if (c && c->object_->scene_ == &scene) c = nullptr;
    std::erase(components_, nullptr);
    registry_drop([&](Component* c) { return c->object_->scene_ == &scene; });
    std::erase_if(doomed_objects_, [&](SceneObject* o) { return o->scene_ == &scene; });
    std::erase_if(doomed_components_, [&](Component* c) { return c->object_->scene_ == &scene; });
    scene.objects_.clear();
    tearing_down_ = false;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->on_scene_unloaded();
}

void Engine::keep_across_loads(SceneObject* object) {
    SceneObject* root = object->root();
    Scene* from = root->scene_;
    if (from == persistent_.get()) return;
    std::vector<SceneObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->children_) subtree.push_back(c);
    for (auto* o : subtree) {
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [&](auto& p) { return p.get() == o; });
        if (it == from->objects_.end()) continue;
        persistent_->objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        o->scene_ = persistent_.get();
    }
}

// ---- Objects

SceneObject* Engine::create_object(std::string name, SceneObject* parent) {
    Scene* scene = parent ? parent->scene_ : (build_target_ ? build_target_ : active_.get());
    auto made = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = made.get();
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(made));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    return raw;
}

SceneObject* Engine::clone_into(const SceneObject& src, SceneObject* parent, std::vector<Component*>& made) {
    SceneObject* copy = create_object(src.name, parent);
    copy->tag = src.tag;
    copy->layer = src.layer;
    copy->active_self_ = src.active_self_;
    copy->transform = src.transform;
    for (auto& c : src.components_) {
        if (c->destroy_requested_ || !c->clone_fn_) continue;
        auto cloned = c->clone_fn_(*c);
        if (!cloned) continue;
        made.push_back(copy->attach(std::move(cloned), c->clone_fn_));
    }
    for (auto* child : src.children_)
        if (!child->destroy_requested_) clone_into(*child, copy, made);
    return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    std::vector<Component*> made;
    SceneObject* copy = nullptr;
    build([&] { copy = clone_into(original, parent, made); });
    return copy;
}

void Engine::destroy(SceneObject* object) {
    if (!object || object->destroy_requested_) return;
    std::vector<SceneObject*> subtree{object};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->children_) subtree.push_back(c);
    for (auto* o : subtree) {
        o->destroy_requested_ = true;
        for (auto& c : o->components_) c->destroy_requested_ = true;
    }
    doomed_objects_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroy_requested_) return;
    component->destroy_requested_ = true;
    doomed_components_.push_back(component);
}

SceneObject* Engine::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const Scene* scene : {active_.get(), persistent_.get()})
        for (auto& o : scene->objects_)
            if (!o->parent_ && o->name == head && !o->destroy_requested_) {
                if (rest.empty()) return o.get();
                if (auto* found = o->find(rest)) return found;
            }
    return nullptr;
}

void Engine::finish_destructions() {
    while (!doomed_objects_.empty() || !doomed_components_.empty()) {
        auto components = std::move(doomed_components_);
        auto objects = std::move(doomed_objects_);
        doomed_components_.clear();
        doomed_objects_.clear();
        std::vector<Component*> dying;
        for (auto* c : components)
            if (!c->object_->destroy_requested_) dying.push_back(c);
        std::vector<SceneObject*> dying_objects;
        for (auto* root : objects) {
            std::vector<SceneObject*> subtree{root};
            for (size_t i = 0; i < subtree.size(); ++i)
                for (auto* ch : subtree[i]->children_) subtree.push_back(ch);
            for (auto* o : subtree)
                for (auto& c : o->components_) dying.push_back(c.get());
            dying_objects.push_back(root);
        }
        for (auto* c : dying)
            if (c->enable_sent_) {
                c->enable_sent_ = false;
                c->on_disable();
            }
        for (auto* c : dying) {
            if (c->created_) c->on_destroy();
            stop_all_sequences(c);
            cancel_calls(c);
        }
        std::sort(dying.begin(), dying.end());
        auto is_dying = [&](Component* c) { return std::binary_search(dying.begin(), dying.end(), c); };
        for (auto*& slot : components_)
            if (slot && is_dying(slot)) slot = nullptr;
        std::erase(components_, nullptr);
        registry_drop(is_dying);
        for (auto* c : components) {
            if (c->object_->destroy_requested_) continue;
            auto& list = c->object_->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }
        for (auto* root : dying_objects) destroy_now(root);
    }
}

void Engine::destroy_now(SceneObject* root) {
    if (root->parent_) std::erase(root->parent_->children_, root);
    std::vector<SceneObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* ch : subtree[i]->children_) subtree.push_back(ch);
    Scene* scene = root->scene_;
    std::erase_if(scene->objects_, [&](auto& p) {
        return std::find(subtree.begin(), subtree.end(), p.get()) != subtree.end();
    });
}

// ---- Component calls

void Engine::registry_add(Component* c) {
    const std::type_info* type = &typeid(*c);
    auto [it, fresh] = type_index_.try_emplace(type, uint32_t(type_lists_.size()));
    if (fresh) type_lists_.emplace_back();
    type_lists_[it->second].items.push_back(c);
}

template <class Pred>
void Engine::registry_drop(Pred&& dropped) {
    for (TypeList& list : type_lists_) std::erase_if(list.items, dropped);
}

void Engine::register_component(Component* c) {
    c->creation_index_ = next_creation_++;
    components_.push_back(c);
    registry_add(c);
    if (!building()) deliver_create_enable(c);
}

void Engine::deliver_create_enable(Component* c) {
    if (c->destroy_requested_ || !c->object_->active_in_hierarchy()) return;
    if (!c->created_) {
        c->created_ = true;
        c->on_create();
    }
    if (c->live() && !c->enable_sent_) {
        c->enable_sent_ = true;
        c->on_enable();
    }
}

void Engine::object_liveness_changed(SceneObject* root) {
    if (building() || tearing_down_) return;
    std::vector<SceneObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* ch : subtree[i]->children_) subtree.push_back(ch);
    std::vector<Component*> affected;
    for (auto* o : subtree)
        for (auto& c : o->components_) affected.push_back(c.get());
    std::vector<std::shared_ptr<LifeToken>> tokens;
    for (auto* c : affected) tokens.push_back(c->life_token());
    for (size_t i = 0; i < affected.size(); ++i) {
        if (!tokens[i]->alive) continue;
        Component* c = affected[i];
        if (c->destroy_requested_) continue;
        bool active = c->object_->active_in_hierarchy();
        if (active) deliver_create_enable(c);
        if (!c->live() && c->enable_sent_) {
            c->enable_sent_ = false;
            c->on_disable();
        }
        // Sequences end when their object goes inactive, not when the component is disabled.
        if (!active) stop_all_sequences(c);
    }
}

template <class Fn>
void Engine::each_live(Fn&& fn) {
    size_t n = components_.size();  // what is added during the pass waits for the next one
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->live()) fn(c);
    }
}

// ---- Sequences and delayed calls

SequenceHandle Engine::start_sequence(Component* owner, Sequence seq, std::string name) {
    if (tearing_down_ || !owner || owner->destroy_requested_ || !seq.handle) return {};
    auto state = std::make_unique<SequenceState>();
    state->id = next_sequence_++;
    state->name = std::move(name);
    state->owner = owner;
    state->owner_token = owner->life_token();
    state->handle = seq.release();
    state->handle.promise().state = state.get();
    SequenceState* raw = state.get();
    sequences_[raw->id] = std::move(state);
    uint64_t id = raw->id;
    resume(raw);  // runs up to its first wait, also inside a pass
    return SequenceHandle(id);
}

void Engine::resume(SequenceState* state) {
    uint64_t id = state->id;
    state->running = true;
    state->handle.resume();
    auto it = sequences_.find(id);
    if (it == sequences_.end()) return;
    state->running = false;
    if (state->handle.done() || state->stopped) {
        state->handle.destroy();
        sequences_.erase(it);
    }
}

void Engine::suspend_sequence(SequenceState* state, WaitKind kind, double seconds) {
    Waiter w;
    w.sequence = state->id;
    w.owner = state->owner;
    w.owner_token = state->owner_token;
    w.kind = kind;
    w.until = time_.clock + seconds;
    w.begun_frame = time_.frame;
    (kind == WaitKind::end_of_frame ? end_of_frame_ : waiters_).push_back(std::move(w));
}

void Engine::stop_sequence(uint64_t id) {
    auto it = sequences_.find(id);
    if (it == sequences_.end()) return;
    if (it->second->running) {
        it->second->stopped = true;  // destroyed once it suspends
        return;
    }
    it->second->handle.destroy();
    sequences_.erase(it);
}

void Engine::stop_sequences(Component* owner, std::string_view name) {
    std::vector<uint64_t> ids;
    for (auto& [id, s] : sequences_)
        if (s->owner == owner && s->name == name) ids.push_back(id);
    for (auto id : ids) stop_sequence(id);
}

void Engine::stop_all_sequences(Component* owner) {
    std::vector<uint64_t> ids;
    for (auto& [id, s] : sequences_)
        if (s->owner == owner) ids.push_back(id);
    for (auto id : ids) stop_sequence(id);
}

size_t Engine::running_sequences() const { return sequences_.size(); }

void Engine::call_after(Component* owner, float seconds, std::function<void()> fn) {
    if (tearing_down_ || !owner || owner->destroy_requested_) return;
    Waiter w;
    w.owner = owner;
    w.owner_token = owner->life_token();
    w.call = std::move(fn);
    w.kind = WaitKind::seconds;
    w.until = time_.clock + seconds;
    w.begun_frame = time_.frame;
    waiters_.push_back(std::move(w));
}

void Engine::cancel_calls(Component* owner) {
    std::erase_if(waiters_, [&](const Waiter& w) { return w.sequence == 0 && w.owner == owner; });
}

// Works on a snapshot: what waits again or starts during the pass is not resumed in it.
void Engine::run_waiters(std::vector<Waiter>& list, bool end_of_frame) {
    std::vector<Waiter> snapshot = std::move(list);
    list.clear();
    std::vector<Waiter> keep;
    for (auto& w : snapshot) {
        if (!w.owner_token->alive || w.owner->destroy_requested_) continue;
        SequenceState* state = nullptr;
        if (w.sequence) {
            auto it = sequences_.find(w.sequence);
            if (it == sequences_.end() || it->second->stopped) continue;
            state = it->second.get();
        }
        bool ready = end_of_frame ||
                     (time_.frame > w.begun_frame && (w.kind == WaitKind::next_frame || time_.clock >= w.until));
        if (!ready) {
            keep.push_back(std::move(w));
            continue;
        }
        if (state) resume(state);
        else if (w.call) w.call();
    }
    keep.insert(keep.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list = std::move(keep);
}

// ---- The frame
//
// One frame, in this order:
//  1. input is read and the frame's time fixed (delta = real time × scale; the clock advances);
//     ads and sound step on real time, and the callback of a card closed last frame runs;
//  2. on_start for every live component that has not started;
//  3. physics: scaled time is consumed in fixed 0.02 s steps, at most max_physics_steps a frame
//     (the rest is dropped); before each step the scale is checked
//     and at 0 the rest is dropped and the accumulator emptied; each step calls on_physics_step,
//     then moves bodies and reports triggers;
//  4. the user-interface event pass (pointer down/up, clicks and their listeners);
//  5. on_frame for every live, started component;
//  6. delayed calls and sequences whose waits are over;
//  7. late work: camera follow and blends, animation;
//  8. rendering (not in headless);
//  9. sequences waiting for the end of the frame;
// 10. destructions, then a pending scene load; a changed store is written out.
// Every pass goes in creation order over a snapshot of the components.
//
// Paused: while an ad card is up at step 1, or the window / page has lost focus, the frame runs as a
// phone runs an app under a full-screen ad: input, the ads' real-time step, the interface pass (the
// card's buttons), rendering, destructions and the store write — and nothing else: no game time
// (delta 0, the clock stands; the scale is left alone), no on_start, physics, on_frame, delayed call,
// sequence or late work, and a scene load waits. When a pause begins every held pointer and key is
// let go without a click (each widget holding one gets a canceled pointer-up, a held key reads up
// until it is lifted) and the sounds pause; they resume with the first frame that is not paused,
// where pointer().canceled tells polling code that its finger was taken.
void Engine::frame(double real_dt) {
    if (!(real_dt > 0)) real_dt = 0;
    real_dt = std::min(real_dt, max_frame_time);
    // 1.
    input_.begin_frame();
    ++time_.frame;
    time_.unscaled_delta = float(real_dt);
    time_.real_clock += real_dt;
    ads_->update(float(real_dt));
    if (dynamic_cast<void*>(ad_network_.get()) != dynamic_cast<void*>(ads_.get()))
        ad_network_->update(float(real_dt));
    set_paused(ads_->card_showing() || !focused_);
    audio_->update(float(real_dt));
    mixer_->update();
    time_.delta = paused_ ? 0.0f : float(std::min(real_dt * time_.scale, double(std::numeric_limits<float>::max())));
    time_.clock += time_.delta;
    const float frame_delta = time_.delta;

    if (!paused_) {
        if (cancel_pointer_) input_.cancel_pointer_this_frame();
        cancel_pointer_ = false;

        // 2.
        size_t n = components_.size();
        for (size_t i = 0; i < n && i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c && !c->started_ && c->live()) {
                c->started_ = true;
                c->on_start();
            }
        }

        // 3.
        // A bounded number of steps: beyond it float time could no longer drain the accumulator at all.
        accumulator_ = std::min(accumulator_ + frame_delta, double(max_physics_steps) * Time::fixed_step);
        while (accumulator_ + 1e-9 >= Time::fixed_step) {
            if (time_.scale == 0) {
                accumulator_ = 0;
                break;
            }
            in_physics_ = true;
            time_.delta = Time::fixed_step;
            each_live([](Component* c) { c->on_physics_step(); });
            for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physics_step(Time::fixed_step);
            time_.delta = frame_delta;
            in_physics_ = false;
            accumulator_ -= Time::fixed_step;
        }
        if (accumulator_ < 0) accumulator_ = 0;
    }

    // 4.
    if (ads_->card_showing() || paused_) input_.block_pointer_this_frame();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->ui_pass();

    if (!paused_) {
        // 5.
        each_live([](Component* c) { c->on_frame(); });

        // 6.
        run_waiters(waiters_, false);

        // 7.
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->late();
    }

    // 8.
    if (render_) {
        render_list_->clear();
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->collect(*render_list_);
        render_(*render_list_);
    }

    // 9.
    if (!paused_) run_waiters(end_of_frame_, true);

    // 10.
    finish_destructions();
    if (!paused_) {
        if (pending_load_ >= 0) {
            build_scene(pending_load_);
        } else if (background_load_ >= 0 && --background_frames_ <= 0) {
            build_scene(background_load_);
        }
    }
    // A failed write is retried, but not every frame: a full disk would flood the log.
    store_->set_clock(time_.real_clock);
    if (store_->dirty() && time_.real_clock >= next_flush_attempt_ && !store_->flush())
        next_flush_attempt_ = time_.real_clock + 1.0;
}

void Engine::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    audio_->set_paused(paused);
    if (!paused) return;
    cancel_pointer_ = cancel_pointer_ || input_.pointer().down;
    input_.release_held();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->release_input();
}

void Engine::set_focused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // The app may never come back (a phone kills it in the background): keep the progress now.
    if (!focused && store_->dirty() && !store_->flush()) next_flush_attempt_ = time_.real_clock + 1.0;
}

}  // namespace plat
