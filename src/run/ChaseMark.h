// The cue that a guard has started to chase: a mark over his head on the play screen for a moment
// after his animator's "Run" turns on (he sets it when he goes for the player), while he is on the
// screen. It listens to the same turning on as the alert sound, so each alert has its mark.
#pragma once

#include "platform/anim/animator.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class ChaseMark : public plat::Component {
public:
    // Scene data: the guard's animator, and the mark, a widget anchored at its canvas's bottom left.
    plat::Ref<plat::Animator> guard;
    plat::Ref<plat::RectWidget> mark;
    float height = 2.4f;       // above the guard's feet, world units
    float showSeconds = 2.0f;  // of game time after the chase starts

    void on_start() override;
    void on_frame() override;

private:
    float left_ = 0;  // seconds the mark still shows
};
