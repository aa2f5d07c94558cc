// One navigation agent's state, stepped once a frame by its owner (the NavAgent component copies its
// transform in and out). It plans on a NavGrid only when its destination enters another cell, then
// follows the smoothed path on the floor plane, speeding up to `speed` and braking to halt
// `stopping_distance` short of the destination. Deterministic: same inputs, same motion.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/math.h"
#include "platform/nav/grid.h"
#include "platform/nav/path.h"

namespace plat {

struct NavAgentState {
    // ---- Settings ----
    float speed = 3.5f;              // top speed, m/s
    float acceleration = 8.0f;       // m/s²; 0 or less changes speed at once
    float speed_up = 0.0f;           // m/s² while gaining speed, braking keeps `acceleration`; 0 or less: `acceleration`
    float angular_speed = 120.0f;    // degrees/s the heading turns by; 0 or less faces the motion at once
    float stopping_distance = 0.0f;  // halts this far, along the path, short of the destination
    float radius = 0.3f;             // the grid must be inflated by at least this much (logged once if not)

    // ---- Commands ----
    vec3 destination{0.0f};
    bool has_destination = false;
    bool is_stopped = false;  // brakes to a halt where it is, keeping its path

    // ---- Motion: the owner may move the agent; a move that leaves the path triggers a re-plan ----
    vec3 position{0.0f};
    vec3 velocity{0.0f};
    float yaw_degrees = 0.0f;  // heading about +Y; 0 faces +Z, as euler_degrees(0, yaw, 0)

    // One frame of `dt` seconds: re-plan if needed, then move. `finder` lends its scratch buffers.
    void update(const NavGrid& grid, float dt, PathFinder& finder);
    void update(const NavGrid& grid, float dt) { update(grid, dt, PathFinder::shared()); }

    // Forgets the path; the next update plans again if there is a destination.
    void reset_path();

    // ---- Results ----
    const std::vector<vec3>& path() const { return path_; }  // waypoints from where it planned to the goal
    size_t next_waypoint() const { return next_; }           // index into path() it is walking to
    bool has_path() const { return has_path_; }
    bool path_pending() const { return false; }  // planning is synchronous
    // Along the path; 0 without a destination, infinity when the destination is unreachable.
    float remaining_distance() const { return remaining_; }
    int replans() const { return replans_; }  // plans made so far

private:
    void plan(const NavGrid& grid, PathFinder& finder, Cell destination_cell);
    void retarget_end(const NavGrid& grid, Cell destination_cell);
    float path_remaining(vec2 from) const;
    void follow(const NavGrid& grid, float dt);
    void brake(const NavGrid& grid, float dt);
    void turn(float dt);

    std::vector<vec3> path_;
    size_t next_ = 0;
    bool has_path_ = false;
    float remaining_ = 0.0f;
    int replans_ = 0;

    bool planned_ = false;  // a plan (found or not) exists for planned_cell_ on planned_version_
    Cell planned_cell_;
    uint32_t planned_version_ = 0;
    Cell failed_from_;  // where the agent stood when its last plan failed
    bool goal_snapped_ = false;
    bool invalid_ = false;      // the path can no longer be walked from where the agent is
    float path_speed_ = 0.0f;   // current speed along the path
    vec3 last_position_{0.0f};  // where the last update left it
    bool moved_once_ = false;
    bool radius_warned_ = false;
    bool destination_warned_ = false;  // logged once until it is finite again
};

}  // namespace plat
