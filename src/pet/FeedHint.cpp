#include "pet/FeedHint.h"

#include <algorithm>
#include <cmath>

#include "pet/PlayerManager.h"
#include "pet/ScreenPosition.h"
#include "pet/StoreManager.h"
#include "platform/engine.h"

void FeedHint::on_start() {
    if (hand) hand->set_active(false);
}

bool FeedHint::showing() const {
    return hand && hand->active_self();
}

void FeedHint::on_frame() {
    if (!hand || !playerManager || !storeManager) return;
    const PlayerManager& pm = *playerManager;
    const StoreManager& store = *storeManager;
    // Only where the drag can be made now: the kitchen's display up, food in it, no finger on it.
    const bool wanted = plat::store().get(StoreManager::fedKey, 0) == 0 && pm.currentRoom == "kitchen" &&
                        !store.myProducts.empty() && store.availableProductsUI &&
                        store.availableProductsUI->active_in_hierarchy() && !pm.isHoldingFood &&
                        pm.productMiddle && pm.playerMouth;
    if (!wanted) {
        if (hand->active_self()) hand->set_active(false);
        clock_ = 0;
        return;
    }
    hand->set_active(true);
    clock_ = std::fmod(clock_ + plat::time().unscaled_delta, passSeconds + restSeconds);
    const float t = std::min(1.0f, clock_ / passSeconds);
    const float eased = t * t * (3 - 2 * t);
    const plat::vec3 from = pet::screen_position(*pm.productMiddle);
    const plat::vec3 to = pet::world_to_screen(pm.playerMouth->position());
    // The fingertip at the point: the picture's tip is at its top middle.
    pet::set_screen_position(*hand, glm::mix(from, plat::vec3(plat::vec2(to), 0), eased));
}
