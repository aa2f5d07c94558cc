/*
 * Keeps one live instance and switches the bottle icon's picture and visibility.
 */
#include "run/UiManager.h"

#include "platform/engine.h"

plat::Ref<UiManager> UiManager::instance;

void UiManager::on_enable() {
    // Re-enabling the holder must not destroy it, and a holder already marked for destruction
    // gives way, so a new copy can take over before the old one is gone.
    if (instance && instance.get() != this && !instance->destroy_requested()) {
        plat::engine().destroy(&object());
        return;
    }
    instance = this;
}

void UiManager::ShowButelImage(const std::string& img) {
    if (!butelImage) {
        plat::log_error("[UiManager] ShowButelImage: butelImage is not set");
        return;
    }
    butelImage->picture = img;
    butelImage->object().set_active(true);
}

void UiManager::hideButelImage() {
    if (!butelImage) {
        plat::log_error("[UiManager] hideButelImage: butelImage is not set");
        return;
    }
    butelImage->object().set_active(false);
}
