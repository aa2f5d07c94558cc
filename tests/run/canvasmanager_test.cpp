// The level run: countdown, win and fail states, stars and their prize, the unlock, the panels.
#include <gtest/gtest.h>

#include "run/canvasmanager_fixture.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// Tests call `make()` themselves instead of using `SetUp`, so they can choose the scene data and
// open the level again. Each call replaces `p`, while cash and stars are kept in the store and
// carry over to the next scene.
class LevelRunTest : public EngineTest {
protected:
    // A level scene at build index 5 ("08_level06"), started.
    void make(int build_index = 5, const std::function<void(canvasmanager&)>& set = {}) {
        // The build index is 5 and the level number 6. Stars are stored under the index, as
        // `LevelStars5`, and the unlock under the next one, as `Level6`.
        eng.open_empty_scene("08_level06", build_index);
        eng.build([&] {
            p = make_level_run(6);
            // Scene data has to be changed before the step below: the component takes its starting
            // time when it starts, and elapsed time is measured from that.
            if (set) set(*p.run);
        });
        step();
    }
    canvasmanager& run() { return *p.run; }
    int cash() const { return PlayerPrefHelper::GetCash(); }
    LevelRunParts p;
};

TEST_F(LevelRunTest, AFreshComponentHoldsTheDefaultsAndShowsItsTimeBeforeTheFirstFrame) {
    eng.open_empty_scene("08_level06", 5);
    canvasmanager* fresh = nullptr;
    eng.build([&] { p = make_level_run(6); fresh = p.run; });
    EXPECT_FALSE(fresh->startTime);
    EXPECT_EQ(fresh->TotalAvailableTime, 60.0f);
    EXPECT_EQ(fresh->WinCashPrize, 150);
    EXPECT_EQ(fresh->TimeFor3star, 15);
    EXPECT_EQ(fresh->TimeFor2star, 30);
    EXPECT_EQ(fresh->TimeFor1star, 60);
    fresh->TotalAvailableTime = 44.5f;  // scene data may change it before the first frame
    step();
    // 44.5 rounds up to 45 on the screen, while the stored time keeps its fraction.
    EXPECT_EQ(p.timerText->text, "45");
    EXPECT_EQ(fresh->timeAtStart(), 44.5f);
    step(10);
    EXPECT_EQ(fresh->TotalAvailableTime, 44.5f);  // not counting until started
    EXPECT_FALSE(logged("Timer: "));
}

TEST_F(LevelRunTest, TheCountdownFailsOnceOnTheFrameAfterTheTimeRanOut) {
    make(5, [](canvasmanager& r) { r.TotalAvailableTime = 2.0f; });
    run().StartTimer();
    // A frame logs the time, then subtracts: 2 is logged and 1.75 is left, which still shows as 2.
    // Quarter seconds are exact in binary, so the equality checks hold.
    step(1, 0.25);
    EXPECT_TRUE(logged("Timer: 2"));
    EXPECT_EQ(run().TotalAvailableTime, 1.75f);
    EXPECT_EQ(p.timerText->text, "2");
    step(7, 0.25);  // 0.0 left: not yet failed, the test comes before the subtraction
    EXPECT_EQ(run().TotalAvailableTime, 0.0f);
    EXPECT_EQ(error_lines("Fail Method!"), 0);
    EXPECT_EQ(p.timerText->text, "0");
    step(1, 0.25);
    EXPECT_EQ(error_lines("Fail Method!"), 1);
    EXPECT_FALSE(run().startTime);
    EXPECT_TRUE(p.failPanel->active_self());
    EXPECT_FALSE(p.gameplay->active_self());
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_EQ(scripted_ads().counts.interstitial, 1);
    // Failing froze time. Without this the 20 frames would pass at scale zero and could not show
    // that a stopped countdown stays stopped.
    eng.set_time_scale(1);
    step(20, 0.25);
    EXPECT_EQ(error_lines("Fail Method!"), 1);
    EXPECT_EQ(scripted_ads().counts.interstitial, 1);
    EXPECT_FALSE(p.winPanel->active_self());
}

TEST_F(LevelRunTest, TheCountdownCanEndBelowZeroAndIsFrozenAtTimeScaleZero) {
    make(5, [](canvasmanager& r) { r.TotalAvailableTime = 0.3f; });
    run().StartTimer();
    step(1, 0.25);
    eng.set_time_scale(0);  // a panel opened
    step(1, 0.25);          // the scale is fixed at the start of a frame
    const float frozen = run().TotalAvailableTime;
    EXPECT_FLOAT_EQ(frozen, 0.05f);
    step(40, 0.25);
    EXPECT_EQ(run().TotalAvailableTime, frozen);
    EXPECT_EQ(error_lines("Fail Method!"), 0);
    EXPECT_GE(log().count("Timer: "), 40);  // it still reports each frame
    eng.set_time_scale(1);
    // 0.05 is still above zero, so this frame subtracts 0.25 and ends at -0.2. The failure comes
    // on the next frame, when the test finds the time used up.
    step(1, 0.25);
    EXPECT_FLOAT_EQ(run().TotalAvailableTime, -0.2f);
    EXPECT_EQ(p.timerText->text, "0");  // never "-0"
    step(1, 0.25);
    EXPECT_EQ(error_lines("Fail Method!"), 1);
}

TEST(LevelRunFormat, TimerShowsWholeSecondsAndLogsThePlainNumber) {
    // Halves round away from zero: 2.5 gives 3 and -1.5 gives -2. The -0.2 case rounds to negative
    // zero, which has to lose its sign.
    const std::pair<float, const char*> whole[] = {{60, "60"},   {59.5f, "60"}, {59.49f, "59"}, {0.4f, "0"},
                                                   {-0.2f, "0"}, {2.5f, "3"},   {-1.5f, "-2"}};
    for (auto [v, s] : whole) EXPECT_EQ(canvasmanager::WholeNumber(v), s) << v;
    // The log number is the short decimal for the float, 45.1 and not 45.099998, and is written
    // out in full even for very small values.
    const std::pair<float, const char*> plain[] = {{60, "60"},         {59.75f, "59.75"},    {45.1f, "45.1"},
                                                   {0.05f, "0.05"},     {0.0005f, "0.0005"},  {0.00005f, "0.00005"},
                                                   {1e-7f, "0.0000001"}};
    for (auto [v, s] : plain) EXPECT_EQ(canvasmanager::PlainNumber(v), s) << v;
}

TEST_F(LevelRunTest, ATinyRemainderIsLoggedWithoutAnExponent) {
    // The shortest form of this value is 5e-04, so a plain shortest-form conversion would put an
    // exponent in the log. The line is written before the subtraction, so it shows the starting
    // time.
    make(5, [](canvasmanager& r) { r.TotalAvailableTime = 0.0005f; });
    run().StartTimer();
    step(1, 0.25);
    EXPECT_TRUE(logged("Timer: 0.0005"));
    EXPECT_FALSE(logged("e-"));
}

// ---- Stars

struct StarCase {
    float elapsed;
    int prize;  // the win cash prize
    int stars;
    int star_prize;
    // Expected state by element. Two stars light elements 0 and 2 and leave the middle one dark.
    bool shown[3];
};

class StarRating : public LevelRunTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarRating, WinRatesByElapsedTimeAndPaysTheStarPrize) {
    const StarCase c = GetParam();
    // The prize is set before the start and the remaining time after it, so the starting time
    // stays 60 and the difference is exactly the elapsed time of the case.
    make(5, [&](canvasmanager& r) { r.WinCashPrize = c.prize; });
    run().TotalAvailableTime = 60.0f - c.elapsed;
    // A balance other than zero shows that the prizes are added to it and do not replace it.
    PlayerPrefHelper::SetCash(1000);
    // No frame follows, so the delayed `Winmethod` has not paid yet. At 15 s the balance is 1000 +
    // 75 + 150 = 1225.
    run().Win(1.0f);
    EXPECT_EQ(PlayerPrefHelper::GetLevelStars(5), c.stars);
    EXPECT_TRUE(logged("SetStars: " + std::to_string(c.stars)));
    EXPECT_EQ(p.cashText->text, "+" + std::to_string(c.star_prize));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.stars[i]->active_self(), c.shown[i]) << "star " << i;
    EXPECT_EQ(cash(), 1000 + c.star_prize + c.prize);
}

// The limits belong to the lower rating: 14.9 s earns three stars, 15 s two. The star prizes match
// the whole prize, a half, a third and a fifth with the remainder dropped, so 151 gives 151, 75,
// 50 and 30.
INSTANTIATE_TEST_SUITE_P(
    Table, StarRating,
    ::testing::Values(StarCase{0, 150, 3, 150, {true, true, true}}, StarCase{14.9f, 150, 3, 150, {true, true, true}},
                      StarCase{15, 150, 2, 75, {true, false, true}}, StarCase{29.9f, 150, 2, 75, {true, false, true}},
                      StarCase{30, 150, 1, 50, {true, false, false}}, StarCase{59.9f, 150, 1, 50, {true, false, false}},
                      StarCase{60, 150, 0, 30, {false, false, false}}, StarCase{75, 150, 0, 30, {false, false, false}},
                      StarCase{1, 151, 3, 151, {true, true, true}}, StarCase{20, 151, 2, 75, {true, false, true}},
                      StarCase{40, 151, 1, 50, {true, false, false}}, StarCase{61, 151, 0, 30, {false, false, false}}));

TEST_F(LevelRunTest, ExactlyFifteenCountedSecondsEarnTwoStarsAndJustUnderEarnsThree) {
    struct Case {
        int frames;  // counted frames before the win
        double frame_time;
        int stars;
        int star_prize;
    };
    // 60 frames of 0.25 s and 960 of 1/64 s are both exactly 15 s; one frame less is just under.
    // Both frame times are powers of two, so the sum gathers no rounding error that could move a
    // case across the limit.
    const Case table[] = {{60, 0.25, 2, 75}, {59, 0.25, 3, 150}, {960, 1.0 / 64, 2, 75}, {959, 1.0 / 64, 3, 150}};
    for (auto c : table) {
        make(5);
        run().StartTimer();
        step(c.frames, c.frame_time);
        // Cash carries over from one case to the next, so the difference is compared and not the
        // balance.
        const int before = cash();
        run().Win(1.0f);
        EXPECT_EQ(PlayerPrefHelper::GetLevelStars(5), c.stars) << c.frames;
        EXPECT_EQ(p.cashText->text, "+" + std::to_string(c.star_prize)) << c.frames;
        EXPECT_EQ(cash() - before, c.star_prize + 150) << c.frames;  // star prize and prize at once
    }
}

TEST_F(LevelRunTest, StarsShowingFromAnEarlierWinAreHiddenByALowerRating) {
    make();
    // All three are lit first. The two-star rating must then switch the middle one off, not merely
    // leave it alone.
    for (auto* s : p.stars) s->set_active(true);
    run().TotalAvailableTime = 35;  // 25 s elapsed
    run().Win(0);
    EXPECT_TRUE(p.stars[0]->active_self());
    EXPECT_FALSE(p.stars[1]->active_self());
    EXPECT_TRUE(p.stars[2]->active_self());
}

TEST_F(LevelRunTest, AShortStarRowIsReportedNotOverrun) {
    // Only the component's list is cut short; `p.stars` still holds all three. The missing element
    // is reported, and the win goes on to pay 75 and 150.
    make(5, [](canvasmanager& r) { r.Stars.resize(1); });
    run().TotalAvailableTime = 40;  // 2 stars: elements 0..2 are addressed
    run().Win(1);
    EXPECT_TRUE(p.stars[0]->active_self());
    EXPECT_GE(error_lines("[canvasmanager] SetStars: star"), 1);
    EXPECT_EQ(p.cashText->text, "+75");
    EXPECT_EQ(cash(), 75 + 150);
}

// ---- Win and Winmethod

TEST_F(LevelRunTest, WinUnlocksTheNextBuildIndexReplacesStarsAndRunsWinmethodAfterItsDelay) {
    make(5);
    PlayerPrefHelper::SetLevelStars(5, 3);
    run().TotalAvailableTime = 50;  // 10 s: 3 stars
    run().StartTimer();
    run().Win(1.0f);
    EXPECT_EQ(eng.store().get("Level6"), 1);
    EXPECT_EQ(eng.store().get("Level5"), 0);
    EXPECT_EQ(eng.store().get("LevelStars5"), 3);
    EXPECT_EQ(p.cashText->text, "+150");
    // `Win` pays the star prize of 150 and the cash prize of 150 at once. `Winmethod` adds another
    // 150 after the delay, which makes the 450 below.
    EXPECT_EQ(cash(), 300);
    // `Level` is written by `Winmethod`, so the key is absent until the delay has passed.
    EXPECT_FALSE(eng.store().has("Level"));
    EXPECT_TRUE(run().startTime);  // the per-frame countdown goes on until the win freezes time

    step(3, 0.25);  // 0.75 s: not yet
    EXPECT_EQ(error_lines("Win Method!"), 0);
    EXPECT_FLOAT_EQ(run().TotalAvailableTime, 49.25f);
    step(1, 0.25);
    EXPECT_EQ(error_lines("Win Method!"), 1);
    EXPECT_EQ(cash(), 450);
    EXPECT_EQ(eng.store().get("Level"), 6);
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_TRUE(p.winPanel->active_self());
    EXPECT_FALSE(p.gameplay->active_self());
    EXPECT_EQ(scripted_ads().counts.interstitial, 1);

    const float left = run().TotalAvailableTime;
    // Two more seconds at scale zero: the countdown stands still although `startTime` was left on,
    // and the prize is not paid again.
    step(8, 0.25);
    EXPECT_EQ(run().TotalAvailableTime, left);
    EXPECT_EQ(cash(), 450);

    make(5);  // a slower later run overwrites the better count
    run().TotalAvailableTime = 0;  // 60 s elapsed
    run().Win(1.0f);
    EXPECT_EQ(eng.store().get("LevelStars5"), 0);
}

TEST_F(LevelRunTest, TheDelayedWinmethodIsFrozenByTimeScaleZeroAndDiesWithItsScene) {
    make(5);
    run().Win(0.5f);
    eng.set_time_scale(0);
    // These 5 s do not count towards the delay of 0.5 s. The two frames after time resumes
    // complete it.
    step(20, 0.25);
    EXPECT_EQ(error_lines("Win Method!"), 0);
    eng.set_time_scale(1);
    step(2, 0.25);
    EXPECT_EQ(error_lines("Win Method!"), 1);

    // The first `Winmethod` left time frozen. Unless it runs again, the second call could not come
    // due in any case, and the last check would prove nothing.
    eng.set_time_scale(1);
    make(5);
    run().Win(0.5f);
    make(5);  // the scene is left before the call is due
    step(8, 0.25);
    // This one line is from the first run; the second scene's call added none.
    EXPECT_EQ(error_lines("Win Method!"), 1);
}

TEST_F(LevelRunTest, ADirectWinmethodPaysOnceWritesTheLevelAndStoresNoStarsOrUnlock) {
    make(5);
    // 12 is above the level being won, so the check shows that `Level` is simply overwritten, even
    // with a lower number.
    eng.store().set("Level", 12);
    run().Winmethod();
    EXPECT_EQ(error_lines("Win Method!"), 1);
    // Comparing the whole store also proves that no star count or unlock key was written.
    EXPECT_EQ(eng.store().values(), (std::map<std::string, int32_t>{{"Level", 6}, {"cash", 150}}));
    EXPECT_TRUE(p.winPanel->active_self());
    EXPECT_FALSE(p.gameplay->active_self());
    EXPECT_FALSE(p.failPanel->active_self());
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_EQ(scripted_ads().counts.interstitial, 1);
    // The amount text belongs to the star rating in `Win`, which a direct call skips.
    EXPECT_EQ(p.cashText->text, "");
    run().Winmethod();  // every step again, the prize too
    EXPECT_EQ(cash(), 300);
    EXPECT_EQ(scripted_ads().counts.interstitial, 2);
}

TEST_F(LevelRunTest, WinPayOutsStopAtTheLargestCashInsteadOfWrapping) {
    // Win with its star prize and the delayed Winmethod, from just below the top.
    make(5);
    // This is 100 below the largest value, so the star prize of 150 already reaches the top. The
    // two payments after it must leave the balance there.
    PlayerPrefHelper::SetCash(2147483547);
    run().TotalAvailableTime = 50;  // 3 stars
    run().Win(0.25f);
    EXPECT_EQ(cash(), INT32_MAX);
    step(2, 0.25);
    EXPECT_EQ(error_lines("Win Method!"), 1);
    EXPECT_EQ(cash(), INT32_MAX);

    // A negative prize from scene data cannot wrap the other way either.
    make(5, [](canvasmanager& r) { r.WinCashPrize = -150; });
    // Only 10 above the smallest value: adding -150 would wrap round to a large positive balance
    // if the sum were not limited.
    PlayerPrefHelper::SetCash(INT32_MIN + 10);
    run().Winmethod();
    EXPECT_EQ(cash(), INT32_MIN);
}

TEST_F(LevelRunTest, UnsetEventListsAreSkippedAndAMissingPanelIsReported) {
    make(5, [](canvasmanager& r) {
        r.levelWinPanel.clear();
        r.levelFailPanel.clear();
        r.gameplayPanel = nullptr;
    });
    run().Failmethod();
    run().Winmethod();
    // One report from each call. The missing panel does not stop the rest of either: time is
    // frozen and the win still pays 150, while the failure pays nothing.
    EXPECT_EQ(error_lines("[canvasmanager] gameplayPanel is not set"), 2);
    EXPECT_EQ(cash(), 150);
    EXPECT_EQ(eng.time().scale, 0.0f);
}

// ---- The whole-second sequence

TEST_F(LevelRunTest, GameTimerCountsWholeSecondsAndFailsOneFrameAfterZero) {
    make(5, [](canvasmanager& r) { r.TotalAvailableTime = 2.0f; });
    run().StartGameTimer();
    EXPECT_EQ(log().count("Timer: 2"), 1);  // runs at once up to its first wait
    // 0.75 s is short of the first one-second wait, so nothing is subtracted. The fourth frame
    // completes it and takes a whole second off.
    step(3, 0.25);
    EXPECT_EQ(run().TotalAvailableTime, 2.0f);
    step(1, 0.25);
    EXPECT_EQ(run().TotalAvailableTime, 1.0f);
    EXPECT_EQ(p.timerText->text, "1");
    step(4, 0.25);
    EXPECT_EQ(run().TotalAvailableTime, 0.0f);
    EXPECT_EQ(error_lines("Fail Method!"), 0);
    // At zero the sequence still has to come round to its test, which takes one more frame. It
    // then ends by itself, so no sequence is left running.
    step(1, 0.25);
    EXPECT_EQ(error_lines("Fail Method!"), 1);
    EXPECT_EQ(eng.running_sequences(), 0u);
}

TEST_F(LevelRunTest, WinStopsGameTimerByNameButNotThePerFrameCountdown) {
    make(5, [](canvasmanager& r) { r.TotalAvailableTime = 3.0f; });
    run().StartGameTimer();
    // Stopped before its first wait is over, the sequence never subtracts, and 5 s later the time
    // is still 3.
    run().StopTimer();
    step(20, 0.25);
    EXPECT_EQ(run().TotalAvailableTime, 3.0f);
    run().StartGameTimer();
    run().StartTimer();
    // The delay of 10 s keeps `Winmethod` from freezing time during the second measured here. Four
    // frames take 1 s off the 3; with the sequence also running, 1 would be left and not 2.
    run().Win(10);
    step(4, 0.25);
    EXPECT_FLOAT_EQ(run().TotalAvailableTime, 2.0f);  // only the per-frame countdown subtracted
    // The delayed `Winmethod` is still pending here, so such a call is not counted among the
    // running sequences.
    EXPECT_EQ(eng.running_sequences(), 0u);
}

// ---- Panels

struct PanelCase {
    const char* name;
    // Member pointers let one loop drive each panel function together with the event list it
    // fires.
    void (canvasmanager::*op)();
    CustomEvents canvasmanager::*events;
    float scale;
    // When false, the function must leave the in-play panel as it was, and `gameplay_shown` merely
    // picks the state to start from.
    bool gameplay_touched;
    bool gameplay_shown;
};

TEST_F(LevelRunTest, PanelsFireTheirListsAndFreezeOrResumeTime) {
    const PanelCase table[] = {
        {"shop", &canvasmanager::Shop_Panel_function, &canvasmanager::Shop_Panel, 0, false, false},
        {"shop exit", &canvasmanager::Shop_Panel_function_exit, &canvasmanager::Shop_Panel_Exit, 1, false, false},
        {"settings", &canvasmanager::Settings_enter, &canvasmanager::OnSettingsEnterEvents, 0, true, false},
        {"settings exit", &canvasmanager::Settings_Exit, &canvasmanager::OnSettingsExitEvents, 1, true, true},
        {"remove ads", &canvasmanager::Remove_Ads_enter, &canvasmanager::OnRemove_AdsEnterEvents, 0, true, false},
        {"remove ads exit", &canvasmanager::Remove_Ads_Exit, &canvasmanager::OnRemove_AdsExitEvents, 1, true, true},
    };
    for (const auto& c : table) {
        // A new scene for each row drops the listener of the row before, which refers to that
        // row's local variables.
        make();
        bool gameplay_when_fired = false;
        int fired = 0;
        SceneObject* gameplay = p.gameplay;
        (run().*c.events).add([&] {
            ++fired;
            gameplay_when_fired = gameplay->active_self();
        });
        const bool before = !c.gameplay_shown;  // start from the other state
        // The panel and the time scale both start opposite to the expected result, so a function
        // that does nothing cannot pass. For the shop rows the panel starts shown and must stay
        // so.
        p.gameplay->set_active(before);
        eng.set_time_scale(c.scale == 0 ? 1.0f : 0.0f);
        (run().*c.op)();
        EXPECT_EQ(fired, 1) << c.name;
        EXPECT_EQ(eng.time().scale, c.scale) << c.name;
        const bool expected = c.gameplay_touched ? c.gameplay_shown : before;
        EXPECT_EQ(p.gameplay->active_self(), expected) << c.name;
        EXPECT_EQ(gameplay_when_fired, expected) << c.name << ": the panel changes before the list fires";
    }
}

TEST_F(LevelRunTest, ClosingSettingsAfterAWinResumesTime) {
    make();
    // The win froze time and hid the in-play panel. Closing settings sets scale 1 and shows the
    // panel outright; it does not go back to what was there when settings opened.
    run().Winmethod();
    run().Settings_enter();
    run().Settings_Exit();
    EXPECT_EQ(eng.time().scale, 1.0f);
    EXPECT_TRUE(p.gameplay->active_self());
}

// ---- The class-wide instance

TEST_F(LevelRunTest, TheNewestComponentIsTheInstanceAndItIsGoneWithItsScene) {
    make();
    canvasmanager* first = p.run;
    EXPECT_EQ(canvasmanager::Instance.get(), first);
    canvasmanager* second = nullptr;
    // This adds to the open scene, so the first component still exists when the second takes over
    // the instance.
    eng.build([&] { second = engine().create_object("another")->add_component<canvasmanager>(); });
    EXPECT_EQ(canvasmanager::Instance.get(), second);
    // The next scene has no run controller, so the instance must turn empty and not keep pointing
    // at a destroyed component.
    eng.open_empty_scene("next", 6);
    EXPECT_FALSE(canvasmanager::Instance);
}

}  // namespace
