// The playable characters, in roster order. The start menu's MainMenuController lists them in this
// order and every level's player carries one model per entry in the same order (its
// AvailablePlayers), so "SelectedPlayer" names the same character everywhere.
#pragma once

#include <array>
#include <vector>

#include "platform/object.h"

namespace scenes {

struct RosterCharacter {
    const char* model;  // the model object's name
    int look;           // Animator::avatar: the body look the renderer draws
    const char* name;   // shown on the roster screen
    int price;          // cash; buying needs strictly more
    bool free;
};

// Looks 0-4 are the roster's own; the guards and the pursuer wear theirs (plat::figure).
inline constexpr std::array<RosterCharacter, 5> kRoster{{
    {"Figure_Cap", 0, "Scout", 0, true},
    {"Figure_Beanie", 1, "Beanie", 500, false},
    {"Figure_TopHat", 2, "Topper", 1200, false},
    {"Figure_Bun", 3, "Bun", 2000, false},
    {"Figure_Headphones", 4, "Beats", 3000, false},
}};

// One model per roster entry under `parent`, in roster order, named by `model`: a character mesh
// with an Animator whose avatar is the entry's look, standing on the parent's origin (feet at y 0).
// Only entry `shown` stays active; -1 hides them all.
std::vector<plat::SceneObject*> make_roster_models(plat::SceneObject* parent, int shown = 0);

}  // namespace scenes
