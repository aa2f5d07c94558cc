// The level's lamps: a point light at each lamp's bulb.
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/scene_lighting.h"
#include "platform/engine.h"
#include "scenes/level_context.h"
#include "scenes/level_furniture.h"
#include "scenes/level_kit.h"
#include "scenes/level_themes.h"

using namespace plat;

namespace scenes {

namespace {

constexpr float kLightHeight = 1.6f;

void part(SceneObject* lamp, const char* name, MeshKind kind, vec3 local, vec3 scale, vec4 colour, bool glows) {
    SceneObject* o = mesh(lamp, name, kind, local, scale, colour);
    if (glows) o->get_component<MeshRenderer>()->material.emissive = 1.0f;
}

// A box `length` long from `from` along `dir` (an axis), `thick` across.
void bar(SceneObject* lamp, const char* name, vec3 from, vec3 dir, float length, float thick, vec4 colour) {
    const vec3 along = glm::abs(dir);
    part(lamp, name, MeshKind::cube, from + dir * (length * 0.5f), along * length + (vec3(1.0f) - along) * thick,
         colour, false);
}

// Builds the lamp's parts around its cell's floor centre; returns where its light shines from.
// `dir` points from a wall lamp's cell to the floor it lights. The light sits below the wall tops
// (lower than the bulb): from above the tops are a large share of the screen, and a lamp should
// pool on the floor rather than glare on them.
vec3 lamp_parts(SceneObject* lamp, const LampLook& look, vec3 dir) {
    const vec3 face = dir * (kLevelCellSize * 0.5f);  // the wall's side over that floor
    const float top = kWallHeight;
    switch (look.mount) {
    case LampMount::hanging:  // high enough to clear every wall and figure, under the camera
        part(lamp, "Cord", MeshKind::cylinder, {0, 4.3f, 0}, {0.05f, 1.6f, 0.05f}, look.body, false);
        part(lamp, "Shade", MeshKind::cone, {0, 3.35f, 0}, {0.8f, 0.4f, 0.8f}, look.body, false);
        part(lamp, "Bulb", MeshKind::sphere, {0, 3.12f, 0}, vec3(0.34f), look.glow, true);
        return {0, kLightHeight, 0};
    case LampMount::ceiling:
        part(lamp, "Frame", MeshKind::cube, {0, 3.34f, 0}, {1.7f, 0.06f, 0.6f}, look.body, false);
        part(lamp, "Panel", MeshKind::cube, {0, 3.3f, 0}, {1.5f, 0.06f, 0.44f}, look.glow, true);
        return {0, kLightHeight, 0};
    case LampMount::spot:  // on the wall's top at its face, lighting the wall and the floor before it
        part(lamp, "Mount", MeshKind::cube, face * 0.8f + vec3(0, top + 0.06f, 0), vec3(0.22f, 0.12f, 0.22f), look.body, false);
        part(lamp, "Head", MeshKind::cylinder, face * 0.9f + vec3(0, top + 0.25f, 0), vec3(0.26f, 0.3f, 0.26f), look.body, false);
        part(lamp, "Lens", MeshKind::sphere, face * 1.05f + vec3(0, top + 0.2f, 0), vec3(0.2f), look.glow, true);
        return face + dir * 0.7f + vec3(0, kLightHeight, 0);
    case LampMount::lantern:
        part(lamp, "Post", MeshKind::cylinder, face * 0.6f + vec3(0, top + 0.2f, 0), {0.12f, 0.4f, 0.12f}, look.body, false);
        part(lamp, "Glass", MeshKind::cube, face * 0.6f + vec3(0, top + 0.62f, 0), vec3(0.42f, 0.46f, 0.42f), look.glow, true);
        part(lamp, "Cap", MeshKind::cube, face * 0.6f + vec3(0, top + 0.88f, 0), {0.5f, 0.06f, 0.5f}, look.body, false);
        return face + dir * 0.8f + vec3(0, kLightHeight, 0);
    case LampMount::street: {  // a pole on the wall, its head out over the floor
        const vec3 foot = face * 0.7f + vec3(0, top, 0);
        bar(lamp, "Pole", foot, {0, 1, 0}, 2.2f, 0.14f, look.body);
        bar(lamp, "Arm", foot + vec3(0, 2.15f, 0), dir, 1.3f, 0.1f, look.body);
        const vec3 head = foot + dir * 1.3f + vec3(0, 2.1f, 0);
        part(lamp, "Head", MeshKind::sphere, head, {0.56f, 0.22f, 0.56f}, look.glow, true);
        return vec3(head.x, kLightHeight, head.z);
    }
    case LampMount::none: break;
    }
    return {0, 0, 0};
}

void shine(SceneObject* lamp, vec3 local, const LampLook& look) {
    SceneObject* light = engine().create_object("Light", lamp);
    light->transform.local_position = local;
    auto* l = light->add_component<PointLight>();
    l->color = look.light;
    l->intensity = look.intensity;
    l->range = look.range;
}

}  // namespace

// The map's lamp props light in the theme's colour; a map without any gets the theme's own lamps.
void build_level_lamps(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    const LampLook& look = level_look(map.theme).lamp;
    const std::vector<PropItem> props = map.lamps();
    const std::vector<LampSpot> spots = props.empty() ? lamp_spots(map, look.mount) : std::vector<LampSpot>{};
    if (props.empty() && spots.empty()) return;
    SceneObject* lamps = engine().create_object("Lamps");
    int n = 0;
    for (const PropItem& p : props)
        shine(engine().create_object("Lamp" + std::to_string(++n), lamps), lamp_light(map, p), look);
    for (const LampSpot& spot : spots) {
        const vec3 at = map.world(spot.cell);
        const vec3 to_floor = map.world(spot.toward) - at;
        const vec3 dir = glm::length(to_floor) > 0.0f ? glm::normalize(to_floor) : vec3(0.0f);
        SceneObject* lamp = engine().create_object("Lamp" + std::to_string(++n), lamps);
        lamp->transform.local_position = at;
        shine(lamp, lamp_parts(lamp, look, dir), look);
    }
}

}  // namespace scenes
