// The level's guards. Enemy chases the player within 30 units unless the player is hidden; Enemy2,
// the pursuer, chases wherever the player is for as long as CanFollow is set. Both only steer: the
// navigation agent on their object moves them, and their animator runs while "Run" is true.
#pragma once

#include "levels/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/object.h"

class Enemy : public plat::Component {
public:
    static constexpr float chaseDistance = 30.0f;

    plat::Ref<plat::NavAgent> navMeshAgent;  // the object's own, looked up at set-up
    float distanceToFollow = 0;              // not read: the chase distance is fixed
    plat::Ref<plat::Animator> anim;          // the object's own, looked up at set-up
    plat::Ref<PlayerController> player;      // the level's, looked up at set-up

    void on_start() override;
    void on_frame() override;

private:
    bool logged_missing_ = false;
};

// CanFollow (from Pursuer) is set and cleared from outside: Can_Follow, the pursuer-aware hide and
// the level-8 intro.
class Enemy2 : public Pursuer {
public:
    plat::Ref<plat::NavAgent> navMeshAgent;
    float distanceToFollow = 0;
    plat::Ref<plat::Animator> anim;
    plat::Ref<PlayerController> player;

    void on_start() override;
    void on_frame() override;
    // Starts the chase at once, in this frame.
    void Can_Follow();

private:
    bool logged_missing_ = false;
};
