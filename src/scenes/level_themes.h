// Each theme's look: the materials of the floor, walls and crates, and the scene's light and sky.
#pragma once

#include <array>

#include "platform/render.h"
#include "scenes/level_map.h"

namespace scenes {

struct LevelLook {
    plat::Material floor;
    plat::Material wall;
    plat::Material crate;
    plat::SceneLight light;
    std::array<plat::Material, std::size(kPropSpecs)> props;  // by PropKind
};

const LevelLook& level_look(Theme theme);

}  // namespace scenes
