/*
 * Checks how two kinds of guard drive their navigation agent and animator. Enemy chases a visible
 * player nearer than thirty units; Enemy2 stands until its CanFollow flag is set and then runs at
 * any distance, even after a hidden player. The tests build a level with a walkable floor, place a
 * guard, then change the player's state or the flag and step frames, because most reactions come
 * in the guard's own frame update. The last group runs the level-8 tour, which holds an Enemy2
 * back and sets its flag when it ends or is skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/NetworkAdsScript.h"
#include "levels/Enemy.h"
#include "levels/PlayerController_fixture.h"
#include "platform/camera/camera.h"
#include "platform/nav/nav_agent.h"
#include "levels/Intro_Level_8_NewMap.h"

using plat::vec3;

namespace {

class GuardTest : public LevelTest {
protected:
    // A guard on the level's navigation grid at `at`, with its agent and animator.
    template <class T>
    T* add_guard(const std::string& name, vec3 at) {
        using namespace plat;
        SceneObject* o = engine().create_object(name);
        o->tag = "Enemy";
        o->transform.local_position = at;
        o->add_component<NavAgent>()->speed = 3.5f;
        o->add_component<Animator>();
        return o->add_component<T>();
    }
    // One square floor from -40 to 40 on both axes, wide enough for the farthest guard here, at
    // 35, 35. Each test builds it before adding guards, since their agents path over it.
    static void walkable_floor() {
        plat::NavGridDef def;
        def.floors.push_back({{-40, -40}, {40, 40}, 0});
        plat::navigation().build(def);
    }
    // Running and standing each need the animator flag and the agent to agree, so standing is
    // stricter than not running: a guard that animates a run while its agent is stopped fails
    // both.
    template <class T>
    static bool running(const T* guard) {
        return guard->anim->get_bool("Run") && !guard->navMeshAgent->is_stopped;
    }
    template <class T>
    static bool standing(const T* guard) {
        return !guard->anim->get_bool("Run") && guard->navMeshAgent->is_stopped;
    }
    // Steps until the hide press's box sequence has shown the box (0.3 s) or let the player out (0.6 s).
    void wait_box() { step(20); }
};

// One row of the table: how far along +z from the player's start the guard is placed, whether the
// player counts as hidden, and whether the guard must then run.
struct Reach {
    float distance;
    bool hidden;
    bool chases;
};

class GuardReach : public GuardTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(GuardReach, ChasesWithinThirtyUnitsUnlessThePlayerHides) {
    Enemy* guard = nullptr;
    build_level([&] {
        walkable_floor();
        guard = add_guard<Enemy>("Guard", kStart + vec3(0, 0, GetParam().distance));
        guard->distanceToFollow = 5;  // not what decides
    });
    // Set directly, skipping the hide press and its waits, and before the step so that the guard
    // decides with it already in place.
    player->isHiden = GetParam().hidden;
    step();
    ASSERT_EQ(guard->player.get(), player);
    EXPECT_EQ(running(guard), GetParam().chases);
    EXPECT_EQ(standing(guard), !GetParam().chases);
    if (GetParam().chases) {
        EXPECT_EQ(guard->navMeshAgent->state().destination, player_object->position());
    }
}

// The limit is exclusive: at 30.0 the guard stands, at 29.9 it runs. The row at distance 2 with a
// hidden player shows that hiding wins over nearness.
INSTANTIATE_TEST_SUITE_P(Distances, GuardReach,
                         ::testing::Values(Reach{30.0f, false, false}, Reach{29.9f, false, true},
                                           Reach{2, false, true}, Reach{2, true, false},
                                           Reach{35, false, false}));

TEST_F(GuardTest, GuardFollowsAMovingPlayerStopsWhenItHidesAndGoesOnWhenItComesOut) {
    Enemy* guard = nullptr;
    start_level([&] {
        walkable_floor();
        guard = add_guard<Enemy>("Guard", {0, 0, 20});
    });
    float before = glm::distance(guard->object().position(), player_object->position());
    // 64 frames are one second. At the agent's speed of 3.5 the guard can gain about 3.5 units,
    // and the check asks for more than 2.
    step(64);
    EXPECT_LT(glm::distance(guard->object().position(), player_object->position()), before - 2);
    // The player jumps rather than walks, so the next check passes only if the guard renews its
    // destination after the chase has begun.
    player_object->set_position({5, kStart.y, 0});
    step();
    EXPECT_EQ(guard->navMeshAgent->state().destination, player_object->position());

    player->ToHideAction();
    step();
    EXPECT_TRUE(running(guard));  // not hidden for the first 0.3 s
    wait_box();
    ASSERT_TRUE(player->isHiden);
    EXPECT_TRUE(standing(guard));
    // 1 + 20 + 20 = 41 frames since the press, past the end of the box sequence at frame 40, so
    // the next press lets the player out instead of meeting the lock.
    wait_box();
    player->ToHideAction();
    step();
    ASSERT_FALSE(player->isHiden);
    EXPECT_TRUE(running(guard));
}

TEST_F(GuardTest, PursuerStandsUntilReleasedThenChasesAtAnyDistanceEvenAHiddenPlayer) {
    Enemy2* pursuer = nullptr;
    start_level([&] {
        walkable_floor();
        // About 49.5 units from the origin (35 times the square root of 2), well beyond the thirty
        // that limits Enemy.
        pursuer = add_guard<Enemy2>("Pursuer", {35, 0, 35});
    });
    EXPECT_TRUE(standing(pursuer));
    EXPECT_EQ(player->CanFollow.get(), pursuer);

    pursuer->Can_Follow();  // runs at once, before its next frame
    EXPECT_TRUE(running(pursuer));
    EXPECT_EQ(pursuer->navMeshAgent->state().destination, player_object->position());
    step(64);
    EXPECT_LT(glm::distance(pursuer->object().position(), player_object->position()), 49.0f - 2);

    player->ToHideAction();  // the plain hide leaves the pursuer alone
    wait_box();
    ASSERT_TRUE(player->isHiden);
    EXPECT_TRUE(pursuer->CanFollow);
    EXPECT_TRUE(running(pursuer));
}

TEST_F(GuardTest, PursuerAwareHideStopsThePursuerThroughTheBoxAndReleasesItOnTheWayOut) {
    Enemy2* pursuer = nullptr;
    start_level([&] {
        walkable_floor();
        pursuer = add_guard<Enemy2>("Pursuer", {10, 0, 10});
    });
    pursuer->Can_Follow();
    step();
    player->ToHideAction_level4();
    EXPECT_FALSE(pursuer->CanFollow);
    step();
    EXPECT_TRUE(standing(pursuer));
    pursuer->CanFollow = true;  // something else lets it go mid-sequence
    // With the frame stepped above, these two waits reach frame 41. The sequence clears the flag
    // at frame 40, which leaves the pursuer one frame to act on it and stop.
    wait_box();
    wait_box();
    EXPECT_FALSE(pursuer->CanFollow);  // cleared again when the box sequence ends
    EXPECT_TRUE(standing(pursuer));
    player->ToHideAction_level4();
    EXPECT_TRUE(pursuer->CanFollow);
    step();
    EXPECT_TRUE(running(pursuer));
}

TEST_F(GuardTest, WithoutAPlayerOrPartsGuardsStandAndSaySo) {
    Enemy* guard = nullptr;
    Enemy2* bare = nullptr;
    scene([&] {
        walkable_floor();
        guard = add_guard<Enemy>("Guard", {1, 0, 1});
        bare = plat::engine().create_object("Bare")->add_component<Enemy2>();
        bare->CanFollow = true;
    });
    // Three frames, yet the missing parts are logged once: the message must not repeat on every
    // update.
    step(3);
    EXPECT_TRUE(standing(guard));
    EXPECT_TRUE(logged("[Enemy] Bare: needs a navigation agent and an animator"));
    EXPECT_EQ(plat::log().count("[Enemy] Bare"), 1);
    bare->Can_Follow();  // no player to run to: nothing to crash on
}

// The level-8 tour holds the pursuer until its end or a skip, and asks for no interstitial.
class Level8Intro : public GuardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Level8Intro, EndOrSkipLetsThePursuerRunFromItsNextFrameWithoutAnAd) {
    Enemy2* pursuer = nullptr;
    Intro_Level_8_NewMap* intro = nullptr;
    plat::SceneObject* inputs = nullptr;
    // Ads are made ready immediately, so the zero counts below mean that none was asked for, not
    // that none had loaded.
    scripted_ads().loads_finish_at_once = true;
    start_level([&] {
        using namespace plat;
        walkable_floor();
        engine().create_object("Ads")->add_component<NetworkAdsScript>();
        pursuer = add_guard<Enemy2>("Pursuer", {10, 0, 10});
        inputs = engine().create_object("CanvasInputs");
        intro = engine().create_object("Intro")->add_component<Intro_Level_8_NewMap>();
        intro->CanvasInputs = inputs;
        intro->IntroText = engine().create_object("IntroText");
        for (int i = 0; i < 3; ++i) {
            auto* cam = engine().create_object("Cam" + std::to_string(i))->add_component<VirtualCamera>();
            // Priorities 100, 49 and 48: the first camera is the live one by rights, and must be
            // live again once the tour is over.
            cam->priority = i == 0 ? 100 : 50 - i;
            intro->Cams.push_back(cam);
            intro->textField.push_back(engine().create_object("Text" + std::to_string(i))->add_component<Text>());
        }
        intro->enmy = pursuer;
    });
    intro->Next();
    EXPECT_FALSE(inputs->active_self());  // hidden at set-up; the variant's Next leaves it so
    step(10);
    EXPECT_TRUE(standing(pursuer));

    // One Next was already pressed above, so "N" is the second press and ends the tour.
    for (char press : std::string(GetParam())) press == 'N' ? intro->Next() : intro->Skip_button();
    EXPECT_TRUE(pursuer->CanFollow);
    EXPECT_TRUE(standing(pursuer));  // not before its own frame update
    step();
    EXPECT_TRUE(running(pursuer));
    EXPECT_TRUE(inputs->active_self());
    EXPECT_EQ(plat::pick_live_camera(), intro->Cams[0].get());
    EXPECT_EQ(scripted_ads().counts.network_shows, 0);
    EXPECT_EQ(scripted_ads().counts.interstitial, 0);

    // Released by the tour, it stops at the pursuer-aware hide, stays stopped through the box and
    // runs again when the player comes out.
    player->ToHideAction_level4();
    EXPECT_FALSE(pursuer->CanFollow);
    step();
    EXPECT_TRUE(standing(pursuer));
    wait_box();
    wait_box();
    EXPECT_TRUE(player->canShow);
    EXPECT_TRUE(standing(pursuer));
    player->ToHideAction_level4();
    EXPECT_FALSE(player->isHiden);
    step();
    EXPECT_TRUE(running(pursuer));
}

// "NN" presses Next once more after the tour has ended, which must leave the pursuer released and
// the cameras and controls as they were.
INSTANTIATE_TEST_SUITE_P(Endings, Level8Intro, ::testing::Values("N", "S", "NN"));

}  // namespace
