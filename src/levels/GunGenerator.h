// Brings a gun into the level when the butel collection is finished (or when scene data asks).
#pragma once

#include "platform/events.h"
#include "platform/object.h"

class GunGenerator : public plat::Component {
public:
    plat::Ref<plat::SceneObject> Gun;  // scene data: the gun to activate

    void on_enable() override;
    void on_disable() override;

    void GenerateGun();

private:
    plat::Signal<>::Id handler = 0;
};
