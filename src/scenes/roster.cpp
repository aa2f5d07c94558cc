/*
 * Turns the roster table into scene objects that share one spot under a parent, so showing another
 * character is a matter of which one is active.
 */
#include "scenes/roster.h"

#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"

using namespace plat;

namespace scenes {

std::vector<SceneObject*> make_roster_models(SceneObject* parent, int shown) {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < kRoster.size(); ++i) {
        SceneObject* o = engine().create_object(kRoster[i].model, parent);
        o->transform.local_position = {0, 1, 0};  // the mesh's feet are at -1
        auto* mesh = o->add_component<MeshRenderer>();
        mesh->kind = MeshKind::character;
        mesh->blob_shadow = true;
        o->add_component<Animator>()->avatar = kRoster[i].look;
        // With five entries, shown = 2 leaves Figure_TopHat active, and an index outside 0 to 4
        // hides them all.
        o->set_active(int(i) == shown);
        out.push_back(o);
    }
    return out;
}

}  // namespace scenes
