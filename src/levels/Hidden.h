// A marker placed by scene data; it does nothing.
#pragma once

#include "platform/object.h"

class Hidden : public plat::Component {
public:
    void on_start() override {}
    void on_frame() override {}
};
