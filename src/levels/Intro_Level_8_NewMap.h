// Level 8's tour of its new map: as IntroManager, but the controls stay as they are between views,
// the end (or a skip) lets the pursuer start its chase, and no interstitial is asked for.
#pragma once

#include "levels/Enemy.h"
#include "run/IntroManager.h"

class Intro_Level_8_NewMap : public IntroManager {
public:
    plat::Ref<Enemy2> enmy;  // waits for the end of the tour

protected:
    bool HidesInputsOnNext() const override { return false; }
    void BeforeEnd() override;
    void AfterEnd() override {}
};
