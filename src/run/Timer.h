// The level's countdown in whole seconds, shown as minutes and seconds. It starts from the hub's
// `time`, ends the level as game over at zero, stops when the level is complete, and freezes with
// the game time.
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

class Timer : public plat::Component {
public:
    // Taken by the first countdown enabled while no live one holds it.
    static plat::Ref<Timer> instance;

    // ---- Scene data
    plat::Ref<plat::Text> minutes;
    plat::Ref<plat::Text> seconds;

    int32_t timeInSeconds = 0;  // remaining whole seconds

    void on_enable() override;
    void on_start() override;
    void on_frame() override;

    void startCountTime();
    void StopCountTime();
    void convertTime(int32_t seconds);

    // Read-outs for the HUD and tests.
    int32_t Minutes() const { return min; }
    int32_t Seconds() const { return sec; }
    bool Running() const { return run; }

private:
    plat::Sequence timeDown();

    int32_t min = 0;
    int32_t sec = 0;
    bool run = true;
};
