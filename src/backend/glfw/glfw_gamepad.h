// The first connected gamepad that GLFW knows a mapping for (its built-in SDL-style database), as
// the engine's PadState. Call after glfwInit, once a frame.
#pragma once

#include "platform/input/pad_state.h"

namespace plat {

PadState read_glfw_gamepad();

}  // namespace plat
