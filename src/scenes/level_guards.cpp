// The guards on their rounds and the pursuer: trigger capsules walking the navigation grid.
#include <string>

#include "levels/Enemy.h"
#include "levels/GuardSight.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/colliders.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"

using namespace plat;

namespace scenes {

namespace {

SceneObject* guard(const std::string& name, vec3 at, bool pursuer) {
    SceneObject* o = engine().create_object(name);
    o->tag = "Enemy";
    o->transform.local_position = at;
    auto* body = o->add_component<CapsuleCollider>();
    body->is_trigger = true;
    body->moving = true;
    body->radius = 0.45f;
    body->height = 1.8f;
    body->center = {0, 0.9f, 0};
    auto* agent = o->add_component<NavAgent>();
    agent->speed = kGuardSpeed;
    agent->speed_up = kGuardSpeedUp;
    agent->radius = 0.4f;
    agent->stopping_distance = 0.2f;
    agent->separation = 1.0f;  // two figures side by side, never one
    o->add_component<Animator>()->avatar = pursuer ? plat::figure::pursuer : plat::figure::guard;
    SceneObject* figure = mesh(o, "Body", MeshKind::character, {0, 1, 0}, {1, 1, 1},
                               pursuer ? vec4{0.85f, 0.25f, 0.25f, 1} : vec4{0.25f, 0.3f, 0.45f, 1});
    figure->get_component<MeshRenderer>()->blob_shadow = true;
    // Where he faces, on the floor just above it.
    SceneObject* cone = mesh(o, "Sight", MeshKind::fan, {0, 0.03f, 0}, {1, 1, 1}, {1, 1, 1, 0});
    cone->get_component<MeshRenderer>()->material.blend = Blend::glow;
    auto* sight = o->add_component<GuardSight>();
    sight->guard = o->get_component<Animator>();
    sight->cone = cone->get_component<MeshRenderer>();
    // A guard's reach, seen through the walls it reaches through; the pursuer's is the whole level.
    if (!pursuer) {
        SceneObject* ring = mesh(o, "Reach", MeshKind::ring, {0, 0.04f, 0}, {1, 1, 1}, {1, 1, 1, 0});
        auto* r = ring->get_component<MeshRenderer>();
        r->material.blend = Blend::glow_over;
        r->visible = false;
        sight->ring = r;
    }
    return o;
}

}  // namespace

void build_level_guards(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    // With an intro the guards take up their watch when the tour ends, not while the camera is away.
    int gi = 0;
    for (Cell c : map.guards) {
        auto* e = guard("Guard" + std::to_string(++gi), map.world(c), false)->add_component<Enemy>();
        e->set_enabled(map.intro == IntroKind::none);
        ctx.watch.push_back(e);
    }
    if (map.pursuer) ctx.pursuer = guard("Pursuer", map.world(*map.pursuer), true)->add_component<Enemy2>();
}

}  // namespace scenes
