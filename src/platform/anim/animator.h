// The animator: a store of named parameters (bools, triggers, floats, integers), layer weights and
// an avatar, plus a phase clock. It plays no clips; the renderer turns the parameters into a
// procedural Pose (pose_of). The AnimationSystem advances the clocks in the late pass (step 7).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/render.h"

namespace plat {

class Animator : public Component {
public:
    // Which body look the renderer draws (a roster index); replaceable at any time.
    int avatar = 0;

    void on_create() override;

    // ---- Parameters. Unknown names read as false / 0.
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;

    // A trigger stays set until something consumes it.
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool get_trigger(std::string_view name) const;
    // Whether it was set; clears it.
    bool consume_trigger(std::string_view name);
    // A trigger plays its one-shot pose for this long after each set, consumed or not: nothing in
    // the game consumes the pet's "Eat", yet each meal should show.
    static constexpr float kTriggerPoseSeconds = 1.0f;
    // Seconds of game time left of the trigger's pose (0 when none).
    float trigger_pose_left(std::string_view name) const;

    // ---- State entries: scene data's callbacks for a bool turning on (false to true), as an
    // animation event at the start of the state it selects would call them; fired by set_bool.
    CustomEvents& on_turned_on(std::string_view name);

    // ---- Layers: layer 0 weighs 1, the others 0 until set. Weights are kept in 0..1.
    void set_layer_weight(int layer, float weight);
    float get_layer_weight(int layer) const;

    // ---- The pose clock, seconds of game time while live.
    double phase() const { return phase_; }
    void advance(float dt);

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, CustomEvents, std::less<>> turned_on_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> integers_;
    std::set<std::string, std::less<>> triggers_;
    std::map<std::string, float, std::less<>> trigger_poses_;
    std::vector<float> layer_weights_{1.0f};
    double phase_ = 0;
};

// The game's parameter names as the renderer's pose: "Run" (bool or float), "ToHide", layer 1
// weight as aim, "OpenMouth", "Eat", "Sleep", "Listening", "Talking".
Pose pose_of(const Animator& animator);

class AnimationSystem : public System {
public:
    void late() override;
};

}  // namespace plat
