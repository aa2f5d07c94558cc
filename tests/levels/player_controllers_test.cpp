// What both player controllers do alike, typed over each with the level run it reports to: the
// hide cycle on its timing, the interact button, the trigger rules, carrying and the probe. Frames
// are 1/64 s, so "0.3 s after the press" is frame 20 (0.3125 s) and "0.6 s" is frame 40.
#include <gtest/gtest.h>

#include <string>

#include "levels/Butels.h"
#include "levels/PlayerController_fixture.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// The first controller's level run: canvasmanager with its panels.
struct CanvasRun {
    using Controller = PlayerController;
    using Other = PlayerController2;
    // kName is the bracketed prefix of the controller's error lines and kRun the level run they
    // report as missing; the tests build the expected messages from both.
    static constexpr const char* kName = "PlayerController";
    static constexpr const char* kRun = "canvasmanager";

    void build() { parts = make_level_run(1); }
    Button* button() const { return parts.interactButton; }
    // Losses and wins are read from the log, so a test that builds several levels has to clear the
    // log between them.
    int losses() const { return error_lines("Fail Method!"); }
    bool loss_shown() const { return parts.failPanel->active_self(); }
    int wins() const { return error_lines("Win Method!"); }
    // Winning here pays cash, stores the level, opens the win panel and shows exactly one
    // interstitial.
    void expect_won() const {
        EXPECT_EQ(PlayerPrefHelper::GetCash(), 150);
        EXPECT_EQ(engine().store().get("Level"), 1);
        EXPECT_TRUE(parts.winPanel->active_self());
        EXPECT_EQ(scripted_ads().counts.interstitial, 1);
    }

    LevelRunParts parts;
};

// The second's: the event hub GameManager with its button panel and countdown.
struct HubRun {
    using Controller = PlayerController2;
    using Other = PlayerController;
    static constexpr const char* kName = "PlayerController2";
    static constexpr const char* kRun = "GameManager";

    // Must run inside a scene build, as start_level does it. The level number 11 set here is the
    // one expect_won looks for in the store.
    void build() {
        auto* canvas = make_canvas("Canvas");
        buttons = engine().create_object("Canvas_Buttons", canvas);
        buttons->add_component<RectWidget>()->stretch();
        auto* b = engine().create_object("Interact", buttons);
        add_rect(b, {0.9f, 0.1f}, {0, 0}, {200, 200});
        b->add_component<Image>();
        interact = b->add_component<Button>();
        hub = engine().create_object("GameManager")->add_component<GameManager>();
        hub->level = 11;
        hub->time = 90;
        hub->Canvas_Buttons = buttons;
        hub->buttonIteracteble = interact;
        timer = engine().create_object("Timer")->add_component<Timer>();
    }
    Button* button() const { return interact; }
    int losses() const { return log().count("Over"); }
    // This run has no fail panel to look at; a loss shows in its button panel being switched off.
    bool loss_shown() const { return !buttons->active_self(); }
    int wins() const { return log().count("win"); }
    void expect_won() const {
        EXPECT_EQ(engine().store().get("Level"), 11);
        EXPECT_FALSE(timer->Running());
    }

    SceneObject* buttons = nullptr;
    Button* interact = nullptr;
    GameManager* hub = nullptr;
    Timer* timer = nullptr;
};

// An interactable that counts what the controller does to it.
struct Probe : Interactable {
    // The hover overrides call the base first so that the outline still changes colour, which the
    // tests check next to the counts.
    int hovers = 0, exits = 0, uses = 0;
    void OnHoverEnter() override {
        Interactable::OnHoverEnter();
        ++hovers;
    }
    void OnHoverExit() override {
        Interactable::OnHoverExit();
        ++exits;
    }
    void OnInteracting() override { ++uses; }
};

// Each test runs once per level run, with the matching controller as the player. The base class
// depends on the type parameter, so inherited members need this-> in the tests, and member
// templates this->template.
template <class LevelRun>
class Controllers : public PlayerLevelTest<typename LevelRun::Controller> {
protected:
    // The floor, the level run (unless `with_run` is off), the player; `extra` adds more scene data.
    void start_level(const std::function<void()>& extra = {}, bool with_run = true) {
        // Opens a fresh scene each time, so one test may call it repeatedly. The run is built
        // before the player, and extra comes last so that it can already use the player and the
        // run's button. The closing step gives everything its first frame.
        this->eng.open_empty_scene("03_level01", 3);
        this->eng.build([&] {
            this->make_floor();
            if (with_run) run.build();
            this->make_player();
            if (extra) extra();
        });
        this->step();
    }
    Button& button() const { return *run.button(); }

    LevelRun run;
};

using Runs = ::testing::Types<CanvasRun, HubRun>;
TYPED_TEST_SUITE(Controllers, Runs);

// ---- Hiding

TYPED_TEST(Controllers, TheHideCycleGoesInAfterAFewTenthsAndOutOnlyOnceUnlocked) {
    this->start_level();
    int hides = 0, others = 0;
    // The hide event is static, one per controller type, so listening on the other type as well
    // shows that a press does not announce on both.
    TypeParam::Controller::onhide.add([&] { ++hides; });
    TypeParam::Other::onhide.add([&] { ++others; });
    auto& player = *this->player;

    player.ToHideAction();  // out -> getting in
    EXPECT_TRUE(this->tpc->inBox);
    EXPECT_TRUE(this->animator->get_bool("ToHide"));
    EXPECT_FALSE(player.isHiden);
    EXPECT_FALSE(this->box->active_self());
    EXPECT_EQ(hides, 1);
    // 0.3 s is 19.2 frames, so after 19 frames (0.297 s) the player is still getting in and the
    // 20th completes the wait.
    this->step(19);
    EXPECT_FALSE(player.isHiden);
    this->step(1);  // hidden, locked
    EXPECT_TRUE(player.isHiden);
    EXPECT_TRUE(this->box->active_self());
    EXPECT_FALSE(player.canShow);

    player.ToHideAction();  // a press while locked only lets the character move at full speed
    EXPECT_FALSE(this->tpc->inBox);
    EXPECT_TRUE(player.isHiden);
    EXPECT_TRUE(this->box->active_self());
    EXPECT_TRUE(this->animator->get_bool("ToHide"));
    // The unlock comes 20 frames after the hiding, at frame 40, and the press in between neither
    // restarts nor shortens that wait.
    this->step(19);
    EXPECT_FALSE(player.canShow);
    this->step(1);
    EXPECT_TRUE(player.canShow);

    player.ToHideAction();  // hidden -> out
    EXPECT_FALSE(this->tpc->inBox);
    EXPECT_FALSE(player.isHiden);
    EXPECT_FALSE(this->box->active_self());
    EXPECT_FALSE(this->animator->get_bool("ToHide"));
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(others, 0);  // each controller announces on its own event
    EXPECT_EQ(this->landings(), 3);  // every press, the one that changed nothing too
    // Each thud plays at full volume from the player's own position. The small tolerance allows
    // for the player settling between the press and this check.
    for (auto& p : this->audio->played) {
        EXPECT_EQ(p.params.volume, 1.0f);
        EXPECT_TRUE(p.params.positional);
        EXPECT_NEAR(glm::length(p.params.position - this->player_object->position()), 0.0f, 0.05f);
    }
}

TYPED_TEST(Controllers, ASecondPressWhileGettingInRestartsTheBox) {
    this->start_level();
    int hides = 0;
    TypeParam::Controller::onhide.add([&] { ++hides; });
    // A baseline is needed because the level may run sequences of its own; the box sequence is
    // counted on top of it.
    const size_t level_sequences = this->eng.running_sequences();  // the hub's countdown
    this->player->ToHideAction();
    this->step(10);
    this->player->ToHideAction();
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(this->landings(), 2);
    // Had the first sequence survived, it would have shown the box at its frame 20, ten frames
    // after the second press. At 29 the box must still be off.
    this->step(19);  // 29 frames after the first press
    EXPECT_FALSE(this->player->isHiden);
    EXPECT_FALSE(this->box->active_self());
    this->step(1);
    EXPECT_TRUE(this->player->isHiden);
    EXPECT_EQ(this->eng.running_sequences(), level_sequences + 1);  // the first box sequence was stopped
    // The remaining wait runs out, and the count returns to the baseline: a finished box sequence
    // leaves nothing running.
    this->step(20);
    EXPECT_TRUE(this->player->canShow);
    EXPECT_EQ(this->eng.running_sequences(), level_sequences);
}

TYPED_TEST(Controllers, TheBoxSequenceIsFrozenAtTimeScaleZero) {
    this->start_level();
    this->player->ToHideAction();
    this->eng.set_time_scale(0);
    // The waits count scaled time, so none of these 100 frames brings the box nearer and the full
    // 20 are still due afterwards.
    this->step(100);
    EXPECT_FALSE(this->player->isHiden);
    this->eng.set_time_scale(1);
    this->step(1);  // the frame's clock moves again
    this->step(19);
    EXPECT_TRUE(this->player->isHiden);
}

TYPED_TEST(Controllers, WithoutAThirdPersonControllerEachPressSaysSoAndTheCycleStillRuns) {
    // The player already exists when extra runs, so the reference can be cleared before the first
    // frame.
    this->start_level([&] { this->player->thirdPersonController = nullptr; });
    this->player->ToHideAction();
    this->step(40);
    EXPECT_TRUE(this->player->canShow);
    this->player->ToHideAction();
    EXPECT_FALSE(this->player->isHiden);
    EXPECT_EQ(error_lines("[" + std::string(TypeParam::kName) + "] hide: thirdPersonController is not set"), 2);
    EXPECT_EQ(this->landings(), 0);  // the thud is the third-person controller's clip
}

// ---- A guard's touch

TYPED_TEST(Controllers, AGuardLosesTheLevelUnlessThePlayerCountsAsHidden) {
    // At 0 and 17 frames the player is still getting in and can be caught. At 20 the box has just
    // closed, and at 45 the player is free to leave but still inside, so neither loses.
    const std::pair<int, bool> table[] = {{-1, true}, {0, true}, {17, true}, {20, false}, {45, false}};
    for (auto [frames_after_press, loses] : table) {  // -1: no press at all
        plat::log().clear();
        // A losing row leaves the time scale at 0, which would freeze the next row's hide wait;
        // the log is cleared for the same reason, since losses are counted in it.
        this->eng.set_time_scale(1);
        SceneObject* guard = nullptr;
        this->start_level([&] { guard = this->add_zone("Guard", "Enemy"); });
        if (frames_after_press >= 0) {
            this->player->ToHideAction();
            this->step(frames_after_press);
        }
        this->touch(guard);
        EXPECT_EQ(this->run.losses(), loses ? 1 : 0) << frames_after_press;
        EXPECT_EQ(this->run.loss_shown(), loses) << frames_after_press;
        EXPECT_EQ(this->eng.time().scale, loses ? 0.0f : 1.0f) << frames_after_press;
    }
}

TYPED_TEST(Controllers, AGuardStillInsideWhenThePlayerComesOutDoesNotLoseUntilItTouchesAgain) {
    SceneObject* guard = nullptr;
    this->start_level([&] { guard = this->add_zone("Guard", "Enemy"); });
    this->player->ToHideAction();
    this->step(40);
    this->touch(guard);
    this->player->ToHideAction();  // out, with the guard still overlapping: no new touch
    this->step(5);
    EXPECT_EQ(this->run.losses(), 0);
    // Only entering the volume counts as a touch, so the guard has to leave before it can catch
    // the player.
    this->part(guard);
    this->touch(guard);
    EXPECT_EQ(this->run.losses(), 1);
}

// ---- The goal and the once volume

TYPED_TEST(Controllers, TheGoalWinsOnlyWithAButel) {
    SceneObject* goal = nullptr;
    Butels* butel = nullptr;
    this->start_level([&] {
        goal = this->add_zone("Door", "Bab_alkhawa");
        butel = this->template add_volume<Butels>("Bottle", {0, 0, 1, 1});
    });
    // Without a butel the visit changes nothing: no win is logged and time keeps running.
    this->touch(goal);
    EXPECT_EQ(this->run.wins(), 0);  // the exit stays open for a later visit
    EXPECT_EQ(this->eng.time().scale, 1.0f);
    // The goal too reacts on entry, so the player must leave it before the second visit can count.
    this->part(goal);
    this->player->Butel(butel);
    this->touch(goal);
    EXPECT_EQ(this->run.wins(), 1);
    EXPECT_EQ(this->eng.time().scale, 0.0f);
    this->run.expect_won();
}

TYPED_TEST(Controllers, WithoutALevelRunAGuardAndTheGoalSayWhatIsMissing) {
    SceneObject* guard = nullptr;
    SceneObject* goal = nullptr;
    Butels* butel = nullptr;
    this->start_level(
        [&] {
            guard = this->add_zone("Guard", "Enemy");
            goal = this->add_zone("Door", "Bab_alkhawa");
            butel = this->template add_volume<Butels>("Bottle");
        },
        false);
    // The goal is tried with a butel in hand, because without one the controller would not get as
    // far as looking for the level run.
    const std::string name = TypeParam::kName, run = TypeParam::kRun;
    EXPECT_EQ(error_lines("[" + name + "] interact: no " + run + " with an interact button in the level"), 1);
    this->step(3);  // said once, not every frame
    EXPECT_EQ(error_lines("interact: no"), 1);
    this->touch(guard);
    EXPECT_EQ(error_lines("[" + name + "] Enemy: the level has no " + run), 1);
    this->player->Butel(butel);
    this->touch(goal);
    EXPECT_EQ(error_lines("[" + name + "] Bab_alkhawa: the level has no " + run), 1);
}

TYPED_TEST(Controllers, TheOnceVolumeSwitchesOffItsBoxCollider) {
    SceneObject* once = nullptr;
    this->start_level([&] { once = this->add_zone("Once", "Bab_alkhawi"); });
    this->touch(once);
    EXPECT_FALSE(once->template get_component<BoxCollider>()->enabled());
    // A second visit must not switch the collider back on or log an error.
    this->part(once);
    this->touch(once);
    EXPECT_FALSE(once->template get_component<BoxCollider>()->enabled());
    EXPECT_EQ(error_lines(""), 0);
}

// ---- The interact button

TYPED_TEST(Controllers, TheButtonFollowsTheCurrentInteractableAndActsOnIt) {
    Probe* a = nullptr;
    this->start_level([&] { a = this->template add_volume<Probe>("Lever"); });
    Button& button = this->button();
    EXPECT_FALSE(button.interactable);
    this->touch(&a->object());
    EXPECT_TRUE(this->logged("Lever"));
    EXPECT_EQ(this->player->interactable.get(), a);
    EXPECT_TRUE(button.interactable);
    // Only a lower bound here; the exact rate of one hover a frame is measured from the count
    // taken below.
    EXPECT_GE(a->hovers, 1);
    EXPECT_EQ(a->outline->color, Interactable::kGreen);
    const int hovers = a->hovers;
    this->step(3);
    EXPECT_EQ(a->hovers, hovers + 3);  // every frame while current
    this->tap(&button);
    EXPECT_EQ(a->uses, 1);
    // The action is bound again while the interactable is current, so each binding has to replace
    // the last, or one tap would use the lever several times.
    EXPECT_EQ(button.on_click.listener_count(), 1u);  // replaced, not piled up

    this->part(&a->object());
    EXPECT_TRUE(this->logged("Lever exit"));
    EXPECT_FALSE(this->player->interactable);
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(a->outline->color, Interactable::kRed);
    EXPECT_EQ(a->exits, 1);
}

TYPED_TEST(Controllers, TheButtonKeepsTheSceneListenersAndItsStateWhileHidden) {
    Probe* a = nullptr;
    int scene_clicks = 0;
    this->start_level([&] {
        a = this->template add_volume<Probe>("Lever");
        // Listeners that belong to the scene are kept apart from those bound at run time, and
        // rebinding the action must not remove them.
        this->button().on_click.add_scene_listener([&] { ++scene_clicks; });
    });
    Button& button = this->button();
    this->touch(&a->object());
    this->player->ToHideAction();
    this->step(20);
    ASSERT_TRUE(this->player->isHiden);
    this->part(&a->object());  // leaving clears the interactable, but not the button while hidden
    EXPECT_FALSE(this->player->interactable);
    // While the player is hidden the controller leaves the button alone, so it stays enabled and
    // bound to the lever although nothing is current any more.
    EXPECT_TRUE(button.interactable);
    const int hovers = a->hovers;
    this->tap(&button);
    EXPECT_EQ(a->uses, 1);  // the last listener is still bound
    EXPECT_EQ(scene_clicks, 1);
    EXPECT_EQ(a->hovers, hovers);
    // Completes the wait until the box unlocks; a press before that would not let the player out,
    // and the button would stay as it is.
    this->step(20);
    this->player->ToHideAction();
    this->step();
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(scene_clicks, 1);
    EXPECT_EQ(button.on_click.scene_listener_count(), 1u);
}

TYPED_TEST(Controllers, WithInteractOffTheButtonIsNeverEnabledButVolumesStillCount) {
    Probe* a = nullptr;
    this->start_level([&] { a = this->template add_volume<Probe>("Lever"); });
    this->player->interact = false;
    this->touch(&a->object());
    // The trigger still records the current interactable; the switch stops what follows from it,
    // the hover calls and the enabling of the button.
    EXPECT_EQ(this->player->interactable.get(), a);
    EXPECT_FALSE(this->button().interactable);
    EXPECT_EQ(a->hovers, 0);
}

TYPED_TEST(Controllers, OfTwoOverlappingVolumesTheLastEnteredIsCurrentAndLeavingEitherClears) {
    Probe* a = nullptr;
    Probe* b = nullptr;
    this->start_level([&] {
        a = this->template add_volume<Probe>("A");
        b = this->template add_volume<Probe>("B");
    });
    this->touch(&a->object());
    // Entering B while still inside A makes B current and gives A its exit, so A's outline turns
    // red before the player has left it.
    this->touch(&b->object());
    EXPECT_EQ(this->player->interactable.get(), b);
    EXPECT_EQ(a->exits, 1);
    EXPECT_EQ(a->outline->color, Interactable::kRed);
    // Leaving A clears whatever is current, here B, which gets its exit although the player is
    // still inside it.
    this->part(&a->object());
    EXPECT_FALSE(this->player->interactable);
    EXPECT_EQ(b->exits, 1);
    EXPECT_FALSE(this->button().interactable);
}

TYPED_TEST(Controllers, ADestroyedInteractableIsDroppedAndGreysTheButtonOut) {
    Probe* a = nullptr;
    this->start_level([&] { a = this->template add_volume<Probe>("Lever"); });
    this->touch(&a->object());
    ASSERT_TRUE(this->button().interactable);
    // With the volume still there the player does not leave it, so the controller has to notice
    // for itself that the component is gone.
    this->eng.destroy(a);  // the component only: its volume stays
    this->step(2);
    EXPECT_FALSE(this->player->interactable);
    EXPECT_FALSE(this->button().interactable);
}

// ---- Carrying

TYPED_TEST(Controllers, CarryingShowsThePocketInTheButelsMaterialAndDroppingHidesIt) {
    Butels* butel = nullptr;
    this->start_level([&] { butel = this->template add_volume<Butels>("Bottle", {0.9f, 0.1f, 0.2f, 1}); });
    auto& player = *this->player;
    EXPECT_FALSE(player.holdingButel());
    // Butel with an argument sets what is carried, null meaning nothing; without one it returns
    // it.
    player.Butel(butel);
    EXPECT_TRUE(player.holdingButel());
    EXPECT_EQ(player.Butel(), butel);
    EXPECT_TRUE(this->pocket->active_self());
    // The pocket takes its colour from the butel given to add_volume above, so the carried item
    // looks like the one picked up.
    EXPECT_EQ(this->pocket->template get_component<MeshRenderer>()->material.color, vec4(0.9f, 0.1f, 0.2f, 1));
    player.Butel(nullptr);
    EXPECT_FALSE(player.holdingButel());
    EXPECT_FALSE(this->pocket->active_self());

    player.Butel(butel);
    this->eng.destroy(&butel->object());
    this->step();
    EXPECT_FALSE(player.holdingButel());  // a butel gone from the scene is not carried
}

// ---- The probe

TYPED_TEST(Controllers, TheProbeFindsTheInteractableAheadWithinItsReach) {
    Probe* near_one = nullptr;
    Probe* other = nullptr;
    this->start_level([&] {
        near_one = this->template add_volume<Probe>("Near");
        other = this->template add_volume<Probe>("Other");
    });
    auto& player = *this->player;
    const vec3 start = this->kStart, parked = this->kParked;
    // Ahead along +z, clear of the player's capsule.
    near_one->object().set_position(start + vec3(0, 0, 1.3f));
    this->step(2);
    // Nothing is current yet because the volume does not touch the player, so whatever is found
    // next comes from the probe and not from a trigger.
    ASSERT_FALSE(player.interactable);
    EXPECT_TRUE(player.someIteractable());
    EXPECT_EQ(player.interactable.get(), near_one);

    player.someIteractable();  // the same one again: no exit
    EXPECT_EQ(near_one->exits, 0);

    // The first volume is moved out of the way so that only the other can be hit. Finding it must
    // also give the former one its exit, as entering a second volume does.
    near_one->object().set_position(parked);
    other->object().set_position(start + vec3(0, 0, 1.3f));
    this->step(2);
    EXPECT_TRUE(player.someIteractable());
    EXPECT_EQ(player.interactable.get(), other);
    EXPECT_EQ(near_one->exits, 1);

    other->object().set_position(start + vec3(0, 0, 2.6f));  // beyond 0.4 + 1 + its half depth
    this->step(2);
    EXPECT_FALSE(player.someIteractable());
    EXPECT_EQ(player.interactable.get(), other);  // a miss changes nothing

    // Back to the distance that was found before, so that only the layer mask can cause the miss.
    other->object().set_position(start + vec3(0, 0, 1.3f));
    this->step(2);
    // All layers except layer 0, the one the probe volumes are on.
    player.layer = ~(1u << 0);
    EXPECT_FALSE(player.someIteractable());  // not on the probed layers
}

}  // namespace
