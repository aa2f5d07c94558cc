/*
 * Builds the frame's mesh list: RenderSystem::collect walks the renderers and appends what item()
 * copies out of each one's current fields, world matrix, pose and outline.
 */
#include "platform/anim/mesh_renderer.h"

#include "platform/anim/animator.h"
#include "platform/anim/outline.h"

namespace plat {

void MeshRenderer::on_create() {
    engine().system<RenderSystem>();
}

MeshItem MeshRenderer::item() const {
    MeshItem m;
    m.kind = kind;
    m.model = object().world_matrix();
    m.material = material;
    m.blob_shadow = blob_shadow;
    m.shadow_y = shadow_y;
    m.shadow_radius = shadow_radius;
    // A figure's parts are children of the object that carries its animator.
    if (const Animator* source = pose_source.get()) m.pose = pose_of(*source);
    else for (const SceneObject* o = &object(); o; o = o->parent())
        if (const Animator* a = o->get_component<Animator>()) {
            // The walk starts at the object itself and ends at the first animator, so a nearer one
            // hides those above it.
            m.pose = pose_of(*a);
            break;
        }
    if (const Outline* outline = get_component<Outline>(); outline && outline->live()) {
        m.outline = true;
        m.outline_color = outline->color;
    }
    return m;
}

void RenderSystem::collect(RenderList& out) {
    for (MeshRenderer* r : engine().find_all<MeshRenderer>())
        if (r->live() && r->visible) out.meshes.push_back(r->item());
}

}  // namespace plat
