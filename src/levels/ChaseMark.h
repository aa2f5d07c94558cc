// A guard's state over his head on the play screen, while the player is near his reach: standing
// (he is not after the player), coming (his animator's "Run" is on) or frozen (he stands only
// because the player hides within his reach). Drawn only for a guard seen in the play area, and
// never over the top bar; the framing's edge pointer, another mark, shows one off it.
#pragma once

#include <vector>

#include <string>

#include "levels/Enemy.h"
#include "levels/PlayerController.h"
#include "platform/anim/animator.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class ChaseMark : public plat::Component {
public:
    enum class State { none, standing, coming, frozen };

    // ---- Scene data: the guard's animator and the mark, an image anchored at its canvas's
    // bottom left with a text child "Label".
    plat::Ref<plat::Animator> guard;
    plat::Ref<plat::RectWidget> mark;
    plat::Ref<plat::RectWidget> playArea;  // none: the whole screen
    // The on-screen controls: a mark that would lie over one is not shown (the control's word stays
    // readable, and the guard's own face marker at the edge points to him).
    std::vector<plat::Ref<plat::RectWidget>> controls;
    float height = 2.4f;                   // above the guard's feet, world units
    float reach = Enemy::chaseDistance;
    bool pursuer = false;                  // his reach is everywhere: he stands only when stopped
    float showWithin = 12.0f;              // beyond his reach, where his state starts to matter

    // ---- Run time (read by tests)
    State state = State::none;  // what the mark says, none while it is hidden

    void on_start() override;
    void on_frame() override;

private:
    State Decide() const;
    void Show(State s);

    plat::Ref<PlayerController> player_;
};
