// Placed by scene data where an interstitial was once shown; it shows none.
#pragma once

#include "platform/object.h"

class show_intersititial : public plat::Component {
public:
    void on_start() override {}
    void on_frame() override {}
};
