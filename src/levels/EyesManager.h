// Eyes that follow the finger while it is on the screen, and look back at the camera when it lifts.
#pragma once

#include "platform/object.h"

class EyesManager : public plat::Component {
public:
    plat::Ref<plat::SceneObject> mycamera;  // looked at while no finger is down

    void on_frame() override;
};
