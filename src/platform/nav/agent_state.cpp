#include "platform/nav/agent_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/log.h"

namespace plat {

namespace {

inline vec2 xz(vec3 p) {
    return {p.x, p.z};
}

inline bool finite(vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Moves `v` towards `target` by at most `rate`; a rate of 0 or less jumps there.
inline float approach(float v, float target, float rate) {
    if (rate <= 0.0f) return target;
    return v < target ? std::min(target, v + rate) : std::max(target, v - rate);
}

}  // namespace

void NavAgentState::reset_path() {
    path_.clear();
    next_ = 0;
    has_path_ = false;
    planned_ = false;
    invalid_ = false;
    remaining_ = has_destination ? std::numeric_limits<float>::infinity() : 0.0f;
}

void NavAgentState::update(const NavGrid& grid, float dt, PathFinder& finder) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    if (!finite(position)) {
        log_error("[nav] NavAgentState::update: position is not finite");
        return;
    }
    if (!radius_warned_ && radius > grid.agent_radius() + 1e-4f) {
        radius_warned_ = true;
        log_error("[nav] NavAgentState::update: agent radius " + std::to_string(radius) +
                  " exceeds the grid's " + std::to_string(grid.agent_radius()) + "; it may clip obstacles");
    }
    bool wants = has_destination;
    if (wants && !finite(destination)) {
        if (!destination_warned_) log_error("[nav] NavAgentState::update: destination is not finite");
        destination_warned_ = true;
        wants = false;
    } else {
        destination_warned_ = false;
    }

    // Moved by someone else (a push, a warp): walk back onto the path if its next leg is clear from
    // here, else plan again.
    if (moved_once_ && has_path_ && glm::distance(xz(position), xz(last_position_)) > 1e-5f) {
        next_ = std::min(next_, path_.size() - 1);
        if (!grid.segment_clear(position, path_[next_])) invalid_ = true;
    }

    if (!wants) {
        if (planned_ || has_path_) reset_path();
        remaining_ = 0.0f;
    } else {
        const Cell cell = grid.cell_at(destination);
        bool stale = !planned_ || cell != planned_cell_ || grid.version() != planned_version_ || invalid_;
        // A failed plan is worth retrying only from somewhere else.
        if (!stale && !has_path_) stale = grid.cell_at(position) != failed_from_;
        if (stale)
            plan(grid, finder, cell);
        else if (has_path_ && !goal_snapped_)
            retarget_end(grid, cell);
    }

    if (has_path_)
        follow(grid, dt);
    else
        brake(grid, dt);
    turn(dt);
    last_position_ = position;
    moved_once_ = true;
}

void NavAgentState::plan(const NavGrid& grid, PathFinder& finder, Cell destination_cell) {
    ++replans_;
    has_path_ = finder.find_path(grid, position, destination, path_);
    goal_snapped_ = finder.goal_snapped();
    planned_ = true;
    planned_cell_ = destination_cell;
    planned_version_ = grid.version();
    invalid_ = false;
    next_ = has_path_ ? std::min<size_t>(1, path_.size() - 1) : 0;
    if (!has_path_) failed_from_ = grid.cell_at(position);
    remaining_ = has_path_ ? path_remaining(xz(position)) : std::numeric_limits<float>::infinity();
}

// The destination moved inside its cell: move the end of the path with it rather than re-plan.
void NavAgentState::retarget_end(const NavGrid& grid, Cell destination_cell) {
    const vec3 end{destination.x, grid.floor_y(destination_cell), destination.z};
    const size_t last = path_.size() - 1;
    if (path_[last] == end) return;
    const vec3 leg_start = next_ >= last ? position : path_[last - 1];
    // Inside one cell any segment is clear; otherwise the old end stays as a corner.
    if (grid.cell_at(leg_start) == destination_cell ||
        grid.segment_clear(leg_start, end, PathFinder::line_margin(grid)))
        path_[last] = end;
    else
        path_.push_back(end);
    next_ = std::min(next_, path_.size() - 1);
}

float NavAgentState::path_remaining(vec2 from) const {
    if (next_ >= path_.size()) return 0.0f;
    float d = glm::distance(from, xz(path_[next_]));
    for (size_t i = next_ + 1; i < path_.size(); ++i) d += glm::distance(xz(path_[i - 1]), xz(path_[i]));
    return d;
}

void NavAgentState::follow(const NavGrid& grid, float dt) {
    const float remaining = path_remaining(xz(position));
    const float to_stop = std::max(0.0f, remaining - std::max(0.0f, stopping_distance));
    const float top = std::max(0.0f, speed);
    const float target = is_stopped || to_stop <= 0.0f ? 0.0f : top;
    const float gain = target > path_speed_ && speed_up > 0.0f ? speed_up : acceleration;
    float v = approach(path_speed_, target, gain * dt);
    // Brake on the curve that halts exactly at the stopping distance (v² = 2·a·d).
    if (!is_stopped && acceleration > 0.0f) v = std::min(v, std::sqrt(2.0f * acceleration * to_stop));
    float step = v * dt;
    // Never past the stopping point; a stopped agent coasts along its path, never beyond its end.
    step = std::min(step, is_stopped ? remaining : to_stop);

    vec2 p = xz(position);
    vec2 dir = glm::length(xz(velocity)) > 0.0f ? glm::normalize(xz(velocity)) : vec2(0.0f);
    float moved = 0.0f;
    while (step > 0.0f && next_ < path_.size()) {
        const vec2 w = xz(path_[next_]);
        const float len = glm::distance(p, w);
        const vec2 q = len <= step ? w : p + (w - p) * (step / len);
        // The path is clear by construction; this catches a grid changed under it or an agent pushed
        // off it, and sends it to re-plan instead of through a wall.
        const vec3 from3{p.x, position.y, p.y}, to3{q.x, position.y, q.y};
        const vec3 got = grid.constrain_move(from3, to3);
        if (got != to3) {
            moved += glm::distance(p, xz(got));
            p = xz(got);
            invalid_ = true;
            break;
        }
        if (len > 0.0f) dir = (w - p) / len;
        moved += std::min(len, step);
        p = q;
        if (len <= step) {
            step -= len;
            ++next_;
        } else {
            step = 0.0f;
        }
    }
    path_speed_ = moved / dt;
    velocity = vec3(dir.x, 0.0f, dir.y) * path_speed_;
    const Cell at = grid.cell_at({p.x, 0.0f, p.y});
    position = {p.x, grid.in_bounds(at) ? grid.floor_y(at) : position.y, p.y};
    remaining_ = path_remaining(p);
}

// No path: slow down along the current heading, sliding along blocked cells rather than entering them.
void NavAgentState::brake(const NavGrid& grid, float dt) {
    const vec2 v = xz(velocity);
    const float s = glm::length(v);
    const float slower = approach(s, 0.0f, acceleration * dt);
    if (s <= 0.0f || slower <= 0.0f) {
        velocity = vec3(0.0f);
        path_speed_ = 0.0f;
        return;
    }
    const vec2 step = v / s * slower * dt;
    const vec3 to{position.x + step.x, position.y, position.z + step.y};
    const vec3 got = grid.constrain_move(position, to);
    velocity = vec3(got.x - position.x, 0.0f, got.z - position.z) / dt;
    path_speed_ = glm::length(xz(velocity));
    position = got;
}

void NavAgentState::turn(float dt) {
    const vec2 v = xz(velocity);
    if (glm::length(v) < 1e-4f) return;
    const float want = glm::degrees(std::atan2(v.x, v.y));
    if (angular_speed <= 0.0f) {
        yaw_degrees = want;
        return;
    }
    const float diff = std::remainder(want - yaw_degrees, 360.0f);
    const float most = angular_speed * dt;
    yaw_degrees = std::remainder(yaw_degrees + std::clamp(diff, -most, most), 360.0f);
}

}  // namespace plat
