/*
 * Makes the boxes, trigger volumes and bottle models a level is put together from. Both forms of
 * solid() end in the one taking a Material, which places the object, has block() add the collider
 * and navigation box, then adds the visible cube. The navigation definition belongs to the caller
 * and gains one box per call of block().
 */
#include "scenes/level_kit.h"

#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace scenes {

vec4 butel_colour(char link) {
    static constexpr vec4 palette[] = {{0.2f, 0.5f, 1.0f, 1},   {0.95f, 0.25f, 0.2f, 1},
                                       {0.3f, 0.85f, 0.35f, 1}, {0.95f, 0.8f, 0.2f, 1},
                                       {0.75f, 0.35f, 0.9f, 1}, {0.2f, 0.85f, 0.85f, 1}};
    // Case is ignored, so butel 'b' and target 'B' share a colour. Colours repeat after six
    // letters: 'g' is 6, and 6 % 6 gives the colour of 'a'.
    int i = (link >= 'a' && link <= 'z') ? link - 'a' : (link >= 'A' && link <= 'Z') ? link - 'A' : 0;
    return palette[i % 6];
}

SceneObject* solid(SceneObject* parent, const std::string& name, vec3 centre_on_floor, vec3 size, vec4 colour,
                   NavGridDef& nav) {
    Material look;
    look.color = colour;
    return solid(parent, name, centre_on_floor, size, look, nav);
}

SceneObject* solid(SceneObject* parent, const std::string& name, vec3 centre_on_floor, vec3 size,
                   const Material& look, NavGridDef& nav) {
    SceneObject* o = engine().create_object(name, parent);
    o->transform.local_position = centre_on_floor + vec3(0, size.y * 0.5f, 0);
    // The position must be set before this call, because block() copies it into the navigation
    // box.
    block(o, size, nav);
    mesh(o, "Mesh", MeshKind::cube, {0, 0, 0}, size, look.color)->get_component<MeshRenderer>()->material = look;
    return o;
}

void block(SceneObject* o, vec3 size, NavGridDef& nav) {
    o->add_component<BoxCollider>()->size = size;
    nav.boxes.push_back({o->transform.local_position, size * 0.5f, 0.0f});
}

BoxCollider* volume(SceneObject* o, const std::string& tag, vec3 size) {
    o->tag = tag;
    auto* box = o->add_component<BoxCollider>();
    box->is_trigger = true;
    box->size = size;
    // Half the height up, so a volume 2.0 tall spans 0 to 2 above the object's origin.
    box->center = {0, size.y * 0.5f, 0};
    return box;
}

SceneObject* bottle_mesh(SceneObject* parent, const std::string& name, vec3 local, vec4 colour) {
    SceneObject* o = mesh(parent, name, MeshKind::bottle, local, {0.5f, 0.8f, 0.5f}, colour);
    o->get_component<MeshRenderer>()->material.glossy = 0.6f;
    return o;
}

std::function<void()> show(SceneObject* o, bool shown) {
    return [o = Ref<SceneObject>(o), shown] {
        if (o) o->set_active(shown);
    };
}

}  // namespace scenes
