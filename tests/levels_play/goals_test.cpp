// The goal's beacon and the guards' sight cones through the real level scenes: the beacon stands on
// whatever is to be done next as the level goes on and goes out when nothing is left; a guard's cone
// turns with him and reddens while he chases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level_play.h"
#include "levels/GoalBeacon.h"
#include "levels/GuardSight.h"
#include "levels/Interactable.h"
#include "levels/ShootedButel.h"
#include "platform/engine.h"

using namespace plat;

namespace {

struct Step {
    std::string use;   // the thing used (its interactable, or shot); "" for the level as it opens
    std::string goal;  // where the beacon then stands; "" when it is out
};
struct GoalCase {
    int level;
    std::vector<Step> steps;
};

class Goals : public LevelPlay<GoalCase> {
protected:
    void SetUp() override { open(1280, 720); }
    // Uses the thing at `path` as the player would once there: the interact button, or a shot.
    void use(const std::string& path) {
        SceneObject* o = eng.find(path);
        ASSERT_TRUE(o) << path;
        if (auto* bottle = o->get_component<ShootedButel>()) bottle->Shooted();
        else if (auto* thing = o->get_component<Interactable>()) thing->OnInteracting();
        else FAIL() << path << " cannot be used";
    }
};

TEST_P(Goals, TheBeaconStandsOnWhatIsNextUntilNothingIsLeft) {
    start_level(GetParam().level);
    auto* beacon = eng.find("GoalBeacon")->get_component<GoalBeacon>();
    ASSERT_TRUE(beacon && beacon->beam);
    for (const Step& s : GetParam().steps) {
        SCOPED_TRACE("after using '" + s.use + "'");
        if (!s.use.empty()) use(s.use);
        ASSERT_TRUE(run("frames 2"));
        close_ad();  // a win brings one
        ASSERT_TRUE(run("frames 2"));
        if (s.goal.empty()) {
            EXPECT_FALSE(beacon->target) << "still on " << beacon->target->name;
            EXPECT_FALSE(beacon->beam->visible);
            continue;
        }
        ASSERT_TRUE(beacon->target);
        EXPECT_EQ(beacon->target->name, s.goal);
        ASSERT_TRUE(beacon->beam->visible);
        const vec3 at = beacon->beam->object().position(), goal = beacon->target->position();
        EXPECT_NEAR(at.x, goal.x, 1e-4f);
        EXPECT_NEAR(at.z, goal.z, 1e-4f);
        EXPECT_EQ(beacon->beam->item().material.blend, Blend::glow_over);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Goals,
    testing::Values(GoalCase{1, {{"", "Butel_a"}, {"Butel_a", "Target_A"}, {"Target_A", ""}}},  // to its stand
                    GoalCase{2, {{"", "Butel_b"}, {"Butel_b", "Exit1"}}},                      // out through the exit
                    GoalCase{5, {{"", "Hint_1"}, {"Hint_1", ""}}},                             // a switch, second controller
                    // The gun before any bottle, then the bottles one by one.
                    GoalCase{4, {{"", "GunPickup"}, {"GunPickup", "Bottle1"}, {"Bottle1", "Bottle2"},
                                 {"Bottle2", "Bottle3"}, {"Bottle3", ""}}}),
    [](const testing::TestParamInfo<GoalCase>& i) { return "Level" + std::to_string(i.param.level); });

class Level1 : public LevelPlay<int> {
protected:
    void SetUp() override { open(1280, 720); }
};

// Guards at their posts (the second controller's levels) never chase, so no ring claims a reach
// for them, in the tour or in play.
using Level5 = Level1;  // the same scene fixture, another level

TEST_F(Level5, PostsShowNoReach) {
    load_level(5);
    ASSERT_TRUE(run("seconds 2.5"));
    std::vector<GuardSight*> posts = eng.find_all<GuardSight>();
    ASSERT_FALSE(posts.empty());
    for (GuardSight* s : posts) EXPECT_FALSE(s->ring && s->ring->visible) << s->object().name << " in the tour";
    play_on();
    ASSERT_TRUE(run("frames 10"));
    for (GuardSight* s : posts) EXPECT_FALSE(s->ring && s->ring->visible) << s->object().name << " in play";
}

// The beacon breathes in game time: it changes over a second of play and holds still while the
// game is frozen.
TEST_F(Level1, TheBeaconPulsesInGameTime) {
    start_level(1);
    auto* beacon = eng.find("GoalBeacon")->get_component<GoalBeacon>();
    ASSERT_TRUE(beacon && beacon->beam);
    auto alpha = [&] { return beacon->beam->item().material.color.w; };
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i, run("frames 6")) seen.push_back(alpha());
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()) - *std::min_element(seen.begin(), seen.end()), 0.05f);
    ASSERT_TRUE(run("timescale 0\nframes 2"));
    const float frozen = alpha();
    ASSERT_TRUE(run("frames 30"));
    EXPECT_EQ(alpha(), frozen);
}

// Level 1's guard: his ring is his whole reach, shown whole in the tour, gone while the player is
// far from its edge, back as he nears it and red once the guard comes; the short fan under him
// faces the way he does and turns to the player he runs after.
TEST_F(Level1, TheRingShowsHisReachAndTheFanHisFacing) {
    load_level(1);
    SceneObject* guard = eng.find("Guard1");
    ASSERT_TRUE(guard);
    auto* sight = guard->get_component<GuardSight>();
    ASSERT_TRUE(sight && sight->cone && sight->ring);
    auto forward = [&] { return glm::normalize(vec3(sight->cone->item().model[2])); };
    auto length = [&] { return glm::length(vec3(sight->cone->item().model[2])); };
    auto radius = [&] { return glm::length(vec3(sight->ring->item().model[0])); };
    EXPECT_FALSE(sight->chasing);
    EXPECT_EQ(sight->cone->item().material.color, sight->calmColour);
    EXPECT_NEAR(glm::dot(forward(), glm::normalize(vec3(guard->rotation() * vec3(0, 0, 1)))), 1.0f, 1e-4f);
    EXPECT_LT(length(), 5.0f) << "the fan is his facing, not a reach";
    EXPECT_NEAR(radius(), Enemy::chaseDistance, 1e-3f);
    EXPECT_TRUE(sight->ring->visible) << "the tour shows his reach";
    EXPECT_EQ(sight->ring->item().material.blend, Blend::glow_over) << "seen through walls, as it reaches";

    play_on();
    ASSERT_TRUE(run("frames 10"));
    SceneObject* player = eng.find("Player");
    auto across = [&] { return glm::length(vec2(player->position().x - guard->position().x,
                                                player->position().z - guard->position().z)); };
    ASSERT_GT(across(), Enemy::chaseDistance + sight->ringShowsWithin) << "level 1 starts far from his reach";
    EXPECT_FALSE(sight->ring->visible);
    EXPECT_FALSE(sight->chasing);

    // Walk toward him along the open row that leads to him: the ring comes before he does.
    player->set_position({3, player->position().y, 9});
    ASSERT_TRUE(run("frames 2\nstick 0 1"));
    for (int i = 0; i < 2000 && !sight->ring->visible; ++i) run("frames 1");
    ASSERT_TRUE(sight->ring->visible);
    EXPECT_GT(across(), Enemy::chaseDistance) << "the ring shows before his reach";
    EXPECT_FALSE(sight->chasing);
    for (int i = 0; i < 2000 && !sight->chasing; ++i) run("frames 1");
    ASSERT_TRUE(sight->chasing);
    EXPECT_LT(across(), Enemy::chaseDistance);
    EXPECT_GT(across(), Enemy::chaseDistance - 1.0f) << "he set off as the player stepped inside his ring";
    EXPECT_EQ(sight->ring->item().material.color, sight->ringChaseColour);
    ASSERT_TRUE(run("stick 0 0\nframes 60"));
    EXPECT_EQ(sight->cone->item().material.color, sight->chaseColour);
    vec3 to_player = eng.find("Player")->position() - guard->position();
    to_player.y = 0;
    EXPECT_GT(glm::dot(forward(), glm::normalize(to_player)), 0.8f) << "the cone does not face the player";
}

}  // namespace
