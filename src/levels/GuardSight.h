// What a guard shows on the floor. His reach, a ring at the chase distance round him, which goes
// all round and through walls just as the chase rule does: it fades in as the player comes near its
// edge (and shows whole while his watch has not started, as in the tour) and turns red while he
// runs after the player (his animator's "Run"). Under him a short
// fan shows only the way he faces; it is not his sight.
#pragma once

#include "levels/Enemy.h"
#include "levels/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/math.h"
#include "platform/object.h"

class GuardSight : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<plat::Animator> guard;     // the guard's
    plat::Ref<plat::MeshRenderer> cone;  // a fan mesh, child of the guard, on the floor
    plat::Ref<plat::MeshRenderer> ring;  // a ring mesh, child of the guard, on the floor (none: no reach)
    float range = Enemy::chaseDistance;
    float facingLength = 2.5f;  // the fan's, world units
    // The ring shows while the player is nearer its edge than this, fully from half of it.
    float ringShowsWithin = 12.0f;
    plat::vec4 calmColour{1, 0.95f, 0.75f, 0.16f};
    plat::vec4 chaseColour{1, 0.2f, 0.15f, 0.3f};
    plat::vec4 ringCalmColour{1, 0.85f, 0.3f, 0.7f};
    plat::vec4 ringChaseColour{1, 0.2f, 0.15f, 0.8f};

    // ---- Run time (read by tests)
    bool chasing = false;

    void on_start() override;
    void on_frame() override;

private:
    plat::Ref<PlayerController> player_;  // the one guards chase; none in a level of the second controller
};
