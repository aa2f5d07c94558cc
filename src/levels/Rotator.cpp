#include "levels/Rotator.h"

#include "platform/engine.h"

// Turns about the local z, then x, then y axis.
void Rotator::on_frame() {
    plat::vec3 a = glm::radians(rotationSpeed * plat::time().delta);
    plat::quat q = glm::angleAxis(a.y, plat::vec3(0, 1, 0)) * glm::angleAxis(a.x, plat::vec3(1, 0, 0)) *
                   glm::angleAxis(a.z, plat::vec3(0, 0, 1));
    object().transform.local_rotation = glm::normalize(object().transform.local_rotation * q);
}
