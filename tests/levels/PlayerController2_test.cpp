// The second player controller in a small event-hub level: the hub's interact button, a guard's touch
// and the goal go through GameManager; the hide cycle keeps its timing (frames of 1/64 s, so the box
// shows at frame 20 after the press, 0.3125 s).
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "levels/Butels.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/audio/recording_audio.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"
#include "run/GameManager.h"
#include "run/Timer.h"

using namespace plat;

namespace {

// The smallest interactable: it counts its uses, so a test can tell one press of the button from
// none or two.
struct Counter : Interactable {
    int uses = 0;
    void OnInteracting() override { ++uses; }
};

// Builds the same small level for each test: the hub with its button, a timer, the player, and
// zones parked out of reach. The raw pointers belong to the scene and are valid once SetUp has
// built it.
class HubLevelTest : public EngineTest {
protected:
    static constexpr vec3 kParked{30, 1, 30};

    void SetUp() override {
        // Both events are static and keep their listeners between tests. A listener left behind
        // may hold references to the locals of a finished test, so the lists are emptied before
        // anything is built.
        PlayerController2::onhide.clear();
        PlayerController::onhide.clear();
        audio = new RecordingAudio;
        // The engine takes ownership of the backend; the plain pointer is kept to count the sounds
        // played.
        eng.set_audio(std::unique_ptr<AudioBackend>(audio));
        scene([&] {
            auto* floor = engine().create_object("Floor");
            floor->transform.local_position = {0, -0.5f, 0};
            // The box is 1 thick and centred at -0.5, so its top lies at y = 0.
            floor->add_component<BoxCollider>()->size = {80, 1, 80};
            auto* canvas = make_canvas("Canvas");
            buttons = engine().create_object("Canvas_Buttons", canvas);
            buttons->add_component<RectWidget>()->stretch();
            auto* b = engine().create_object("Interact", buttons);
            add_rect(b, {0.9f, 0.1f}, {0, 0}, {200, 200});
            b->add_component<Image>();
            button = b->add_component<Button>();
            hub = engine().create_object("GameManager")->add_component<GameManager>();
            // The goal test expects this number to be stored under "Level" after the win.
            hub->level = 11;
            hub->time = 90;
            hub->Canvas_Buttons = buttons;
            hub->buttonIteracteble = button;
            timer = engine().create_object("Timer")->add_component<Timer>();

            player_object = engine().create_object("Player");
            player_object->transform.local_position = {0, 0.95f, 0};
            player_object->add_component<CharacterController>();
            auto* tpc = player_object->add_component<ThirdPersonController>();
            tpc->follow = false;
            auto clip = std::make_shared<ClipData>();
            clip->name = "land";
            // The samples' values do not matter: tests count the clip by its name.
            clip->samples.assign(441, 0.2f);
            tpc->landing_clip = clip;
            player = player_object->add_component<PlayerController2>();
            player->thirdPersonController = tpc;
            player->anim = player_object->add_component<Animator>();
            player->interact = true;
            box = engine().create_object("Box", player_object);
            box->set_active(false);
            player->Box = box;
            auto* pocket = engine().create_object("butelPocket", player_object);
            pocket->add_component<MeshRenderer>();
            pocket->set_active(false);
            player->butelPocket = pocket;

            // The tag decides what a touch does: the guard's fails the level, the goal's can
            // complete it, and the lever's offers an interaction.
            guard = zone("Guard", "Enemy");
            goal = zone("Goal", "Bab_alkhawa");
            use = zone("Lever", "Interactable")->add_component<Counter>();
            // The bottle has no collider, so the player cannot run into it; tests hand it over
            // with player->Butel.
            auto* b2 = engine().create_object("Bottle");
            b2->transform.local_position = {-30, 1, -30};
            b2->add_component<MeshRenderer>()->material.color = {0, 0, 1, 1};
            bottle = b2->add_component<Butels>();
        });
        step();
    }
    SceneObject* zone(const std::string& name, const std::string& tag) {
        SceneObject* o = engine().create_object(name);
        o->tag = tag;
        o->transform.local_position = kParked;
        auto* c = o->add_component<BoxCollider>();
        c->is_trigger = true;
        c->size = {1, 2, 1};
        return o;
    }
    // Moves the zone onto the player instead of walking the player to it, then runs two frames so
    // that physics and the player both respond. Those two frames count in tests that depend on
    // timing.
    void touch(SceneObject* o) {
        o->set_position(player_object->position());
        step(2);
    }
    void part(SceneObject* o) {
        o->set_position(kParked);
        step(2);
    }
    // Press and release go into separate frames, so that the button sees the pointer down before
    // it sees it up.
    void tap(Button* b) {
        vec2 at = b->get_component<RectWidget>()->screen_rect().center();
        eng.input().set_pointer(at, true);
        step();
        eng.input().set_pointer(at, false);
        step();
    }

    RecordingAudio* audio = nullptr;
    SceneObject* buttons = nullptr;
    Button* button = nullptr;
    GameManager* hub = nullptr;
    Timer* timer = nullptr;
    SceneObject* player_object = nullptr;
    PlayerController2* player = nullptr;
    SceneObject* box = nullptr;
    SceneObject* guard = nullptr;
    SceneObject* goal = nullptr;
    Counter* use = nullptr;
    Butels* bottle = nullptr;
};

struct GuardTouch {
    int frames_after_press;  // -1: no press
    bool over;
};

class HubGuardTouch : public HubLevelTest, public ::testing::WithParamInterface<GuardTouch> {};

TEST_P(HubGuardTouch, FailsTheLevelThroughTheHubUnlessThePlayerCountsAsHidden) {
    // Zero still presses and lets the guard touch straight away; only a negative value skips the
    // press.
    if (GetParam().frames_after_press >= 0) {
        player->ToHideAction();
        step(GetParam().frames_after_press);
    }
    touch(guard);
    EXPECT_EQ(logged("Over"), GetParam().over);
    EXPECT_EQ(eng.time().scale, GetParam().over ? 0.0f : 1.0f);
    EXPECT_EQ(buttons->active_self(), !GetParam().over);
}

// touch() adds two frames of its own. A press 17 frames earlier reaches frame 19, the last one
// before the box shows at 20, so the guard still wins. At 20 the box is already up, and 60 shows
// that hiding does not wear off by then.
INSTANTIATE_TEST_SUITE_P(Timing, HubGuardTouch,
                         ::testing::Values(GuardTouch{-1, true}, GuardTouch{0, true}, GuardTouch{17, true},
                                           GuardTouch{20, false}, GuardTouch{60, false}));

TEST_F(HubLevelTest, GoalWithAButelCompletesTheLevelAndStopsTheCountdown) {
    // The first visit is made with empty hands and must not win. The goal is then moved away and
    // back, so that the second visit is a new touch.
    touch(goal);
    EXPECT_FALSE(logged("win"));  // the exit stays open for a later visit
    part(goal);
    player->Butel(bottle);
    EXPECT_TRUE(player->holdingButel());
    touch(goal);
    EXPECT_TRUE(logged("win"));
    EXPECT_EQ(eng.store().get("Level"), 11);
    EXPECT_EQ(eng.time().scale, 0.0f);
    // Checked apart from the time scale: frozen time alone would not prove that the timer was
    // stopped.
    EXPECT_FALSE(timer->Running());
}

TEST_F(HubLevelTest, HideCycleKeepsItsTimingAndAnnouncesItselfOnItsOwnEvent) {
    int own = 0, other = 0;
    PlayerController2::onhide.add([&] { ++own; });
    PlayerController::onhide.add([&] { ++other; });
    player->ToHideAction();
    // 19 frames are 19/64 = 0.297 s, just short of the 0.3125 s at which the box shows; the single
    // step below crosses it.
    step(19);
    EXPECT_FALSE(box->active_self());
    step();
    EXPECT_TRUE(box->active_self());
    EXPECT_TRUE(player->isHiden);
    player->ToHideAction();  // still locked in: nothing but the thud and the speed
    EXPECT_TRUE(player->isHiden);
    EXPECT_FALSE(player->thirdPersonController->inBox);
    // These frames outlast the lock, so the next press is accepted and brings the player out.
    step(20);
    player->ToHideAction();
    EXPECT_FALSE(player->isHiden);
    EXPECT_FALSE(box->active_self());
    // Three presses made one announcement, on this controller's event alone, while the landing
    // sound below played once for each press.
    EXPECT_EQ(own, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(audio->count("land"), 3);
}

TEST_F(HubLevelTest, InteractButtonOfTheHubActsOnTheCurrentInteractable) {
    // Lets the player look around with nothing in reach, so the button is known to be off before
    // the lever arrives.
    step();
    EXPECT_FALSE(button->interactable);
    touch(&use->object());
    EXPECT_TRUE(button->interactable);
    // The button acts on whatever the player holds as its current interactable, so this link is
    // checked before the tap.
    EXPECT_EQ(player->interactable.get(), use);
    tap(button);
    EXPECT_EQ(use->uses, 1);
    part(&use->object());
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(logged("Lever exit"));
}

}  // namespace
