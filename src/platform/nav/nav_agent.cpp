/*
 * Steps the navigation agents over the grid once per late() call. Each live agent's settings and
 * object position are copied into its state, the state is updated, and the result is written back
 * to the object. Overlaps are resolved only after that loop, first between agents and then against
 * obstacles. Those pushes go through the grid, so one that starts in a walkable cell cannot end in
 * a blocked one.
 */
#include "platform/nav/nav_agent.h"

#include <algorithm>

namespace plat {

// Only records the goal; the path stays the old one until the next state update.
void NavAgent::set_destination(const vec3& destination) {
    state_.destination = destination;
    state_.has_destination = true;
}

// Starts from where the object stands now, with no leftover velocity; destination and path are
// kept.
void NavAgent::on_enable() {
    state_.position = object().position();
    state_.velocity = vec3(0);
}

void NavSystem::late() {
    float dt = time().delta;
    if (grid_.width() == 0) return;
    const std::vector<NavAgent*> agents = engine().find_all<NavAgent>();
    for (auto* agent : agents) {
        if (!agent->live()) continue;
        NavAgentState& s = agent->state_;
        s.speed = agent->speed;
        s.acceleration = agent->acceleration;
        s.speed_up = agent->speed_up;
        s.angular_speed = agent->angular_speed;
        s.stopping_distance = agent->stopping_distance;
        s.radius = agent->radius;
        s.is_stopped = agent->is_stopped;
        s.position = agent->object().position();  // the owner may have moved it
        // On a frame with zero dt, settings and position are still synced but nothing advances.
        if (dt > 0) s.update(grid_, dt);
        SceneObject& o = agent->object();
        o.set_position(s.position);
        if (agent->update_rotation) o.set_rotation(euler_degrees(0, s.yaw_degrees, 0));
    }
    if (dt > 0) keep_apart(agents);
}

void NavSystem::keep_apart(const std::vector<NavAgent*>& agents) {
    // Moves `a` by `by` in the floor plane, as far as the grid lets it.
    auto shift = [this](NavAgent* a, vec3 by) {
        const vec3 from = a->object().position();
        const vec3 to = grid_.constrain_move(from, from + vec3(by.x, 0, by.z));
        a->object().set_position(to);
        // Object and state must agree, and later pairs measure from the shifted position.
        a->state_.position = to;
    };
    // Which way to part two at one spot: a fixed one, so the result never depends on rounding.
    auto away = [](vec3 d) {
        d.y = 0;
        const float len = glm::length(d);
        return len > 1e-4f ? d / len : vec3(1, 0, 0);
    };
    for (size_t i = 0; i < agents.size(); ++i) {
        NavAgent* a = agents[i];
        // Zero separation opts out of agent pairs only; obstacles still push this agent.
        if (!a->live() || a->separation <= 0) continue;
        for (size_t j = i + 1; j < agents.size(); ++j) {
            NavAgent* b = agents[j];
            if (!b->live() || b->separation <= 0) continue;
            const vec3 d = a->object().position() - b->object().position();
            const float keep = std::max(a->separation, b->separation);
            const float gap = glm::length(vec2(d.x, d.z));
            if (gap >= keep) continue;
            const vec3 dir = away(d);
            // Each takes half the overlap: keep 1.0 and gap 0.4 move both by 0.3.
            shift(a, dir * ((keep - gap) * 0.5f));
            shift(b, -dir * ((keep - gap) * 0.5f));
        }
    }
    for (auto* obstacle : engine().find_all<NavObstacle>(true)) {
        if (!obstacle->live()) {
            // Forgets the old position, so coming back elsewhere does not count as one huge move.
            obstacle->seen_ = false;
            continue;
        }
        const vec3 c = obstacle->object().position();
        vec3 moved = obstacle->seen_ ? c - obstacle->last_ : vec3(0);
        moved.y = 0;
        obstacle->last_ = c;
        obstacle->seen_ = true;
        for (NavAgent* a : agents) {
            if (!a->live()) continue;
            const vec3 p = a->object().position(), d = p - c;
            const float keep = obstacle->radius + a->radius;
            if (glm::length(vec2(d.x, d.z)) >= keep) continue;
            if (glm::length(moved) > 1e-4f) {
                // Aside, on the side he stands (the left one when dead ahead), as far as the walls let.
                const vec3 way = glm::normalize(moved);
                vec3 flat_d(d.x, 0, d.z);
                vec3 aside = flat_d - way * glm::dot(flat_d, way);
                aside = glm::length(aside) > 1e-4f ? glm::normalize(aside) : vec3(-way.z, 0, way.x);
                const float along = glm::dot(flat_d, aside);
                // Solves |flat_d + t * aside| = keep for the outward root. With flat_d (0.3, 0,
                // 0.4), aside +X and keep 1, along is 0.3 and t about 0.617, ending at (0.917, 0,
                // 0.4), exactly 1 away.
                const float t = -along + std::sqrt(std::max(0.0f, along * along - (glm::dot(flat_d, flat_d) - keep * keep)));
                shift(a, aside * t);
                continue;
            }
            // Straight out; where a wall is that way, out along it to either side; else back.
            const vec3 out = away(d), side(-out.z, 0, out.x);
            vec3 best = p;
            float best_gap = -1;
            for (vec3 dir : {out, side, -side, -out}) {
                const vec3 to = grid_.constrain_move(p, vec3(c.x, p.y, c.z) + dir * keep);
                const float gap = glm::length(vec2(to.x - c.x, to.z - c.z));
                // The margin lets the earlier direction win near-ties.
                if (gap > best_gap + 1e-4f) best = to, best_gap = gap;
                if (gap >= keep - 1e-3f) break;
            }
            shift(a, best - p);
        }
    }
}

}  // namespace plat
