// Keeps the marks on the play screen apart after they are placed this frame: each guard's state over
// his head, the edge pointer to the guard coming and the goal's star with its word. One that would
// cover another moves aside by its own size, or hides when nowhere near is free.
#pragma once

#include <vector>

#include "levels/CameraFraming.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class MarkLayout : public plat::Component {
public:
    // ---- Scene data; built after the framing and the guards' marks, so it runs after they place theirs.
    plat::Ref<CameraFraming> framing;                  // its play area, controls and edge pointers
    std::vector<plat::Ref<plat::RectWidget>> overHeads;  // the guards' state marks: they keep their place
    float gap = 8;                                       // canvas units kept between two marks

    void on_frame() override;

private:
    // Whether `r` lies clear of the controls and of what is placed (and, if `inside`, in the play area).
    bool Free(const plat::Rect& r, const std::vector<plat::Rect>& placed, bool inside) const;
    // Moves `mark` along `axis` to the nearest free place, adds where it ends to `placed`, or hides it.
    void Settle(plat::RectWidget& mark, plat::vec2 axis, std::vector<plat::Rect>& placed, bool inside) const;
};
