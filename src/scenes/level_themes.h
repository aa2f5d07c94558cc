// Each theme's look: the materials of the floor, walls and crates, and the scene's light and sky.
#pragma once

#include <array>

#include "platform/render.h"
#include "scenes/level_map.h"

namespace scenes {

// How the theme's lamps light: the props' lamps shine with it.
struct LampLook {
    plat::vec3 light{1.0f, 0.8f, 0.55f};
    float intensity = 1.0f;
    float range = 5.0f;  // world units
};

struct LevelLook {
    plat::Material floor;
    plat::Material wall;
    plat::Material crate;
    plat::SceneLight light;
    std::array<plat::Material, std::size(kPropDefs)> props;  // by PropKind
    LampLook lamp;
};

const LevelLook& level_look(Theme theme);

}  // namespace scenes
