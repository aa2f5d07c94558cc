// A short line over a scene for a tap that has nothing else to show: a locked level, a link that
// could not open. It watches the device too, since an opener can fail after the tap's frame.
#pragma once

#include <string>

#include "platform/device/device.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class Notice : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<plat::SceneObject> panel;  // shown while the line is up
    plat::Ref<plat::Text> line;
    float seconds = 3.0f;  // real time: it reads the same over a frozen game

    void on_start() override;
    void on_frame() override;

    void Show(const std::string& text);
    static std::string LinkFailed(plat::Link link);

    bool showing() const { return left_ > 0; }

private:
    float left_ = 0;
};
