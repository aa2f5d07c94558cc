/*
 * Lets the player pick up a butel and gives the pocket its look. Taking one hands this object to
 * the player and switches it off instead of destroying it, so its mesh renderer can still be read
 * while it is carried.
 */
#include "levels/Butels.h"

#include <string>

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
    // A second butel stays where it is, and OnTaken does not fire for it.
    if (player->holdingButel()) {
        plat::log_info("You already holding a butel !");
        return;
    }
    player->Butel(this);
    object().set_active(false);
    OnTaken.fire();
}

void ShowInPocket(plat::SceneObject* pocket, Butels* butel, const char* owner) {
    if (!pocket) {
        plat::log_error(std::string("[") + owner + "] Butel: butelPocket is not set");
        return;
    }
    if (!butel) {
        pocket->set_active(false);
        return;
    }
    auto* pocket_mesh = pocket->get_component<plat::MeshRenderer>();
    auto* butel_mesh = butel->get_component<plat::MeshRenderer>();
    if (pocket_mesh && butel_mesh) pocket_mesh->material = butel_mesh->material;
    else plat::log_error(std::string("[") + owner + "] Butel: the pocket or the butel has no mesh renderer");
    // Reached even when the material could not be copied; the pocket then shows with the one it
    // had.
    pocket->set_active(true);
}

std::string Butels::UseHint() const {
    return player && player->holdingButel() ? "You carry a bottle already" : "Pick up the bottle";
}
