// The player controller in a small level: character choice, the hide cycle on its timing, the
// interact button, the trigger rules and the probe. Frames are 1/64 s, so "0.3 s after the press"
// is frame 20 (0.3125 s) and "0.6 s" is frame 40 (the second wait starts when the first ended).
#include "levels/PlayerController_fixture.h"

#include "levels/Butels.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// An interactable that counts what the controller does to it.
struct Probe : Interactable {
    int hovers = 0, exits = 0, uses = 0;
    // Calls through to the base so that the outline colours checked in the tests below still
    // change; the counter alone would not show them.
    void OnHoverEnter() override {
        Interactable::OnHoverEnter();
        ++hovers;
    }
    void OnHoverExit() override {
        Interactable::OnHoverExit();
        ++exits;
    }
    // Leaves the base out, so a use has no effect beyond the count.
    void OnInteracting() override { ++uses; }
};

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

// ---- Hiding

TEST_F(LevelTest, TheHideCycleGoesInAfterAFewTenthsAndOutOnlyOnceUnlocked) {
    start_level();
    int hides = 0;
    // Counts the presses that start getting in. The press while locked and the one that comes out
    // must both leave the count at 1.
    PlayerController::onhide.add([&] { ++hides; });

    player->ToHideAction();  // out -> getting in
    EXPECT_TRUE(tpc->inBox);
    EXPECT_TRUE(animator->get_bool("ToHide"));
    EXPECT_FALSE(player->isHiden);
    EXPECT_FALSE(box->active_self());
    EXPECT_EQ(hides, 1);
    // The wait is 0.3 s, which is 19.2 frames: after 19 frames (0.297 s) the player is still
    // getting in, and the 20th (0.3125 s) ends the wait.
    step(19);
    EXPECT_FALSE(player->isHiden);
    step(1);  // hidden, locked
    EXPECT_TRUE(player->isHiden);
    EXPECT_TRUE(box->active_self());
    EXPECT_FALSE(player->canShow);

    player->ToHideAction();  // a press while locked only lets the character move at full speed
    EXPECT_FALSE(tpc->inBox);
    EXPECT_TRUE(player->isHiden);
    EXPECT_TRUE(box->active_self());
    EXPECT_TRUE(animator->get_bool("ToHide"));
    EXPECT_EQ(hides, 1);
    // The second wait is counted from frame 20, when the box appeared, and not from the press just
    // made. It therefore ends at frame 40, and frame 39 is still locked.
    step(19);
    EXPECT_FALSE(player->canShow);
    step(1);
    EXPECT_TRUE(player->canShow);

    player->ToHideAction();  // hidden -> out
    EXPECT_FALSE(tpc->inBox);
    EXPECT_FALSE(player->isHiden);
    EXPECT_FALSE(box->active_self());
    EXPECT_FALSE(animator->get_bool("ToHide"));
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(landings(), 3);  // every press, the one that changed nothing too
    for (auto& p : audio->played) {
        EXPECT_EQ(p.params.volume, 1.0f);
        EXPECT_TRUE(p.params.positional);
        EXPECT_NEAR(glm::length(p.params.position - player_object->position()), 0.0f, 0.05f);
    }
}

TEST_F(LevelTest, ASecondPressWhileGettingInRestartsTheBox) {
    start_level();
    int hides = 0;
    PlayerController::onhide.add([&] { ++hides; });
    player->ToHideAction();
    step(10);
    // Getting in is not yet hidden, so this press counts as a fresh hide: the event fires again
    // and the wait starts over from frame 10.
    player->ToHideAction();
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(landings(), 2);
    step(19);  // 29 frames after the first press
    // The first sequence would have shown the box at frame 20. Still being out of it at frame 29
    // shows that only the restarted one counts, and it is due at frame 30.
    EXPECT_FALSE(player->isHiden);
    EXPECT_FALSE(box->active_self());
    step(1);
    EXPECT_TRUE(player->isHiden);
    EXPECT_EQ(eng.running_sequences(), 1u);  // the first box sequence was stopped
    step(20);
    EXPECT_TRUE(player->canShow);
    EXPECT_EQ(eng.running_sequences(), 0u);
}

TEST_F(LevelTest, TheBoxSequenceIsFrozenAtTimeScaleZero) {
    start_level();
    player->ToHideAction();
    eng.set_time_scale(0);
    // At normal speed 100 frames are 1.56 s, well past both waits, so only the stopped clock can
    // keep the player unhidden.
    step(100);
    EXPECT_FALSE(player->isHiden);
    eng.set_time_scale(1);
    step(1);  // the frame's clock moves again
    step(19);
    EXPECT_TRUE(player->isHiden);
}

// One row of the enemy table: when the guard touches the player, counted from the hide press, and
// whether that loses the level.
struct TouchCase {
    int frames_after_press;  // -1: no press at all
    bool fails;
};

// Lets GoogleTest print a failing row in words instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const TouchCase& c) {
    return os << "touch " << c.frames_after_press << " frames after the press";
}

class EnemyTouch : public LevelTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(EnemyTouch, AnEnemyFailsTheLevelUnlessThePlayerCountsAsHidden) {
    SceneObject* enemy = nullptr;
    start_level([&] { enemy = add_zone("Guard", "Enemy"); });
    if (GetParam().frames_after_press >= 0) {
        player->ToHideAction();
        step(GetParam().frames_after_press);
    }
    touch(enemy);
    // A failure shows in three places that must agree: one error line, the time scale at 0 and the
    // fail panel on. A touch while hidden leaves all three as they were.
    EXPECT_EQ(error_lines("Fail Method!"), GetParam().fails ? 1 : 0) << GetParam().frames_after_press;
    EXPECT_EQ(eng.time().scale, GetParam().fails ? 0.0f : 1.0f);
    EXPECT_EQ(run.failPanel->active_self(), GetParam().fails);
}

// The limit is the box appearing at frame 20, not the press: 0 and 17 are still getting in and
// lose. 20 is hidden but locked and 45 is hidden and unlocked, and both are spared, so the lock
// plays no part.
INSTANTIATE_TEST_SUITE_P(Table, EnemyTouch,
                         ::testing::Values(TouchCase{-1, true}, TouchCase{0, true}, TouchCase{17, true},
                                           TouchCase{20, false}, TouchCase{45, false}));

TEST_F(LevelTest, AGuardStillInsideWhenThePlayerComesOutDoesNotFailUntilItTouchesAgain) {
    SceneObject* enemy = nullptr;
    start_level([&] { enemy = add_zone("Guard", "Enemy"); });
    player->ToHideAction();
    // Frame 40 ends the second wait as well; a frame earlier the next press would find the player
    // locked and would not bring it out.
    step(40);
    touch(enemy);
    player->ToHideAction();  // out, with the guard still overlapping: no new touch
    step(5);
    EXPECT_EQ(error_lines("Fail Method!"), 0);
    // The rule acts on entering a volume, so the guard has to leave before a touch can count
    // again.
    part(enemy);
    touch(enemy);
    EXPECT_EQ(error_lines("Fail Method!"), 1);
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

// ---- The interact button

TEST_F(LevelTest, TheButtonFollowsTheCurrentInteractableAndActsOnIt) {
    Probe* a = nullptr;
    start_level([&] { a = add_volume<Probe>("Lever"); });
    EXPECT_FALSE(button().interactable);
    touch(&a->object());
    EXPECT_TRUE(logged("Lever"));
    EXPECT_EQ(player->interactable.get(), a);
    EXPECT_TRUE(button().interactable);
    EXPECT_GE(a->hovers, 1);
    EXPECT_EQ(a->outline->color, Interactable::kGreen);
    // How often the hover ran during the touch is left open, so the count so far becomes the base
    // for the check per frame: three more frames must add exactly three.
    const int hovers = a->hovers;
    step(3);
    EXPECT_EQ(a->hovers, hovers + 3);  // every frame while current
    tap(&button());
    EXPECT_EQ(a->uses, 1);
    EXPECT_EQ(button().on_click.listener_count(), 1u);  // replaced, not piled up

    part(&a->object());
    EXPECT_TRUE(logged("Lever exit"));
    EXPECT_FALSE(player->interactable);
    EXPECT_FALSE(button().interactable);
    EXPECT_EQ(a->outline->color, Interactable::kRed);
    EXPECT_EQ(a->exits, 1);
}

TEST_F(LevelTest, TheButtonKeepsTheSceneListenersAndItsStateWhileHidden) {
    Probe* a = nullptr;
    int scene_clicks = 0;
    start_level([&] {
        a = add_volume<Probe>("Lever");
        // Scene listeners are counted apart from those the controller binds. The controller
        // replaces its own listener, and this one has to survive that and fire on each tap.
        run.interactButton->on_click.add_scene_listener([&] { ++scene_clicks; });
    });
    touch(&a->object());
    player->ToHideAction();
    step(20);
    ASSERT_TRUE(player->isHiden);
    part(&a->object());  // leaving clears the interactable, but not the button while hidden
    EXPECT_FALSE(player->interactable);
    EXPECT_TRUE(button().interactable);
    // While the player is hidden the controller neither updates the button nor hovers, so this
    // count must not move even though frames pass.
    const int hovers = a->hovers;
    tap(&button());
    EXPECT_EQ(a->uses, 1);  // the last listener is still bound
    EXPECT_EQ(scene_clicks, 1);
    EXPECT_EQ(a->hovers, hovers);
    step(20);
    player->ToHideAction();
    // The first frame after coming out brings the button up to date: the volume was left long ago,
    // so it goes grey only now.
    step();
    EXPECT_FALSE(button().interactable);
    EXPECT_EQ(scene_clicks, 1);
    EXPECT_EQ(button().on_click.scene_listener_count(), 1u);
}

TEST_F(LevelTest, WithInteractOffTheButtonIsNeverEnabledButVolumesStillCount) {
    Probe* a = nullptr;
    start_level([&] { a = add_volume<Probe>("Lever"); });
    // Only the button side is switched off. Entering still sets the current interactable, and the
    // hover count of 0 shows that hovering belongs to the same part as enabling the button.
    player->interact = false;
    touch(&a->object());
    EXPECT_EQ(player->interactable.get(), a);
    EXPECT_FALSE(button().interactable);
    EXPECT_EQ(a->hovers, 0);
}

TEST_F(LevelTest, OfTwoOverlappingVolumesTheLastEnteredIsCurrentAndLeavingEitherClears) {
    Probe* a = nullptr;
    Probe* b = nullptr;
    start_level([&] {
        a = add_volume<Probe>("A");
        b = add_volume<Probe>("B");
    });
    // The order matters: entering B while A is current sends A its exit and puts B in its place.
    touch(&a->object());
    touch(&b->object());
    EXPECT_EQ(player->interactable.get(), b);
    EXPECT_EQ(a->exits, 1);
    EXPECT_EQ(a->outline->color, Interactable::kRed);
    // Leaving A clears whatever is current, even though the player still stands in B, and the exit
    // goes to B. Nothing falls back to the volume still overlapped.
    part(&a->object());
    EXPECT_FALSE(player->interactable);
    EXPECT_EQ(b->exits, 1);
    EXPECT_FALSE(button().interactable);
}

TEST_F(LevelTest, ADestroyedInteractableIsDroppedAndGreysTheButtonOut) {
    Probe* a = nullptr;
    start_level([&] { a = add_volume<Probe>("Lever"); });
    touch(&a->object());
    ASSERT_TRUE(button().interactable);
    // No exit is reported for this, as the volume is never left; the controller has to notice by
    // itself that its reference went empty.
    eng.destroy(a);  // the component only: its volume stays
    step(2);
    EXPECT_FALSE(player->interactable);
    EXPECT_FALSE(button().interactable);
}

// ---- Tags

TEST_F(LevelTest, TheGoalWinsOnlyWithAButel) {
    SceneObject* goal = nullptr;
    Butels* butel = nullptr;
    start_level([&] {
        goal = add_zone("Door", "Bab_alkhawa");
        butel = add_volume<Butels>("Bottle", {0, 0, 1, 1});
    });
    touch(goal);
    EXPECT_EQ(error_lines("Win Method!"), 0);
    EXPECT_EQ(eng.time().scale, 1.0f);
    // The goal is also judged on entering, so the player must leave it before the second try with
    // the butel in hand.
    part(goal);
    player->Butel(butel);
    touch(goal);
    EXPECT_EQ(error_lines("Win Method!"), 1);
    EXPECT_EQ(eng.time().scale, 0.0f);
    // The win has effects beyond the stopped clock: it leaves the cash at 150, stores Level as 1
    // and asks for a single interstitial.
    EXPECT_EQ(PlayerPrefHelper::GetCash(), 150);
    EXPECT_EQ(eng.store().get("Level"), 1);
    EXPECT_EQ(scripted_ads().counts.interstitial, 1);
}

TEST_F(LevelTest, TheOnceVolumeSwitchesOffItsBoxCollider) {
    SceneObject* once = nullptr;
    start_level([&] { once = add_zone("Once", "Bab_alkhawi"); });
    touch(once);
    EXPECT_FALSE(once->get_component<BoxCollider>()->enabled());
    // The second visit meets a collider that is already off; it must neither switch it back on nor
    // raise an error.
    part(once);
    touch(once);
    EXPECT_FALSE(once->get_component<BoxCollider>()->enabled());
    EXPECT_EQ(error_lines(""), 0);
}

// ---- Carrying

TEST_F(LevelTest, CarryingShowsThePocketInTheButelsMaterialAndDroppingHidesIt) {
    Butels* butel = nullptr;
    start_level([&] { butel = add_volume<Butels>("Bottle", {0.9f, 0.1f, 0.2f, 1}); });
    EXPECT_FALSE(player->holdingButel());
    // Butel with an argument sets what is carried and null drops it; without an argument it
    // returns what is carried.
    player->Butel(butel);
    EXPECT_TRUE(player->holdingButel());
    EXPECT_EQ(player->Butel(), butel);
    EXPECT_TRUE(pocket->active_self());
    EXPECT_EQ(pocket->get_component<MeshRenderer>()->material.color, vec4(0.9f, 0.1f, 0.2f, 1));
    player->Butel(nullptr);
    EXPECT_FALSE(player->holdingButel());
    EXPECT_FALSE(pocket->active_self());

    player->Butel(butel);
    eng.destroy(&butel->object());
    step();
    EXPECT_FALSE(player->holdingButel());  // a butel gone from the scene is not carried
}

// ---- The probe

TEST_F(LevelTest, TheProbeFindsTheInteractableAheadWithinItsReach) {
    Probe* near_one = nullptr;
    Probe* other = nullptr;
    start_level([&] {
        near_one = add_volume<Probe>("Near");
        other = add_volume<Probe>("Other");
    });
    // Ahead along +z, clear of the player's capsule.
    near_one->object().set_position(kStart + vec3(0, 0, 1.3f));
    // Frames run so that the moved volume is in place for the probe. At 1.3 ahead its centre is
    // already within the reach of 0.4 + 1, yet it does not touch the player, so nothing is current
    // until the probe is called.
    step(2);
    ASSERT_FALSE(player->interactable);
    EXPECT_TRUE(player->someIteractable());
    EXPECT_EQ(player->interactable.get(), near_one);

    player->someIteractable();  // the same one again: no exit
    EXPECT_EQ(near_one->exits, 0);

    // The two volumes trade places, so the probe finds a different one at the same spot and has to
    // send the old one its exit.
    near_one->object().set_position(kParked);
    other->object().set_position(kStart + vec3(0, 0, 1.3f));
    step(2);
    EXPECT_TRUE(player->someIteractable());
    EXPECT_EQ(player->interactable.get(), other);
    EXPECT_EQ(near_one->exits, 1);

    other->object().set_position(kStart + vec3(0, 0, 2.6f));  // beyond 0.4 + 1 + its half depth
    step(2);
    EXPECT_FALSE(player->someIteractable());
    EXPECT_EQ(player->interactable.get(), other);  // a miss changes nothing

    other->object().set_position(kStart + vec3(0, 0, 1.3f));
    step(2);
    // The field is a bit mask: this value keeps every layer but layer 0, so the volume is passed
    // over at a distance where it was found before.
    player->layer = ~(1u << 0);
    EXPECT_FALSE(player->someIteractable());  // not on the probed layers
}

}  // namespace
