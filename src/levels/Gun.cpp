/*
 * Fires OnGrab first, then activates the player's gun and deactivates this pickup either way.
 */
#include "levels/Gun.h"

#include "levels/PlayerController.h"
#include "platform/log.h"

void Gun::OnInteracting() {
    OnGrab.fire();
    if (player && player->Gun) player->Gun->set_active(true);
    else plat::log_error("[Gun] OnInteracting: no player gun object to hand over");
    object().set_active(false);
}
