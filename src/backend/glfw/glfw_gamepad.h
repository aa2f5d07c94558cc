// The first connected gamepad that GLFW knows a mapping for (its built-in SDL-style database), as
// the engine's PadState. Call after glfwInit, once a frame.
#pragma once

#include "platform/input/pad_state.h"

struct GLFWgamepadstate;

namespace plat {

PadState read_glfw_gamepad();
// One pad's state as GLFW reports it, in the engine's terms (the part of the read above that
// needs no pad).
PadState pad_state_from(const GLFWgamepadstate& s);

}  // namespace plat
