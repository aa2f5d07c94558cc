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
    float speed_up = 0.0f;  // m/s² while gaining speed (0: acceleration); braking keeps acceleration
    float angular_speed = 360.0f;
    float stopping_distance = 0.0f;
    float radius = 0.3f;
    // Keeps at least this far, centre to centre, from every other agent that keeps a distance
    // (0: walks through others), so two never stand in one another.
    float separation = 0.0f;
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

// A disc no agent stands in while its object is active (a box a player hides in): an agent is
// moved out to its own radius beyond the edge, never into a wall. A moving disc moves an agent
// aside, across its way, and never pushes one ahead of it: where there is no room to the side
// (a doorway) it passes him by.
class NavObstacle : public Component {
public:
    float radius = 0.5f;

private:
    friend class NavSystem;
    vec3 last_{0};
    bool seen_ = false;
};

class NavSystem : public System {
public:
    void build(const NavGridDef& def) { grid_.build(def); }
    const NavGrid& grid() const { return grid_; }
    void late() override;
    void on_scene_unloaded() override { grid_ = NavGrid(); }

private:
    void keep_apart(const std::vector<NavAgent*>& agents);
    NavGrid grid_;
};

inline NavSystem& navigation() { return engine().system<NavSystem>(); }

}  // namespace plat
