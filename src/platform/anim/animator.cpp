/*
 * Stores named parameters and layer weights that game code writes and pose_of turns into a Pose
 * for drawing. Nothing here plays a clip: AnimationSystem::late moves each live animator's clocks
 * once per pass. A trigger is kept twice, as a flag until consumed and as a pose time that runs
 * out by itself, so consuming the flag does not cut the pose short.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace plat {

void Animator::on_create() {
    engine().system<AnimationSystem>();
}

namespace {
template <class Map, class T>
T read(const Map& map, std::string_view name, T fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void Animator::set_bool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    const bool was = it != bools_.end() && it->second;
    if (it != bools_.end()) it->second = value;
    else bools_.emplace(std::string(name), value);
    // Fires only on the change from false to true, with a name never set counting as false. The
    // value is already stored, so a callback that calls get_bool sees true.
    if (value && !was)
        if (auto entry = turned_on_.find(name); entry != turned_on_.end()) entry->second.fire();
}

CustomEvents& Animator::on_turned_on(std::string_view name) {
    auto it = turned_on_.find(name);
    // An empty list is made on first request. std::map does not move its entries, so the returned
    // reference stays valid as more names are added.
    if (it == turned_on_.end()) it = turned_on_.emplace(std::string(name), CustomEvents()).first;
    return it->second;
}
bool Animator::get_bool(std::string_view name) const {
    return read(bools_, name, false);
}

void Animator::set_float(std::string_view name, float value) {
    // NaN would pass straight through the clamp in pose_of, so it is stopped here and stored as 0.
    if (!std::isfinite(value)) {
        log_error("[anim] Animator::set_float: " + std::string(name) + " is not a number");
        value = 0;
    }
    floats_.insert_or_assign(std::string(name), value);
}
float Animator::get_float(std::string_view name) const {
    return read(floats_, name, 0.0f);
}

void Animator::set_integer(std::string_view name, int value) {
    integers_.insert_or_assign(std::string(name), value);
}
int Animator::get_integer(std::string_view name) const {
    return read(integers_, name, 0);
}

void Animator::set_trigger(std::string_view name) {
    triggers_.emplace(name);
    // Setting the trigger again restarts its pose: 0.3 seconds left goes back to the full 1.
    trigger_poses_.insert_or_assign(std::string(name), kTriggerPoseSeconds);
}
float Animator::trigger_pose_left(std::string_view name) const {
    return read(trigger_poses_, name, 0.0f);
}

void Animator::advance(float dt) {
    phase_ += dt;
    for (auto it = trigger_poses_.begin(); it != trigger_poses_.end();) {
        it->second -= dt;
        // erase returns the next entry, so the loop must not also step past it.
        it = it->second <= 0 ? trigger_poses_.erase(it) : std::next(it);
    }
}
void Animator::reset_trigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}
bool Animator::get_trigger(std::string_view name) const {
    return triggers_.find(name) != triggers_.end();
}
bool Animator::consume_trigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) return false;
    triggers_.erase(it);
    return true;
}

// A layer index comes from code, but a bad one is not worth a crash: keep the layers as they were.
constexpr int kMaxLayers = 16;

void Animator::set_layer_weight(int layer, float weight) {
    if (layer < 0 || layer >= kMaxLayers) {
        log_error("[anim] Animator::set_layer_weight: no layer " + std::to_string(layer));
        return;
    }
    if (!std::isfinite(weight)) weight = 0;
    // Skipped layers are filled with 0: setting layer 3 first turns {1} into {1, 0, 0, weight}.
    if (size_t(layer) >= layer_weights_.size()) layer_weights_.resize(size_t(layer) + 1, 0.0f);
    layer_weights_[size_t(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::get_layer_weight(int layer) const {
    if (layer < 0 || size_t(layer) >= layer_weights_.size()) return 0.0f;
    return layer_weights_[size_t(layer)];
}

Pose pose_of(const Animator& a) {
    // Either kind of parameter may drive a level: a bool reads as 0 or 1.
    auto level = [&a](std::string_view name) {
        // A true bool wins; otherwise the float of that name counts, so 1.7 reads as 1.
        return a.get_bool(name) ? 1.0f : std::clamp(a.get_float(name), 0.0f, 1.0f);
    };
    Pose p;
    p.run = level("Run");
    p.crouch = level("ToHide");
    p.aim = a.get_layer_weight(1);
    p.mouth_open = level("OpenMouth");
    p.eating = a.get_bool("Eat") || a.trigger_pose_left("Eat") > 0;
    p.sleeping = a.get_bool("Sleep");
    p.listening = a.get_bool("Listening");
    p.talking = a.get_bool("Talking");
    p.phase = float(a.phase());
    p.variant = a.avatar;
    return p;
}

void AnimationSystem::late() {
    float dt = engine().time().delta;
    for (Animator* a : engine().find_all<Animator>())
        if (a->live()) a->advance(dt);
}

}  // namespace plat
