/*
 * Sets the pursuer's chase flag as the tour ends; Enemy2 reads it in on_frame.
 */
#include "levels/Intro_Level_8_NewMap.h"

#include "platform/engine.h"

void Intro_Level_8_NewMap::BeforeEnd() {
    if (enmy)
        enmy->CanFollow = true;
    else
        plat::log_error("[Intro_Level_8_NewMap] " + object().path() + ": no guard to release");
}
