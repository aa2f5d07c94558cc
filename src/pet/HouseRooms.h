// What the rooms' own scripts (the shower, the kitchen camera) read of the pet's house: the room on
// show and the square a finger grabs a product in. PlayerManager, which runs the house, is one; the
// rooms read it through this base so that the house may drive them without a circle between them.
#pragma once

#include <string>

#include "pet/ScreenPosition.h"
#include "platform/math.h"
#include "platform/object.h"

class HouseRooms : public plat::Component {
public:
    std::string currentRoom = "office";
    float productMaxY = 0, productMinY = 0, productMaxX = 0, productMinX = 0;  // computed

    // The product square, shared by the food, the mouth and the shower's grabs.
    bool InProductSquare(const plat::vec3& d) const {
        return pet::in_window(d, productMinX, productMaxX, productMinY, productMaxY);
    }
};
