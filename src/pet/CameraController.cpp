/*
 * Glides this object towards the fridge or back to the kitchen marker's position, as two flags set
 * from outside direct; moveToFridge wins if both are set.
 */
#include "pet/CameraController.h"

#include "pet/HouseRooms.h"

using plat::vec3;

namespace {
vec3 move_towards(vec3 from, vec3 to, float max_step) {
    vec3 d = to - from;
    float len = glm::length(d);
    // Returning the target itself prevents overshoot: from 0.25 away the steps are 0.1, 0.1, then
    // the rest.
    if (len <= max_step || len == 0) return to;
    return from + d / len * max_step;
}
}  // namespace

void CameraController::on_start() {
    if (kitchenCamera) cameraDefaultPosition = kitchenCamera->position();
}

void CameraController::on_physics_step() {
    if (!playerManager || playerManager->currentRoom != "kitchen") return;
    plat::SceneObject& self = object();
    if (moveToFridge) {
        if (fridge) self.set_position(move_towards(self.position(), fridge->position() + offset, step));
    } else if (moveBack) {
        self.set_position(move_towards(self.position(), cameraDefaultPosition, step));
    }
}
