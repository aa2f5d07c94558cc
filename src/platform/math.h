// Maths types for the engine and the game (glm, header-only).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace plat {
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline quat euler_degrees(float x, float y, float z) {
    return quat(glm::radians(vec3(x, y, z)));
}
}  // namespace plat
