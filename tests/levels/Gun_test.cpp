// The gun pickup and the base interactable's retirement.
#include "levels/PlayerController_fixture.h"

#include "levels/Gun.h"

using namespace plat;

namespace {

// The listener writes down which guns are active while OnGrab runs. It has to see the player's gun
// still off and the pickup still on, which proves that the swap comes after the event.
TEST_F(LevelTest, TakingTheGunFiresOnGrabFirstThenHandsOverThePlayersGun) {
    Gun* pickup = nullptr;
    std::vector<std::string> seen;
    start_level([&] { pickup = add_volume<Gun>("GunPickup"); });
    SceneObject* player_gun = gun;
    pickup->OnGrab.add([&, player_gun] {
        seen.push_back(std::string("grab, player gun ") + (player_gun->active_self() ? "on" : "off") +
                       ", pickup " + (pickup->object().active_self() ? "on" : "off"));
    });
    touch(&pickup->object());
    tap(&button());
    EXPECT_EQ(seen, (std::vector<std::string>{"grab, player gun off, pickup on"}));
    EXPECT_TRUE(gun->active_self());
    EXPECT_FALSE(pickup->object().active_self());
    // The pickup is inactive now; two frames let the player drop it and grey the button out.
    step(2);
    EXPECT_FALSE(button().interactable);
}

TEST_F(LevelTest, OutDatedRetiresAnInteractableButLeavesItInTheScene) {
    Gun* pickup = nullptr;
    start_level([&] { pickup = add_volume<Gun>("GunPickup"); });
    // Placed 1.3 units along z from the start, not on top of the player as touch() would do.
    pickup->object().set_position(kStart + vec3(0, 0, 1.3f));
    step(2);
    // This is a bit mask that holds layer 0 alone. OutDated moves the pickup to layer 1, whose bit
    // is 2, and 2 & 1 is 0, so the second search passes it by.
    player->layer = 1u << 0;
    ASSERT_TRUE(player->someIteractable());
    player->interactable = nullptr;

    pickup->OutDated();
    EXPECT_EQ(pickup->object().layer, 1);
    EXPECT_FALSE(pickup->outline->enabled());
    EXPECT_FALSE(pickup->enabled());
    EXPECT_TRUE(pickup->object().active_self());
    step(2);
    EXPECT_FALSE(player->someIteractable());  // its volume moved to layer 1 too
}

}  // namespace
