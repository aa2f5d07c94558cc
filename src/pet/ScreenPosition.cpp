/*
 * Turns widget pivots and world points into the pointer's pixels, and moves a widget to a given
 * pixel, so callers can measure and drag in one space.
 */
#include "pet/ScreenPosition.h"

#include "platform/camera/camera.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace pet {

vec3 screen_position(const SceneObject& object) {
    auto* rect = object.get_component<RectWidget>();
    if (!rect) return object.position();
    Rect r = rect->screen_rect();
    vec2 p = r.min + r.size() * rect->pivot;
    return {p.x, p.y, 0};
}

void set_screen_position(SceneObject& object, const vec3& pixels) {
    auto* rect = object.get_component<RectWidget>();
    if (!rect) {
        object.set_position(pixels);
        return;
    }
    Canvas* canvas = rect->canvas();
    float scale = canvas ? canvas->scale_factor() : 1.0f;
    // The negated test also turns away a NaN scale before the division below.
    if (!(scale > 0)) return;
    vec3 now = screen_position(object);
    // The offset is in canvas units, so the pixel gap is divided by the scale: at scale 2, a 100
    // pixel move adds 50.
    rect->anchored_position += vec2(pixels.x - now.x, pixels.y - now.y) / scale;
}

vec3 world_to_screen(const vec3& world) {
    Camera* camera = main_camera();
    return camera ? camera->world_to_screen_point(world) : world;
}

}  // namespace pet
