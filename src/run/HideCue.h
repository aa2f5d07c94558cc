// The hide on its way, over the player's head from the press: a bar that fills over the box's
// delay while the player gets in (a guard's touch still counts then), then turns green and full
// with "Hidden" once the box is on and he counts as hidden. It goes when he comes out.
#pragma once

#include "platform/anim/animator.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class HideCue : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<plat::Animator> anim;        // the player's: "ToHide" is on from the press
    plat::Ref<plat::SceneObject> box;      // the player's box: on once he counts as hidden
    plat::Ref<plat::RectWidget> mark;      // the bar's frame, anchored at its canvas's bottom left
    plat::Ref<plat::Image> fill;           // a filled image inside it
    plat::Ref<plat::Text> label;
    float delay = 0.3f;                    // from the press until he counts as hidden
    float height = 2.3f;                   // above the player's centre, world units
    plat::vec4 gettingInColour{1, 0.78f, 0.2f, 1};
    plat::vec4 hiddenColour{0.3f, 1, 0.45f, 1};

    // ---- Run time (read by tests)
    float progress = 0;  // 0 at the press, 1 once he counts as hidden
    bool counts = false;

    // Bound to the hide button after its action: a press that starts (or restarts) getting in
    // starts the bar again.
    void Pressed();

    void on_start() override;
    void on_frame() override;
};
