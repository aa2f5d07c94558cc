// The game's scenes in build order; a scene's number in its name is its build index.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace scenes {

std::vector<plat::SceneEntry> scene_list();
// Installs the list into the current engine.
void install();

}  // namespace scenes
