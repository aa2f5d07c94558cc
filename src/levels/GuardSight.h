// A guard's facing, shown as a faint fan on the floor under him that turns with him, as long as his
// chase reach; it turns red and stronger while he runs after the player (his animator's "Run").
#pragma once

#include "levels/Enemy.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/math.h"
#include "platform/object.h"

class GuardSight : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<plat::Animator> guard;      // the guard's
    plat::Ref<plat::MeshRenderer> cone;   // a fan mesh, child of the guard, on the floor
    float range = Enemy::chaseDistance;
    plat::vec4 calmColour{1, 0.95f, 0.75f, 0.16f};
    plat::vec4 chaseColour{1, 0.2f, 0.15f, 0.3f};

    // ---- Run time (read by tests)
    bool chasing = false;

    void on_start() override;
    void on_frame() override;
};
