// The collider components over the world: what reaches the game's scripts.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/physics/colliders.h"

using namespace plat;

namespace {

// Keeps every callback as text in arrival order, so comparing the whole vector also catches a
// repeated or missing event, not just a wrong one.
struct TriggerLog : Component {
    std::vector<std::string> seen;
    void on_trigger_enter(Collider& other) override { seen.push_back("enter " + other.object().name); }
    void on_trigger_exit(Collider& other) override { seen.push_back("exit " + other.object().name); }
};

class ColliderTest : public EngineTest {
protected:
    void SetUp() override {
        scene([&] {
            zone = engine().create_object("zone");
            zone->tag = "Interactable";
            auto* box = zone->add_component<BoxCollider>();
            box->is_trigger = true;
            // Size is the full edge length: centred at the origin, the zone spans -1 to 1 on each
            // axis, well clear of the player at x = 5.
            box->size = {2, 2, 2};
            zone_log = zone->add_component<TriggerLog>();
            player = engine().create_object("player");
            player->transform.local_position = {5, 1, 0};
            player->add_component<CharacterController>();
            player_log = player->add_component<TriggerLog>();
        });
        // Each test starts after one step with the two objects apart, so the logs begin empty.
        step();
    }
    SceneObject* zone = nullptr;
    SceneObject* player = nullptr;
    TriggerLog* zone_log = nullptr;
    TriggerLog* player_log = nullptr;
};

TEST_F(ColliderTest, BothSidesHearEnterAndExitOncePerOverlap) {
    // Moves the player from x = 5 to x = 0, inside the zone. The five steps that follow would
    // expose an enter repeated on every step.
    player->get_component<CharacterController>()->move({-5, 0, 0});
    step(5);
    EXPECT_EQ(player_log->seen, (std::vector<std::string>{"enter zone"}));
    EXPECT_EQ(zone_log->seen, (std::vector<std::string>{"enter player"}));
    player->get_component<CharacterController>()->move({5, 0, 0});
    step(5);
    EXPECT_EQ(player_log->seen, (std::vector<std::string>{"enter zone", "exit zone"}));
    EXPECT_EQ(zone_log->seen.size(), 2u);
}

TEST_F(ColliderTest, SwitchingTheOtherSideOffReportsExit) {
    player->get_component<CharacterController>()->move({-5, 0, 0});
    step(2);
    zone->set_active(false);  // a taken item leaves its volume
    step(2);
    EXPECT_EQ(player_log->seen, (std::vector<std::string>{"enter zone", "exit zone"}));
    zone->set_active(true);
    step(2);
    // Overlapping again after reactivation counts as a new enter, although the player never moved.
    EXPECT_EQ(player_log->seen.back(), "enter zone");
}

TEST_F(ColliderTest, RaycastFindsTheColliderAndSkipsTriggers) {
    auto hit = physics().raycast({10, 1, 0}, {-1, 0, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name, "player");
    // Crosses the zone at x = 0, half way up its upper half, where the trigger is the only
    // collider on the path.
    auto through = physics().raycast({0, 0.5f, 5}, {0, 0, -1}, 20);
    EXPECT_FALSE(through);
    auto trig = physics().raycast({0, 0.5f, 5}, {0, 0, -1}, 20, kDefaultRaycastLayers, true);
    ASSERT_TRUE(trig);
    EXPECT_EQ(trig->collider->object().name, "zone");
}

// Uses the base fixture, so neither zone nor player is in the scene.
TEST_F(EngineTest, RigidBodyFallsOntoTheFloorAndItsObjectFollows) {
    SceneObject* bottle = nullptr;
    scene([&] {
        auto* floor = engine().create_object("floor");
        floor->add_component<BoxCollider>()->size = {20, 1, 20};
        // Half the floor's thickness of 1 puts its top at y = 0.
        floor->transform.local_position = {0, -0.5f, 0};
        bottle = engine().create_object("bottle");
        bottle->transform.local_position = {0, 3, 0};
        bottle->add_component<Rigidbody>();
        bottle->add_component<SphereCollider>()->radius = 0.25f;
    });
    step(200, 0.02);
    // At rest the centre sits one radius above the floor; the tolerance allows for a little
    // sinking or hovering.
    EXPECT_NEAR(bottle->position().y, 0.25f, 0.03f);
}

}  // namespace
