// Each theme's look: the materials of the floor, walls and crates, and the scene's light and sky.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render.h"
#include "scenes/level_map.h"

namespace scenes {

// How a theme's lamps hang and light: over open floor (from the unseen ceiling) or on the walls.
enum class LampMount : uint8_t {
    none,
    hanging,   // a shade on a cord
    ceiling,   // a flat light panel
    spot,      // a spotlight on the wall's top, aimed at the wall and the floor before it
    lantern,   // a lantern on a short post on the wall's top
    street,    // a pole on the wall with its head out over the floor
};

struct LampLook {
    LampMount mount = LampMount::none;
    plat::vec3 light{1.0f, 0.8f, 0.55f};
    float intensity = 1.0f;
    float range = 5.0f;                   // world units
    plat::vec4 glow{1.0f, 0.9f, 0.7f, 1};  // the bulb, drawn unlit
    plat::vec4 body{0.2f, 0.2f, 0.22f, 1}; // shade, housing or pole
};

struct LevelLook {
    plat::Material floor;
    plat::Material wall;
    plat::Material crate;
    plat::SceneLight light;
    std::array<plat::Material, std::size(kPropSpecs)> props;  // by PropKind
    LampLook lamp;  // the theme's own lamps, in a map without lamp props
};

const LevelLook& level_look(Theme theme);

// Where a map's lamps go, the same every time: for a wall mount, wall cells beside open floor
// (`toward` is the floor's side), for the others open floor cells, the most open first; kept
// apart so each lights a stretch of its own, at most plat::max_point_lights of them.
struct LampSpot {
    Cell cell;
    Cell toward;  // the floor cell a wall lamp faces (its own cell for the others)
};
std::vector<LampSpot> lamp_spots(const LevelMap& map, LampMount mount);

}  // namespace scenes
