#include "run/ChaseMark.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/engine.h"

void ChaseMark::on_start() {
    if (!guard || !mark) plat::log_error("[ChaseMark] " + object().path() + ": needs the guard's animator and a mark");
    if (mark) mark->object().set_active(false);
}

void ChaseMark::on_frame() {
    if (!guard || !mark) return;
    const bool running = guard->get_bool("Run");
    if (running && !running_) left_ = showSeconds;
    running_ = running;
    left_ = running ? left_ - plat::time().delta : 0;
    bool shown = left_ > 0;
    if (shown) {
        plat::Camera* cam = plat::main_camera();
        plat::Canvas* canvas = mark->canvas();
        const plat::vec3 p = cam ? cam->world_to_screen_point(guard->object().position() + plat::vec3(0, height, 0))
                                 : plat::vec3(0, 0, -1);
        shown = p.z > 0 && canvas;  // not for a guard behind the camera
        if (shown) {
            // A guard off the screen is marked at its edge, on his side.
            const plat::vec2 size = canvas->size_in_units(), half = mark->size_delta * 0.5f;
            const plat::vec2 at = plat::vec2(p.x, p.y) / canvas->scale_factor();
            mark->anchored_position = {std::clamp(at.x, half.x, size.x - half.x),
                                       std::clamp(at.y, 0.0f, size.y - 2 * half.y)};
        }
    }
    if (mark->object().active_self() != shown) mark->object().set_active(shown);
}
