/*
 * Copies each live agent's settings and object position into its state, steps that state over the
 * grid, then writes the result back.
 */
#include "platform/nav/nav_agent.h"

namespace plat {

void NavAgent::set_destination(const vec3& destination) {
    state_.destination = destination;
    state_.has_destination = true;
}

void NavAgent::on_enable() {
    state_.position = object().position();
    // Enabling starts from rest, but a destination set earlier is kept.
    state_.velocity = vec3(0);
}

void NavSystem::late() {
    float dt = time().delta;
    // Width is 0 before a build, after a failed one and after a scene unload.
    if (grid_.width() == 0) return;
    for (auto* agent : engine().find_all<NavAgent>()) {
        if (!agent->live()) continue;
        NavAgentState& s = agent->state_;
        s.speed = agent->speed;
        s.acceleration = agent->acceleration;
        s.angular_speed = agent->angular_speed;
        s.stopping_distance = agent->stopping_distance;
        s.radius = agent->radius;
        s.is_stopped = agent->is_stopped;
        s.position = agent->object().position();  // the owner may have moved it
        // With a zero delta, the position just read is written back unchanged.
        if (dt > 0) s.update(grid_, dt);
        SceneObject& o = agent->object();
        o.set_position(s.position);
        if (agent->update_rotation) o.set_rotation(euler_degrees(0, s.yaw_degrees, 0));
    }
}

}  // namespace plat
