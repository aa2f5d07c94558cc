// A bottle to shoot: each one counts once, and the last of the level's bottles completes the level
// through the event hub.
#pragma once

#include "platform/anim/outline.h"
#include "platform/object.h"

class ShootedButel : public plat::Component {
public:
    // Bottles shot in this level run; zero again once the level's bottles are gone.
    static int shooted;

    plat::Ref<plat::Outline> outline;

    void on_create() override;
    void on_start() override;
    void on_destroy() override;

    void Shooted();

private:
    // The bottle whose scene the count belongs to; a count opened by another scene starts again.
    static plat::Ref<ShootedButel> counting_;
    bool gone_ = false;  // its scene is leaving it: not one to hand the count to
};
