/*
 * Takes the carried butel from the player and shows it on the stand. Hovering turns the slot's
 * shadow on and off; interacting swaps the shadow for the placed model, empties the player's hands
 * and reports the win. The static collectedButels indexes both lists, so the shadow and the model
 * of a slot must stand at the same position.
 */
#include "levels/ButelTargets.h"

#include "levels/Butels.h"
#include "levels/PlayerController.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/engine.h"
#include "run/canvasmanager.h"

plat::Signal<> ButelTargets::onButelsColectionFinished;
int ButelTargets::collectedButels = 0;

void ButelTargets::SetUp() {
    Interactable::SetUp();
    collectedButels = 0;
}

plat::SceneObject* ButelTargets::Slot(std::vector<plat::Ref<plat::SceneObject>>& list, const char* what) const {
    if (collectedButels >= 0 && size_t(collectedButels) < list.size() && list[size_t(collectedButels)])
        return list[size_t(collectedButels)].get();
    plat::log_error("[ButelTargets] " + object().name + ": no " + what + " for slot " +
                    std::to_string(collectedButels));
    return nullptr;
}

void ButelTargets::OnHoverEnter() {
    Interactable::OnHoverEnter();
    if (!player || !player->holdingButel()) return;
    if (auto* shadow = Slot(shadows, "shadow")) shadow->set_active(true);
}

void ButelTargets::OnHoverExit() {
    Interactable::OnHoverExit();
    // Done whether or not a butel is carried, since it may have been placed after the shadow came
    // on.
    if (auto* shadow = Slot(shadows, "shadow")) shadow->set_active(false);
}

void ButelTargets::OnInteracting() {
    if (!player || !player->holdingButel()) return;
    // A missing entry is logged by Slot and skipped; the butel still counts as placed.
    plat::SceneObject* shadow = Slot(shadows, "shadow");
    plat::SceneObject* placed = Slot(Butels, "placed butel");
    if (shadow) shadow->set_active(false);
    if (placed) {
        placed->set_active(true);
        auto* placed_mesh = placed->get_component<plat::MeshRenderer>();
        // The carried butel is reached through the player, so its material must be copied before
        // the player's reference is cleared below.
        auto* carried_mesh = player->Butel()->get_component<plat::MeshRenderer>();
        if (placed_mesh && carried_mesh) placed_mesh->material = carried_mesh->material;
        else plat::log_error("[ButelTargets] " + object().name + ": the placed or carried butel has no mesh renderer");
    }
    player->Butel(nullptr);
    OnPlaced.fire();
    if (canvasmanager::Instance) canvasmanager::Instance->Winmethod();
    else plat::log_error("[ButelTargets] OnInteracting: the level has no canvasmanager");
    // Scaled time stands still from here, and nothing in this class starts it again.
    plat::engine().set_time_scale(0);
}

std::string ButelTargets::UseHint() const {
    return player && player->holdingButel() ? "Put the bottle on its stand" : "Bring the bottle to this stand";
}
