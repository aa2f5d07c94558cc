// Positions of the pet game's overlay widgets in the pointer's pixel space (origin bottom-left),
// so the drag code can compare them with the pointer and with projected world points.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace pet {

// A widget's pivot in screen pixels (z = 0); a plain object's world position otherwise.
plat::vec3 screen_position(const plat::SceneObject& object);
// Moves a widget so its pivot lands on `pixels` (z ignored); a plain object is moved in the world.
void set_screen_position(plat::SceneObject& object, const plat::vec3& pixels);
// The main camera's projection of a world point, or the point itself without a camera.
plat::vec3 world_to_screen(const plat::vec3& world);

// The strict square test shared by the food, mouth, soap and water grabs.
inline bool in_window(const plat::vec3& d, float minX, float maxX, float minY, float maxY) {
    return minX < d.x && d.x < maxX && minY < d.y && d.y < maxY;
}

}  // namespace pet
