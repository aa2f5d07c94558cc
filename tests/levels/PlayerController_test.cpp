// What only the first player controller does: the character choice and the pursuer-aware hide. What
// it shares with the second is in player_controllers_test.cpp. Frames are 1/64 s, so "0.3 s after
// the press" is frame 20 (0.3125 s) and "0.6 s" is frame 40 (the second wait starts when the first ended).
#include "levels/PlayerController_fixture.h"

#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// Adds nothing to Pursuer: the hide tests only need its CanFollow flag, which they set by hand and
// read back after each press.
struct TestPursuer : Pursuer {};

// ---- Character selection

TEST_F(LevelTest, TheChosenCharacterIsShownAndLendsItsAvatar) {
    // There are three models, so 7 and -1 match none of them and fall back to model 0. Only those
    // two rows expect the log line, because only there does the shown index differ from the stored
    // one.
    const std::pair<int, int> table[] = {{0, 0}, {2, 2}, {1, 1}, {7, 0}, {-1, 0}};  // stored, shown
    for (auto [stored, shown] : table) {
        // Without this, a line logged by an earlier row could answer for the current one in the
        // last check of the loop.
        plat::log().clear();
        PlayerPrefHelper::SetCurrentSelectedPlayer(stored);
        build_level();
        // The choice is made in the first frame, not in build_level. With every model switched on
        // beforehand, the two inactive ones prove that the controller switched them off.
        for (auto& m : player->AvailablePlayers) m->set_active(true);
        step();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(player->AvailablePlayers[size_t(i)]->active_self(), i == shown) << stored << " model " << i;
        // The expected avatars are numbered from 10 in model order: stored 2 gives avatar 12,
        // while stored 7 shows model 0 and gives avatar 10.
        EXPECT_EQ(animator->avatar, 10 + shown) << stored;
        EXPECT_TRUE(animator->enabled());
        EXPECT_EQ(logged("[PlayerController] SelectingPlayer"), shown != stored) << stored;
    }
}

TEST_F(LevelTest, OneModelIsShownAndNoModelsLeaveTheSceneAsItIs) {
    PlayerPrefHelper::SetCurrentSelectedPlayer(0);
    build_level();
    player->AvailablePlayers.resize(1);
    step();
    EXPECT_EQ(animator->avatar, 10);
    EXPECT_TRUE(player->AvailablePlayers[0]->active_self());

    build_level();
    // Taken before the list is cleared, since the object stays in the scene but can no longer be
    // reached through the player.
    SceneObject* model = player->AvailablePlayers[1].get();
    player->AvailablePlayers.clear();
    // 4 lies outside the 10 to 12 that the models lend, so any assignment by the controller would
    // show.
    animator->avatar = 4;
    step();
    EXPECT_EQ(animator->avatar, 4);
    EXPECT_TRUE(model->active_self());
}

// ---- Pursuer-aware hiding

TEST_F(LevelTest, ThePursuerAwareHideStopsThePursuerAndReleasesItOnTheWayOut) {
    TestPursuer* pursuer = nullptr;
    start_level([&] { pursuer = engine().create_object("Pursuer")->add_component<TestPursuer>(); });
    // Two different things share a name here: the player's CanFollow is a reference to the
    // pursuer, found by the controller itself, while the pursuer's CanFollow is the flag that lets
    // it run.
    ASSERT_EQ(player->CanFollow.get(), pursuer);
    pursuer->CanFollow = true;  // released by the intro

    player->ToHideAction_level4();
    EXPECT_FALSE(pursuer->CanFollow);
    EXPECT_TRUE(tpc->inBox);
    EXPECT_EQ(landings(), 1);
    step(10);
    pursuer->CanFollow = true;  // something else releases it meanwhile
    player->ToHideAction_level4();  // restarts the box and stops the pursuer again
    EXPECT_FALSE(pursuer->CanFollow);
    // The press at frame 10 restarted the wait, so the box shows 20 frames after that press, at
    // frame 30 of the cycle.
    step(20);
    EXPECT_TRUE(player->isHiden);
    pursuer->CanFollow = true;
    step(20);  // the end of the box sequence stops it once more
    EXPECT_TRUE(player->canShow);
    EXPECT_FALSE(pursuer->CanFollow);

    player->ToHideAction_level4();
    EXPECT_TRUE(pursuer->CanFollow);
    EXPECT_FALSE(player->isHiden);
    EXPECT_FALSE(box->active_self());
    EXPECT_EQ(landings(), 3);
}

TEST_F(LevelTest, ThePlainHideLeavesThePursuerRunningAndNoPursuerLeavesTheCycleAlone) {
    TestPursuer* pursuer = nullptr;
    start_level([&] { pursuer = engine().create_object("Pursuer")->add_component<TestPursuer>(); });
    pursuer->CanFollow = true;
    player->ToHideAction();
    step(40);
    player->ToHideAction();
    EXPECT_TRUE(pursuer->CanFollow);

    // A second level without a pursuer: the player's reference is empty, and the pursuer-aware
    // hide must run the same 20 + 20 frame cycle without one.
    start_level();
    EXPECT_FALSE(player->CanFollow);
    player->ToHideAction_level4();
    step(40);
    EXPECT_TRUE(player->isHiden);
    EXPECT_TRUE(player->canShow);
    player->ToHideAction_level4();
    EXPECT_FALSE(player->isHiden);
}

}  // namespace
