// The navigation agent component and the system that holds the level's walkable grid.
// Agents move after on_frame (step 7, before cameras follow), so what the game set this frame
// (destination, stopped) applies in the same frame.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/nav/agent_state.h"
#include "platform/nav/grid.h"
#include "platform/object.h"

namespace plat {

class NavAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angular_speed = 360.0f;
    float stopping_distance = 0.0f;
    float radius = 0.3f;
    bool is_stopped = false;
    bool update_rotation = true;

    void set_destination(const vec3& destination);
    bool has_path() const { return state_.has_path(); }
    float remaining_distance() const { return state_.remaining_distance(); }
    vec3 velocity() const { return state_.velocity; }
    const NavAgentState& state() const { return state_; }

    void on_enable() override;

private:
    friend class NavSystem;
    NavAgentState state_;
};

class NavSystem : public System {
public:
    void build(const NavGridDef& def) { grid_.build(def); }
    const NavGrid& grid() const { return grid_; }
    void late() override;
    void on_scene_unloaded() override { grid_ = NavGrid(); }

private:
    NavGrid grid_;
};

inline NavSystem& navigation() { return engine().system<NavSystem>(); }

}  // namespace plat
