// What both player controllers do alike, typed over each with the level run it reports to: the
// hide cycle on its timing, the interact button, the trigger rules, carrying and the probe. Frames
// are 1/64 s, so "0.3 s after the press" is frame 20 (0.3125 s) and "0.6 s" is frame 40.
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "levels/Butels.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"
#include "platform/audio/recording_audio.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "run/canvasmanager_fixture.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// The first controller's level run: canvasmanager with its panels.
struct CanvasRun {
    using Controller = PlayerController;
    using Other = PlayerController2;
    static constexpr const char* kName = "PlayerController";
    static constexpr const char* kRun = "canvasmanager";

    void build() { parts = make_level_run(1); }
    Button* button() const { return parts.interactButton; }
    int losses() const { return error_lines("Fail Method!"); }
    bool loss_shown() const { return parts.failPanel->active_self(); }
    int wins() const { return error_lines("Win Method!"); }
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

template <class LevelRun>
class Controllers : public EngineTest {
protected:
    using Controller = typename LevelRun::Controller;
    static constexpr vec3 kParked{30, 1, 30};
    static constexpr vec3 kStart{0, 0.95f, 0};

    void SetUp() override {
        PlayerController::onhide.clear();
        PlayerController2::onhide.clear();
        audio = new RecordingAudio;
        eng.set_audio(std::unique_ptr<AudioBackend>(audio));
    }
    void TearDown() override {
        PlayerController::onhide.clear();
        PlayerController2::onhide.clear();
    }

    // The floor, the level run (unless `with_run` is off), the player; `extra` adds more scene data.
    void start_level(const std::function<void()>& extra = {}, bool with_run = true) {
        eng.open_empty_scene("03_level01", 3);
        eng.build([&] {
            auto* floor = engine().create_object("Floor");
            floor->transform.local_position = {0, -0.5f, 0};
            floor->add_component<BoxCollider>()->size = {80, 1, 80};
            if (with_run) run.build();

            player_object = engine().create_object("Player");
            player_object->tag = "Player";
            player_object->transform.local_position = kStart;
            player_object->add_component<CharacterController>();
            tpc = player_object->add_component<ThirdPersonController>();
            tpc->follow = false;
            auto clip = std::make_shared<ClipData>();
            clip->name = "land";
            clip->samples.assign(441, 0.2f);
            tpc->landing_clip = clip;
            animator = player_object->add_component<Animator>();
            player = player_object->add_component<Controller>();
            player->thirdPersonController = tpc;
            player->anim = animator;
            player->interact = true;
            box = engine().create_object("Box", player_object);
            box->set_active(false);
            pocket = engine().create_object("butelPocket", player_object);
            pocket->add_component<MeshRenderer>()->kind = MeshKind::bottle;
            pocket->set_active(false);
            player->Box = box;
            player->butelPocket = pocket;
            if (extra) extra();
        });
        step();
    }

    // A volume tagged `tag` (an outlined mesh in `colour`), parked away from the player.
    SceneObject* add_zone(const std::string& name, const std::string& tag = "Interactable",
                          vec4 colour = {1, 1, 1, 1}) {
        SceneObject* o = engine().create_object(name);
        o->tag = tag;
        o->transform.local_position = kParked;
        auto* box_collider = o->add_component<BoxCollider>();
        box_collider->is_trigger = true;
        box_collider->size = {1, 2, 1};
        o->add_component<Outline>()->color = {0.5f, 0.5f, 0.5f, 1};
        o->add_component<MeshRenderer>()->material.color = colour;
        return o;
    }
    template <class T>
    T* add_volume(const std::string& name, vec4 colour = {1, 1, 1, 1}) {
        return add_zone(name, "Interactable", colour)->template add_component<T>();
    }
    // Brings a volume onto the player (or parks it again) and lets physics see it.
    void touch(SceneObject* o) {
        o->set_position(player_object->position());
        step(2);
    }
    void part(SceneObject* o) {
        o->set_position(kParked);
        step(2);
    }
    // A player's tap on a button: down, then up over it.
    void tap(Button* b) {
        vec2 at = b->template get_component<RectWidget>()->screen_rect().center();
        eng.input().set_pointer(at, true);
        step();
        eng.input().set_pointer(at, false);
        step();
    }
    int landings() const { return audio->count("land"); }
    Button& button() const { return *run.button(); }

    LevelRun run;
    RecordingAudio* audio = nullptr;
    SceneObject* player_object = nullptr;
    ThirdPersonController* tpc = nullptr;
    Animator* animator = nullptr;
    Controller* player = nullptr;
    SceneObject* box = nullptr;
    SceneObject* pocket = nullptr;
};

using Runs = ::testing::Types<CanvasRun, HubRun>;
TYPED_TEST_SUITE(Controllers, Runs);

// ---- Hiding

TYPED_TEST(Controllers, TheHideCycleGoesInAfterAFewTenthsAndOutOnlyOnceUnlocked) {
    this->start_level();
    int hides = 0, others = 0;
    TypeParam::Controller::onhide.add([&] { ++hides; });
    TypeParam::Other::onhide.add([&] { ++others; });
    auto& player = *this->player;

    player.ToHideAction();  // out -> getting in
    EXPECT_TRUE(this->tpc->inBox);
    EXPECT_TRUE(this->animator->get_bool("ToHide"));
    EXPECT_FALSE(player.isHiden);
    EXPECT_FALSE(this->box->active_self());
    EXPECT_EQ(hides, 1);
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
    const size_t level_sequences = this->eng.running_sequences();  // the hub's countdown
    this->player->ToHideAction();
    this->step(10);
    this->player->ToHideAction();
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(this->landings(), 2);
    this->step(19);  // 29 frames after the first press
    EXPECT_FALSE(this->player->isHiden);
    EXPECT_FALSE(this->box->active_self());
    this->step(1);
    EXPECT_TRUE(this->player->isHiden);
    EXPECT_EQ(this->eng.running_sequences(), level_sequences + 1);  // the first box sequence was stopped
    this->step(20);
    EXPECT_TRUE(this->player->canShow);
    EXPECT_EQ(this->eng.running_sequences(), level_sequences);
}

TYPED_TEST(Controllers, TheBoxSequenceIsFrozenAtTimeScaleZero) {
    this->start_level();
    this->player->ToHideAction();
    this->eng.set_time_scale(0);
    this->step(100);
    EXPECT_FALSE(this->player->isHiden);
    this->eng.set_time_scale(1);
    this->step(1);  // the frame's clock moves again
    this->step(19);
    EXPECT_TRUE(this->player->isHiden);
}

TYPED_TEST(Controllers, WithoutAThirdPersonControllerEachPressSaysSoAndTheCycleStillRuns) {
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
    const std::pair<int, bool> table[] = {{-1, true}, {0, true}, {17, true}, {20, false}, {45, false}};
    for (auto [frames_after_press, loses] : table) {  // -1: no press at all
        plat::log().clear();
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
    this->touch(goal);
    EXPECT_EQ(this->run.wins(), 0);  // the exit stays open for a later visit
    EXPECT_EQ(this->eng.time().scale, 1.0f);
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
    EXPECT_GE(a->hovers, 1);
    EXPECT_EQ(a->outline->color, Interactable::kGreen);
    const int hovers = a->hovers;
    this->step(3);
    EXPECT_EQ(a->hovers, hovers + 3);  // every frame while current
    this->tap(&button);
    EXPECT_EQ(a->uses, 1);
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
        this->button().on_click.add_scene_listener([&] { ++scene_clicks; });
    });
    Button& button = this->button();
    this->touch(&a->object());
    this->player->ToHideAction();
    this->step(20);
    ASSERT_TRUE(this->player->isHiden);
    this->part(&a->object());  // leaving clears the interactable, but not the button while hidden
    EXPECT_FALSE(this->player->interactable);
    EXPECT_TRUE(button.interactable);
    const int hovers = a->hovers;
    this->tap(&button);
    EXPECT_EQ(a->uses, 1);  // the last listener is still bound
    EXPECT_EQ(scene_clicks, 1);
    EXPECT_EQ(a->hovers, hovers);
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
    this->touch(&b->object());
    EXPECT_EQ(this->player->interactable.get(), b);
    EXPECT_EQ(a->exits, 1);
    EXPECT_EQ(a->outline->color, Interactable::kRed);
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
    player.Butel(butel);
    EXPECT_TRUE(player.holdingButel());
    EXPECT_EQ(player.Butel(), butel);
    EXPECT_TRUE(this->pocket->active_self());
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
    ASSERT_FALSE(player.interactable);
    EXPECT_TRUE(player.someIteractable());
    EXPECT_EQ(player.interactable.get(), near_one);

    player.someIteractable();  // the same one again: no exit
    EXPECT_EQ(near_one->exits, 0);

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

    other->object().set_position(start + vec3(0, 0, 1.3f));
    this->step(2);
    player.layer = ~(1u << 0);
    EXPECT_FALSE(player.someIteractable());  // not on the probed layers
}

}  // namespace
