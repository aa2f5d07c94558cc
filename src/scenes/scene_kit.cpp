/*
 * Makes two building blocks of a scene: a coloured mesh placed in 3D and a stretched widget that
 * holds other widgets.
 */
#include "scenes/scene_kit.h"

#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace scenes {

SceneObject* mesh(SceneObject* parent, const std::string& name, MeshKind kind, vec3 local, vec3 scale,
                  vec4 colour, float emissive) {
    SceneObject* o = engine().create_object(name, parent);
    o->transform.local_position = local;
    o->transform.local_scale = scale;
    auto* m = o->add_component<MeshRenderer>();
    m->kind = kind;
    m->material.color = colour;
    m->material.emissive = emissive;
    return o;
}

SceneObject* group(SceneObject* parent, const std::string& name) {
    SceneObject* o = engine().create_object(name, parent);
    // Children anchor against the parent's full area, so kTopLeft inside a group is the parent's
    // own top left corner.
    o->add_component<RectWidget>()->stretch();
    return o;
}

}  // namespace scenes
