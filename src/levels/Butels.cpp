#include "levels/Butels.h"

#include "levels/PlayerController.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/log.h"

void Butels::SetUp() {
    Interactable::SetUp();
    if (auto* mesh = get_component<plat::MeshRenderer>()) material = mesh->material;
    else plat::log_error("[Butels] " + object().name + ": no mesh renderer");
}

void Butels::OnInteracting() {
    if (!player) return;
    if (player->holdingButel()) {
        plat::log_info("You already holding a butel !");
        return;
    }
    player->Butel(this);
    object().set_active(false);
}
