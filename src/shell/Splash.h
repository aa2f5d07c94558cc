// The splash screen's loading bar: fills at `speed` per second of game time and asks for the start
// menu in the background on the first frame it stands at 0.75 or more.
#pragma once

#include "platform/object.h"
#include "platform/ui/ui.h"

class Splash : public plat::Component {
public:
    plat::Ref<plat::Slider> slide;
    float speed = 0.5f;

    void on_frame() override;
    void LoadGameku();
    int frames_counted() const { return count; }

private:
    int count = 0;
};
