// Spins its object about its own axes.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

class Rotator : public plat::Component {
public:
    plat::vec3 rotationSpeed{0, 0, 0};  // degrees per second about local x, y, z

    void on_frame() override;
};
