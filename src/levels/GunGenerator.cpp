/*
 * Activates Gun when the butel collection signal fires, listening from on_enable until on_disable.
 */
#include "levels/GunGenerator.h"

#include "levels/ButelTargets.h"
#include "platform/engine.h"

void GunGenerator::on_enable() {
    // The listener tests this Ref instead of using a raw this, so it does nothing once the
    // component is gone.
    plat::Ref<GunGenerator> self(this);
    handler = ButelTargets::onButelsColectionFinished.add([self] {
        if (self) self->GenerateGun();
    });
}

void GunGenerator::on_disable() {
    ButelTargets::onButelsColectionFinished.remove(handler);
    handler = 0;
}

void GunGenerator::GenerateGun() {
    plat::log_info("Gun !!");
    if (Gun)
        Gun->set_active(true);
    else
        plat::log_error("[GunGenerator] " + object().path() + ": no gun to activate");
}
