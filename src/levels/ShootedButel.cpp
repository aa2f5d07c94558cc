#include "levels/ShootedButel.h"

#include "platform/engine.h"
#include "run/GameManager.h"

int ShootedButel::shooted = 0;
plat::Ref<ShootedButel> ShootedButel::counting_;

void ShootedButel::on_create() {
    if (!counting_ || counting_->object().scene() != object().scene()) {
        counting_ = this;
        shooted = 0;
    }
}

void ShootedButel::on_destroy() {
    gone_ = true;
    if (counting_ != this) return;
    // Hand the count on within the scene, so a bottle made later in this run does not reset it.
    counting_ = nullptr;
    for (auto* b : plat::engine().find_all<ShootedButel>(true))
        if (!b->gone_ && b->object().scene() == object().scene()) {
            counting_ = b;
            break;
        }
    // The level's last bottle is gone (its scene is being left): the next scene starts from zero.
    if (!counting_) shooted = 0;
}

void ShootedButel::on_start() { outline = get_component<plat::Outline>(); }

void ShootedButel::Shooted() {
    if (outline) outline->set_enabled(false);
    object().tag = "Untagged";
    ++shooted;
    if (shooted == int(plat::engine().find_all<ShootedButel>().size())) {
        if (GameManager::instance)
            GameManager::instance->GameComplete();
        else
            plat::log_error("[ShootedButel] " + object().path() + ": no GameManager to complete the level");
    }
}
