/*
 * Plays a level's countdown, pause, win and loss through the engine fixture and checks the time
 * scale, the displayed time, the buttons, the ads and the stored level. HubTest builds a scene
 * with a GameManager and usually a Timer, and makes each event list write its own address into
 * `fired`, so a test can tell which list ran and how often. Tests advance in frames of a quarter
 * second. The countdown follows scaled time, so a scale of 0 holds it while frames go on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/ui/ui.h"
#include "run/GameManager.h"
#include "run/Timer.h"

using namespace plat;

namespace {

constexpr double dt = 0.25;  // exact in floats: four frames a second

class HubTest : public EngineTest {
protected:
    // The cast is unchecked, so it relies on the fixture having installed ScriptedAds.
    ScriptedAds& ads() { return static_cast<ScriptedAds&>(eng.ads()); }

    // A level with the hub, its in-play buttons and a countdown of `seconds_left`.
    void level(int32_t seconds_left, bool with_timer = true) {
        // The hub's time and the text links are set while the scene is being built, because the
        // first step after it already uses them.
        scene([&] {
            buttons = engine().create_object("Canvas_Buttons");
            hub = engine().create_object("GameManager")->add_component<GameManager>();
            hub->level = 7;
            hub->time = seconds_left;
            hub->Canvas_Buttons = buttons;
            for (auto* list : {&hub->OnGameOver, &hub->OnGameComplete, &hub->OnPauseEvents, &hub->OnResumeEvents,
                               &hub->OnSettingsEnterEvents, &hub->OnSettingsExitEvents}) {
                // Recording the address makes one vector comparison cover identity, order and
                // repeats.
                list->add([this, list] { fired.push_back(list); });
            }
            // `timer` is then left as it was, null in a fresh test, and nothing counts down.
            if (!with_timer) return;
            auto* o = engine().create_object("Timer");
            timer = o->add_component<Timer>();
            timer->minutes = engine().create_object("Minutes", o)->add_component<Text>();
            timer->seconds = engine().create_object("Seconds", o)->add_component<Text>();
        });
    }
    // Reads through `timer`, so it needs a level that was built with one.
    std::string shown() const { return timer->minutes->text + ":" + timer->seconds->text; }

    SceneObject* buttons = nullptr;
    GameManager* hub = nullptr;
    Timer* timer = nullptr;
    std::vector<const CustomEvents*> fired;
};

struct Shown {
    int32_t time;
    const char* text;
};

class TimerDisplay : public HubTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(TimerDisplay, ShowsMinutesAndSecondsWithTwoDigitsAtLeast) {
    level(GetParam().time);
    // One frame starts the timer and fills the texts but is too short for a decrement, so the
    // starting value is still on screen.
    step(1, dt);
    EXPECT_EQ(shown(), GetParam().text);
    EXPECT_TRUE(logged("check call"));
    EXPECT_FALSE(logged("Over"));
}

// Minutes are padded to two digits but neither cut nor rolled into hours: 61 is one minute and one
// second, "01:01", and 6000 is "100:00".
INSTANTIATE_TEST_SUITE_P(Times, TimerDisplay,
                         ::testing::Values(Shown{90, "01:30"}, Shown{600, "10:00"}, Shown{6000, "100:00"},
                                           Shown{9, "00:09"}, Shown{61, "01:01"}, Shown{1, "00:01"}));

TEST_F(HubTest, CountdownReachesGameOverInTheFrameOfTheLastDecrementAndFreezes) {
    level(2);
    step(1, dt);  // started at clock 0.25
    EXPECT_EQ(shown(), "00:02");
    // Three more frames bring the clock to 1.0, only 0.75 s after the start, so the count has not
    // moved yet.
    step(3, dt);
    EXPECT_EQ(timer->timeInSeconds, 2);
    step(1, dt);  // clock 1.25
    EXPECT_EQ(timer->timeInSeconds, 1);
    // At clock 2.0 one second is left, and time must still run at full speed.
    step(3, dt);
    EXPECT_EQ(eng.time().scale, 1.0f);
    step(1, dt);  // clock 2.25: the decrement to 0 and the game over together
    EXPECT_EQ(timer->timeInSeconds, 0);
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_TRUE(logged("Over"));
    EXPECT_FALSE(buttons->active_self());
    EXPECT_EQ(fired, std::vector<const CustomEvents*>{&hub->OnGameOver});
    EXPECT_EQ(ads().counts.interstitial, 1);

    eng.set_time_scale(1);  // even with time running again, nothing repeats
    step(20, dt);
    EXPECT_EQ(plat::log().count("Over"), 1);
    EXPECT_EQ(ads().counts.interstitial, 1);
    EXPECT_EQ(shown(), "00:00");
}

TEST_F(HubTest, NoTimeLeftEndsTheLevelBeforeTheFirstFrameAndShowsZero) {
    // Zero and a negative time end alike: -5 is displayed as 00:00, without a sign.
    for (int32_t t : {0, -5}) {
        // The log is counted per round, so the "Over" of the round before has to go first.
        plat::log().clear();
        level(t);
        step(1, dt);
        EXPECT_EQ(eng.time().scale, 0.0f) << t;
        EXPECT_EQ(plat::log().count("Over"), 1) << t;
        EXPECT_EQ(shown(), "00:00") << t;
    }
}

TEST_F(HubTest, PauseFreezesTheCountdownAndResumeGoesOn) {
    level(10);
    step(1, dt);
    hub->pause();
    // Forty frames are ten seconds, enough to use up the whole countdown if the pause did not hold
    // it.
    step(40, dt);
    EXPECT_EQ(timer->timeInSeconds, 10);
    hub->resume();
    // Four frames make one second, so 10 becomes 9 and the paused time is not made up.
    step(4, dt);
    EXPECT_EQ(timer->timeInSeconds, 9);
}

TEST_F(HubTest, CompletionStopsTheCountdownForGoodAndOverwritesTheLevelKey) {
    // A higher stored level shows that completion writes the hub's own 7 and does not keep the
    // larger number.
    eng.store().set("Level", 12);
    level(14);
    step(1, dt);
    // Eight frames are two seconds, which takes 14 down to 12.
    step(8, dt);
    ASSERT_EQ(timer->timeInSeconds, 12);
    hub->GameComplete();
    EXPECT_EQ(eng.store().get("Level"), 7);
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_FALSE(timer->Running());
    EXPECT_TRUE(logged("win"));
    EXPECT_EQ(ads().counts.interstitial, 1);

    eng.set_time_scale(1);
    // This is 25 s of running time, more than the 12 s left, so a countdown still alive would have
    // logged "Over" and set the scale to 0.
    step(100, dt);
    EXPECT_EQ(shown(), "00:12");
    EXPECT_FALSE(logged("Over"));
    EXPECT_EQ(eng.time().scale, 1.0f);
}

// One operation and the state it must leave. `interstitials` is the number per call, and `list`
// returns a reference so that its address can be compared with those in `fired`.
struct HubCall {
    const char* name;
    std::function<void(GameManager&)> op;
    float scale;
    bool buttons_shown;
    int interstitials;
    std::function<CustomEvents&(GameManager&)> list;
};

class HubOperations : public HubTest, public ::testing::WithParamInterface<HubCall> {};

TEST_P(HubOperations, SetTimeButtonsAdsAndFireTheirOwnList) {
    const HubCall& c = GetParam();
    level(30, false);
    step(1, dt);
    // Scale and buttons start at the opposite of the expected state, so an operation that left
    // them alone would fail.
    eng.set_time_scale(c.scale == 0 ? 1.0f : 0.0f);
    buttons->set_active(!c.buttons_shown);
    for (int i = 1; i <= 2; ++i) {  // repeated calls repeat every step
        c.op(*hub);
        EXPECT_EQ(eng.time().scale, c.scale);
        EXPECT_EQ(buttons->active_self(), c.buttons_shown);
        // Both totals grow with the calls: after the second GameOver, two interstitials and two
        // OnGameOver entries are expected, with no other list among them.
        EXPECT_EQ(ads().counts.interstitial, i * c.interstitials);
        EXPECT_EQ(fired, std::vector<const CustomEvents*>(size_t(i), &c.list(*hub)));
    }
}

// The operation, then the time scale, the in-play buttons, interstitials and the list it leaves.
#define HUB_CALL(op, scale, shown, ads, list) \
    HubCall{#op, [](GameManager& g) { g.op(); }, scale, shown, ads, [](GameManager& g) -> CustomEvents& { return g.list; }}

// Of the calls that stop time, Settings_enter is the one without an interstitial; the two that
// restart time show none either.
INSTANTIATE_TEST_SUITE_P(Calls, HubOperations,
                         ::testing::Values(HUB_CALL(GameOver, 0, false, 1, OnGameOver),
                                           HUB_CALL(GameComplete, 0, false, 1, OnGameComplete),
                                           HUB_CALL(pause, 0, false, 1, OnPauseEvents),
                                           HUB_CALL(resume, 1, true, 0, OnResumeEvents),
                                           HUB_CALL(Settings_enter, 0, false, 0, OnSettingsEnterEvents),
                                           HUB_CALL(Settings_Exit, 1, true, 0, OnSettingsExitEvents)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubTest, FirstHubAndTimerKeepTheirInstancesUntilTheirSceneIsGone) {
    level(30);
    GameManager* second = nullptr;
    Timer* second_timer = nullptr;
    // This adds to the scene already running, so two hubs and two timers exist at once and the
    // later pair must not take over.
    eng.build([&] {
        auto* o = engine().create_object("Second");
        second = o->add_component<GameManager>();
        second_timer = o->add_component<Timer>();
    });
    EXPECT_EQ(GameManager::instance.get(), hub);
    EXPECT_EQ(Timer::instance.get(), timer);
    step(1, dt);
    // A new level replaces the scene. `hub` and `timer` now point at the new objects, and the
    // instances have to follow.
    level(45);
    EXPECT_EQ(GameManager::instance.get(), hub);
    EXPECT_EQ(Timer::instance.get(), timer);
    step(1, dt);
    EXPECT_EQ(shown(), "00:45");
}

TEST_F(HubTest, StartTimeScaleIsOneAndATimerWithoutAHubReportsIt) {
    eng.set_time_scale(0);  // left at 0 by the level before
    level(30);
    step(1, dt);
    EXPECT_EQ(eng.time().scale, 1.0f);

    // With no hub to take a time from, the timer stays at 0 through two seconds of frames.
    scene([&] { timer = engine().create_object("Timer")->add_component<Timer>(); });
    step(8, dt);
    EXPECT_TRUE(logged("[Timer] start: no GameManager"));
    EXPECT_EQ(timer->timeInSeconds, 0);
}

}  // namespace
