// Lines for the first levels on the hint line, said when each is needed and while nothing there is
// to be used (Use's own hint has the line then): when a guard comes for the player, while one
// stands frozen by the hide (creep on past him, then: far enough, come out), and for a moment after
// the player leaves the box with one coming.
#pragma once

#include <string>
#include <vector>

#include "levels/Enemy.h"
#include "levels/PlayerController.h"
#include "platform/object.h"
#include "platform/ref.h"

class Coach : public plat::Component {
public:
    // One line each on the hint line, on every screen and with the keys' names.
    static constexpr const char* kHide = "He is coming: press {Hide}!";
    static constexpr const char* kWalkOn = "Frozen: creep two steps past him.";
    static constexpr const char* kComeOut = "Far enough: {Hide} and walk on.";
    static constexpr const char* kRunOn = "Walk on: he is slower in the open.";
    // Centre to centre, with the player behind the frozen guard: from here one who comes out and
    // walks on gets away (nearer, he is caught before he gets going).
    static constexpr float clearOfGuard = 1.8f;

    // ---- Scene data
    plat::Ref<PlayerController> player;
    std::vector<plat::Ref<Enemy>> guards;
    float afterBox = 3.0f;  // seconds of game time kRunOn stays after the box

    // ---- Run time (read by tests)
    std::string line;  // what it says now, "" for nothing

    void on_frame() override;

private:
    std::string Decide();

    bool wasHidden_ = false;
    float outFor_ = 0;    // seconds since the player left the box, while kRunOn holds
    bool speaking_ = false;  // the hint line shows `line`
};
