// The whole game in a test or benchmark, set up by the executable's own install_game.
#pragma once

#include "platform/engine.h"
#include "platform/log.h"
#include "scenes/game_setup.h"

namespace game_fixture {

// A fresh game on its first scene, progress in memory, the log captured, time at its own pace.
inline void start_game(plat::Engine& engine) {
    plat::log().clear();
    plat::log().set_echo(nullptr);
    engine.set_time_scale(1);
    scenes::install_game(engine);
}

}  // namespace game_fixture
