// The first connected gamepad from the browser's Gamepad API, as the engine's PadState; read once
// a frame (browsers give gamepads only to pages that poll them).
#pragma once

#include "platform/input/pad_state.h"

namespace plat {

PadState read_web_gamepad();

}  // namespace plat
