// Lines for the first levels on the hint line, said when each is true where the player is and
// while nothing there is to be used (Use's own hint has the line then): when a guard closes in on
// the player, while the box holds guards frozen (creep on past the one beside you until he is
// behind you, then: far enough, come out), and while the player out of the box gets away.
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
    static constexpr const char* kWalkOn = "Frozen: creep on until he is behind.";
    static constexpr const char* kComeOut = "Far enough: {Hide} and walk on.";
    static constexpr const char* kFrozenNear = "Hidden: he is frozen. Creep on.";
    static constexpr const char* kFrozenFar = "Hidden: the guards are frozen.";
    static constexpr const char* kRunOn = "Walk on: he is slower in the open.";
    // Centre to centre, with the player behind the frozen guard: from here one who comes out and
    // walks on gets away, even from two at once (nearer, he is caught before he gets going).
    static constexpr float clearOfGuard = 3.0f;
    // A frozen guard further than this is no matter for the way on: the box need not creep by him.
    static constexpr float nearGuard = 8.0f;
    // A guard closes in while the gap shrinks faster than this (units/s, smoothed); he stops
    // counting as closing once it grows again.
    static constexpr float closingRate = 0.15f;
    // A guard coming from ahead: in front of where the player faces, within this many units.
    static constexpr float aheadRange = 10.0f;

    // ---- Scene data
    plat::Ref<PlayerController> player;
    std::vector<plat::Ref<Enemy>> guards;
    float afterBox = 3.0f;  // seconds of game time kRunOn holds after the box, whatever he does
    float minSay = 1.5f;    // seconds either call in the open stands before the other replaces it

    // ---- Run time (read by tests)
    std::string line;  // what it says now, "" for nothing

    void on_frame() override;

private:
    struct Watch {
        bool running = false;
        float gap = 0;       // to the player, last frame
        float rate = 0;      // d gap / dt, smoothed
        bool closing = false;
    };
    std::string Decide();

    std::vector<Watch> watch_;
    bool wasHidden_ = false;
    float outFor_ = 0;    // seconds since the player left the box, while kRunOn holds
    float said_ = 0;      // seconds `line` has been said
    bool speaking_ = false;  // the hint line shows `line`
};
