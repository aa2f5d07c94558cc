/*
 * Moves a 0 to 1 openness towards the animator's flag each frame and rebuilds the door's pose from
 * the home pose taken at start, so no error builds up.
 */
#include "pet/FridgeDoor.h"

#include <algorithm>

#include "platform/engine.h"

void FridgeDoor::on_start() {
    animator = get_component<plat::Animator>();
    homePosition = object().transform.local_position;
    homeRotation = object().transform.local_rotation;
}

void FridgeDoor::on_frame() {
    const float target = animator && animator->get_bool("Open") ? 1.0f : 0.0f;
    if (open_ == target) return;
    const float step = swingSeconds > 0 ? plat::time().delta / swingSeconds : 1.0f;
    open_ = target > open_ ? std::min(target, open_ + step) : std::max(target, open_ - step);
    Place();
}

void FridgeDoor::Place() {
    // Eased at both ends, as a door on its hinge.
    const float eased = open_ * open_ * (3 - 2 * open_);
    const plat::quat swing = glm::angleAxis(glm::radians(openDegrees * eased), plat::vec3(0, 1, 0));
    // Adding the hinge offset and subtracting its rotated copy keeps the hinge point still while
    // the door turns about it.
    const plat::vec3 hinge = homeRotation * plat::vec3(hingeX, 0, 0);
    object().transform.local_rotation = swing * homeRotation;
    object().transform.local_position = homePosition + hinge - swing * hinge;
}
