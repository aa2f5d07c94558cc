// A fridge door that shows its animator's "Open" flag: it swings about its hinge, open while the
// flag is set and shut when it is not, over `swingSeconds` of game time.
#pragma once

#include "platform/anim/animator.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class FridgeDoor : public plat::Component {
public:
    float hingeX = 0;       // the hinge's local x from the door's middle (its outer edge)
    float openDegrees = 0;  // the swing about y when open; its sign picks the way
    float swingSeconds = 0.4f;

    void on_start() override;
    void on_frame() override;

    float openness() const { return open_; }  // 0 shut .. 1 open

private:
    void Place();

    plat::Ref<plat::Animator> animator;
    plat::vec3 homePosition{0, 0, 0};
    plat::quat homeRotation{1, 0, 0, 0};
    float open_ = 0;
};
