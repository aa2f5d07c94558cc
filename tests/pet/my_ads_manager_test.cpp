/*
 * Runs the ad timer and the rewarded video against a scripted ad service and checks call counts,
 * carried time, log lines, coins and the panel. A test calls build, which replaces the scene and
 * passes one frame, then moves time with step(frames, seconds). A video pays nothing when shown;
 * its result arrives later through finish_reward, possibly after the scene has changed.
 */
#include "pet/MyAdsManager.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "pet/GameManagerku.h"
#include "platform/ads/ads.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

class MyAdsManagerTest : public EngineTest {
protected:
    void build(bool timed = true, float interval = 60) {
        scene([&] {
            gm = engine().create_object("Coins")->add_component<GameManagerku>();
            gm->startCoinsAmount = 10;
            panel = engine().create_object("GetCoins");
            ads_manager = engine().create_object("Ads")->add_component<MyAdsManager>();
            ads_manager->gameManager = gm;
            ads_manager->activateInterstitial = timed;
            ads_manager->interstitialTime = interval;
            ads_manager->reward = 50;
            ads_manager->getCoinsUI = panel;
        });
        // A zero-length frame starts the components with the fields set above and adds nothing to
        // the timer.
        step(1, 0);
    }
    // The cast is unchecked, so the fixture's engine must hold a ScriptedAds.
    ScriptedAds& ads() { return static_cast<ScriptedAds&>(eng.ads()); }

    GameManagerku* gm = nullptr;
    MyAdsManager* ads_manager = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(MyAdsManagerTest, InitialisesTheServiceWhenCreated) {
    build();
    EXPECT_EQ(ads().counts.initialize, 1);
}

TEST_F(MyAdsManagerTest, TimedInterstitialEveryIntervalCarriesTheOvershoot) {
    build();
    step(1, 59.5);
    EXPECT_EQ(ads().counts.interstitial, 0);
    step(1, 1.0);  // 60.5: one card, 0.5 s towards the next
    EXPECT_EQ(ads().counts.interstitial, 1);
    EXPECT_FLOAT_EQ(ads_manager->elapsed(), 0.5f);
    step(1, 59.25);
    EXPECT_EQ(ads().counts.interstitial, 1);
    step(1, 0.25);  // exactly 60 since the last one
    EXPECT_EQ(ads().counts.interstitial, 2);
    EXPECT_EQ(ads_manager->elapsed(), 0.0f);
    step(1, 150);  // a long frame shows one card and keeps the remainder
    EXPECT_EQ(ads().counts.interstitial, 3);
    // The timer keeps 150 - 2 * 60 = 30, not 90, so the second card due is dropped rather than
    // shown on the next frame.
    EXPECT_FLOAT_EQ(ads_manager->elapsed(), 30.0f);
}

TEST_F(MyAdsManagerTest, TheTimerRunsOnGameTimeAndOnlyWhenActivated) {
    build();
    eng.set_time_scale(0);
    // These 300 s would be five intervals if time ran; the scale returns to 1 before the second
    // half so that activateInterstitial alone holds the cards back.
    step(10, 30);
    EXPECT_EQ(ads().counts.interstitial, 0);
    eng.set_time_scale(1);
    build(false);
    step(10, 30);
    EXPECT_EQ(ads().counts.interstitial, 0);
}

TEST_F(MyAdsManagerTest, ABadIntervalShowsNothingAndSaysSo) {
    for (float bad : {0.0f, -5.0f}) {
        build(true, bad);
        step(10, 1);
        EXPECT_EQ(ads().counts.interstitial, 0) << bad;
    }
    EXPECT_TRUE(logged("[MyAdsManager] timer: interstitialTime must be above 0"));
}

TEST_F(MyAdsManagerTest, ARewardedVideoRestartsTheIntervalAndPaysWhenCompleted) {
    build();
    step(1, 50);
    ads_manager->ShowRewardedVideo();
    EXPECT_EQ(ads().counts.rewarded, 1);
    // Showing the video clears the 50 s at once, before its result is known.
    EXPECT_EQ(ads_manager->elapsed(), 0.0f);
    step(1, 59);
    EXPECT_EQ(ads().counts.interstitial, 0);  // 109 s in all, 59 since the video
    step(1, 1);
    EXPECT_EQ(ads().counts.interstitial, 1);

    ads().finish_reward(true);
    EXPECT_TRUE(logged("compleed"));
    EXPECT_EQ(gm->currentCoins, 60);
    EXPECT_EQ(eng.store().get("currentCoins"), 60);
    EXPECT_FALSE(panel->active_self());
}

TEST_F(MyAdsManagerTest, AnUnfinishedVideoPaysNothingButClosesThePanel) {
    build();
    ads_manager->ShowRewardedVideo();
    ads().finish_reward(false);
    EXPECT_TRUE(logged("nooon"));
    EXPECT_FALSE(logged("compleed"));
    EXPECT_EQ(gm->currentCoins, 10);
    EXPECT_FALSE(eng.store().has("currentCoins"));
    EXPECT_FALSE(panel->active_self());
}

TEST_F(MyAdsManagerTest, AVideoEndingAfterTheSceneIsGoneChangesNothing) {
    build();
    ads_manager->ShowRewardedVideo();
    scene([] {}, "Other");
    // Nothing below touches gm, panel or ads_manager, which pointed into the replaced scene.
    ads().finish_reward(true);
    EXPECT_FALSE(logged("compleed"));
    EXPECT_FALSE(eng.store().has("currentCoins"));
}

}  // namespace
