/*
 * Each frame turns this object to face the origin of the camera ray under the finger or, with no
 * finger down, the position of mycamera.
 */
#include "levels/EyesManager.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/engine.h"

namespace {
void look_at(plat::SceneObject& o, plat::vec3 target) {
    plat::vec3 d = target - o.position();
    float len = glm::length(d);
    // A target at the object's own position gives no direction to normalise, so the rotation stays
    // as it was; the negated test also catches NaN.
    if (!(len > 1e-6f) || !std::isfinite(len)) return;
    d /= len;
    // Straight up or down has no yaw to keep; face it with another up.
    plat::vec3 up = std::fabs(d.y) > 0.999f ? plat::vec3(0, 0, 1) : plat::vec3(0, 1, 0);
    o.set_rotation(glm::quatLookAtLH(d, up));
}
}  // namespace

void EyesManager::on_frame() {
    const plat::PointerState& p = plat::input().pointer();
    if (p.down) {
        if (plat::Camera* cam = plat::main_camera()) look_at(object(), cam->screen_point_to_ray(p.position).origin);
    } else if (mycamera) {
        look_at(object(), mycamera->position());
    }
}
