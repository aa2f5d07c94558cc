#include "run/ChaseMark.h"

#include "platform/camera/camera.h"
#include "platform/engine.h"

void ChaseMark::on_start() {
    if (!guard || !mark) plat::log_error("[ChaseMark] " + object().path() + ": needs the guard's animator and a mark");
    if (mark) mark->object().set_active(false);
    if (guard)
        guard->on_turned_on("Run").add([self = plat::Ref<ChaseMark>(this)] {
            if (self) self->left_ = self->showSeconds;
        });
}

void ChaseMark::on_frame() {
    if (!guard || !mark) return;
    left_ = guard->get_bool("Run") ? left_ - plat::time().delta : 0;
    bool shown = left_ > 0;
    if (shown) {
        plat::Camera* cam = plat::main_camera();
        plat::Canvas* canvas = mark->canvas();
        const plat::vec3 p = cam ? cam->world_to_screen_point(guard->object().position() + plat::vec3(0, height, 0))
                                 : plat::vec3(0, 0, -1);
        shown = p.z > 0 && canvas;  // not for a guard behind the camera
        // Over his head while he is on the screen; the framing's edge marker points to one off it.
        const plat::vec2 screen = plat::engine().input().screen_size();
        shown = shown && p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y;
        if (shown) mark->place_at_screen_point({p.x, p.y});
    }
    if (mark->object().active_self() != shown) mark->object().set_active(shown);
}
