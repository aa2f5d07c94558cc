#include "levels/Enemy.h"

#include <string>

#include "platform/engine.h"

namespace {

// A guard needs both parts on its own object; said once per guard.
void check_parts(const plat::Component& guard, bool has_agent, bool has_anim, bool& logged) {
    if ((has_agent && has_anim) || logged) return;
    plat::log_error("[Enemy] " + guard.object().path() + ": needs a navigation agent and an animator on its object");
    logged = true;
}

void chase(plat::NavAgent* agent, plat::Animator* anim, const PlayerController& player) {
    if (agent) {
        agent->is_stopped = false;
        agent->set_destination(player.object().position());
    }
    if (anim) anim->set_bool("Run", true);
}

void stand(plat::NavAgent* agent, plat::Animator* anim) {
    if (agent) agent->is_stopped = true;
    if (anim) anim->set_bool("Run", false);
}

}  // namespace

void Enemy::on_start() {
    anim = get_component<plat::Animator>();
    player = plat::engine().find_first<PlayerController>();
    navMeshAgent = get_component<plat::NavAgent>();
}

// The destination is renewed every frame, so the guard follows a moving player. Without a player in
// the level it stands.
void Enemy::on_frame() {
    check_parts(*this, bool(navMeshAgent), bool(anim), logged_missing_);
    if (player && !player->isHiden &&
        glm::distance(object().position(), player->object().position()) < chaseDistance)
        chase(navMeshAgent.get(), anim.get(), *player);
    else
        stand(navMeshAgent.get(), anim.get());
}

void Enemy2::on_start() {
    anim = get_component<plat::Animator>();
    player = plat::engine().find_first<PlayerController>();
    navMeshAgent = get_component<plat::NavAgent>();
}

// Distance and hiding do not matter to the pursuer.
void Enemy2::on_frame() {
    check_parts(*this, bool(navMeshAgent), bool(anim), logged_missing_);
    if (CanFollow && player)
        chase(navMeshAgent.get(), anim.get(), *player);
    else
        stand(navMeshAgent.get(), anim.get());
}

void Enemy2::Can_Follow() {
    CanFollow = true;
    if (player)
        chase(navMeshAgent.get(), anim.get(), *player);
    else if (anim)
        anim->set_bool("Run", true);
}
