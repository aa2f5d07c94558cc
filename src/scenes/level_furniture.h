// Where the map's props stand in the world: the box each one fills (a standing prop's is its
// collider and its block in the navigation grid), and where a lamp's bulb glows.
#pragma once

#include <vector>

#include "platform/math.h"
#include "scenes/level_map.h"

namespace scenes {

struct PropPose {
    plat::vec3 centre;       // of the box, world units
    plat::vec3 size;         // along the world's axes (a quarter-turned prop has x and z swapped)
    float yaw_degrees = 0;   // the mesh's turn about +y (its long side starts along x)
};

PropPose prop_pose(const LevelMap& map, const PropItem& prop);

// The boxes of the props that stand in the way, in the order of `map.props`.
std::vector<PropPose> prop_boxes(const LevelMap& map);

// Where a lamp's bulb is (for a lamp or a wall lamp; the cell's centre at head height otherwise).
plat::vec3 lamp_light(const LevelMap& map, const PropItem& lamp);

}  // namespace scenes
