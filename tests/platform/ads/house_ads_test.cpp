/*
 * Exercises HouseAds, one service that fills both the engine's ad slot and its ad-network slot, by
 * running a test engine frame by frame and checking scene objects, callbacks and log lines. The
 * tests find the card and the banner by path (AdCard, AdBanner) and mostly press them through the
 * input system, so hit testing is covered too. Time is counted in frames, and many waits are
 * checked one frame short and then on the frame. A tap closes the card in its release frame and
 * the callback follows one frame later, hence the single step after many taps. Tests that set the
 * time scale to 0 show that the waits run on real time.
 */
#include "platform/ads/house_ads.h"
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/settings.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

constexpr double dt = 1.0 / 64.0;  // exact in floats, so the boundaries below are exact
constexpr int per_second = 64;

// One entry per callback call, so the size of the list tells a reward reported twice from one
// reported once.
struct Reward {
    bool completed;
    std::string advertiser;
};

// Starts each test in an empty scene with a fresh service that has not been initialised, so no
// video loads until a test asks for it.
class HouseAdsTest : public EngineTest {
protected:
    HouseAdsTest() {
        // The same object goes into both slots, so the engine holds two references besides the
        // fixture's own. A test that wants the service gone has to replace both and reset the
        // member.
        eng.set_ads(ads);
        eng.set_ad_network(ads);
        scene([] {}, "Game");
    }

    // Looked up afresh on each call because the service can rebuild the card, which would leave a
    // stored pointer dangling. Null means that the card has not been made yet or has been
    // destroyed.
    Button* close() const {
        SceneObject* o = eng.find("AdCard/Close");
        return o ? o->get_component<Button>() : nullptr;
    }
    // The path must exist and carry a RectWidget, since neither lookup is checked. A closed card
    // is only inactive and is still found, so its button's position can be read after the close.
    vec2 center_of(const std::string& path) const {
        return eng.find(path)->get_component<RectWidget>()->screen_rect().center();
    }
    // A real pointer tap: down for one frame, up the next.
    void tap(vec2 p) {
        // Press and release share one point. The two frames count towards any countdown that is
        // running, so a test that checks an exact frame must subtract them.
        eng.input().set_pointer(p, true);
        eng.frame(dt);
        eng.input().set_pointer(p, false);
        eng.frame(dt);
    }
    // The game's own full-screen button, under wherever the card goes.
    int* game_button() {
        // Clicks are counted in the fixture and not in the scene, so the count carries on when a
        // test builds this button again in another scene.
        eng.build([this] {
            SceneObject* canvas = make_canvas("GameCanvas");
            SceneObject* b = eng.create_object("Play", canvas);
            b->add_component<RectWidget>()->stretch();
            b->add_component<Image>();
            b->add_component<Button>()->on_click.add_scene_listener([this] { ++game_clicks; });
        });
        return &game_clicks;
    }
    // Loading takes half a second, 32 frames. A failed ASSERT here leaves only this helper and the
    // calling test runs on.
    void video_ready() {
        ads->initialize();
        step(per_second / 2);
        ASSERT_TRUE(ads->is_rewarded_video_available());
    }

    std::shared_ptr<HouseAds> ads = std::make_shared<HouseAds>();
    std::vector<Reward> rewards;
    RewardCallback record = [this](bool c, const std::string& who) { rewards.push_back({c, who}); };
    int game_clicks = 0;
};

// ---- Rewarded video

TEST_F(HouseAdsTest, VideoLoadsOnRealTimeAfterInitialiseAndAfterEachVideo) {
    eng.set_time_scale(0);
    EXPECT_FALSE(ads->is_rewarded_video_available());
    step(per_second);
    EXPECT_FALSE(ads->is_rewarded_video_available()) << "nothing loads before initialise";

    ads->initialize();
    // 31 frames leave the load one short of its 32. The second initialize() comes at this point
    // because a restarted load would miss the single step that follows it.
    step(per_second / 2 - 1);
    EXPECT_FALSE(ads->is_rewarded_video_available());
    ads->initialize();  // idempotent: does not restart the load
    step(1);
    EXPECT_TRUE(ads->is_rewarded_video_available());

    ads->show_rewarded_video(record);
    EXPECT_FALSE(ads->is_rewarded_video_available()) << "showing consumes the video";
    step(5 * per_second + 1);  // the callback comes in the frame after the close
    ASSERT_EQ(rewards.size(), 1u);
    // The reload counts from the close, not from the callback: the callback frame, these 30 and
    // the next one make 32.
    step(per_second / 2 - 2);
    EXPECT_FALSE(ads->is_rewarded_video_available());
    step(1);
    EXPECT_TRUE(ads->is_rewarded_video_available());
    EXPECT_EQ(eng.time().scale, 0.0f);
}

TEST_F(HouseAdsTest, WatchedVideoCompletesOnceAndClosesItself) {
    eng.set_time_scale(0);
    video_ready();
    ads->show_rewarded_video(record);
    ASSERT_TRUE(ads->card_showing());
    ASSERT_TRUE(close() && close()->usable()) << "a video can be closed from the start";
    auto* fill = eng.find("AdCard/Bar/Fill")->get_component<Image>();
    EXPECT_TRUE(eng.find("AdCard/Bar")->active_in_hierarchy());

    // 160 of the video's 320 frames, so the bar stands at exactly one half. The 159 that follow
    // stop at frame 319, and the single step after them closes the card.
    step(5 * per_second / 2);
    EXPECT_FLOAT_EQ(fill->fill_amount(), 0.5f);
    step(5 * per_second / 2 - 1);
    EXPECT_TRUE(rewards.empty()) << "one frame short of five seconds";
    EXPECT_TRUE(ads->card_showing());

    step(1);
    EXPECT_FALSE(ads->card_showing());
    EXPECT_FALSE(eng.find("AdCard")->active_self());
    EXPECT_TRUE(rewards.empty()) << "the reward waits for the first frame after the close";
    step(1);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(rewards[0].completed);
    EXPECT_EQ(rewards[0].advertiser, "house");

    step(10 * per_second);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(eng.time().scale, 0.0f);
    EXPECT_EQ(eng.time().clock, 0.0) << "the game stayed frozen throughout";
}

TEST_F(HouseAdsTest, VideoClosedEarlyReportsNotCompletedOnce) {
    eng.set_time_scale(0);
    game_button();
    video_ready();
    ads->show_rewarded_video(record);
    step(per_second);
    tap(center_of("AdCard/Close"));
    step(1);

    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(rewards[0].completed);
    EXPECT_EQ(rewards[0].advertiser, "house");
    EXPECT_FALSE(ads->card_showing());
    EXPECT_EQ(game_clicks, 0);

    step(10 * per_second);  // the rest of the video never runs out
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(eng.time().scale, 0.0f);
}

TEST_F(HouseAdsTest, VideoRequestsThatCannotShowReportNotCompletedAtOnce) {
    ads->show_rewarded_video(record);  // not initialised
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(rewards[0].completed);
    EXPECT_FALSE(ads->card_showing());

    video_ready();
    // Only the second interstitial adds to this count during the test. The first card is still up
    // at the end, so its own callback has not run.
    int closed = 0;
    ads->show_interstitial([&] { ++closed; });
    ads->show_rewarded_video(record);  // refused: a card is up
    // A refusal calls back inside the call itself, whereas a card that was shown reports in the
    // frame after its close. Callers must cope with both.
    ads->show_interstitial([&] { ++closed; });
    EXPECT_EQ(rewards.size(), 2u);
    EXPECT_FALSE(rewards[1].completed);
    EXPECT_EQ(closed, 1) << "a refused interstitial still reports closed, so its caller goes on";
    EXPECT_TRUE(ads->is_rewarded_video_available()) << "a refused request keeps the loaded video";
    EXPECT_TRUE(logged("[ads] show_rewarded_video"));
}

// ---- Interstitial

TEST_F(HouseAdsTest, InterstitialCloseIsUsableOnlyAfterTheCountdown) {
    eng.set_time_scale(0);
    EXPECT_EQ(eng.find("AdCard"), nullptr) << "the card is made at first use";
    int closed = 0;
    ads->show_interstitial([&] { ++closed; });
    ASSERT_TRUE(ads->card_showing());
    ASSERT_NE(close(), nullptr);
    auto* countdown = eng.find("AdCard/Countdown")->get_component<Text>();
    EXPECT_FALSE(close()->usable());
    EXPECT_EQ(countdown->text, "Close in 2");
    EXPECT_FALSE(eng.find("AdCard/Bar")->active_self());

    step(per_second);
    EXPECT_EQ(countdown->text, "Close in 1");
    tap(center_of("AdCard/Close"));  // a tap during the countdown does nothing
    EXPECT_TRUE(ads->card_showing());
    EXPECT_EQ(closed, 0);

    // The countdown is enforced apart from this flag: the click is ignored, and the button reads
    // as unusable again in the frames that follow.
    close()->interactable = true;  // a tool that flips the flag and clicks still waits
    close()->on_click.invoke();
    EXPECT_TRUE(ads->card_showing());

    // 64 frames, the tap's 2 and these 61 make 127. The next step reaches 128, which is the full 2
    // s.
    step(per_second - 3);  // 2 s less a frame, counting the tap's two
    EXPECT_FALSE(close()->usable());
    step(1);
    EXPECT_TRUE(close()->usable());
    EXPECT_EQ(countdown->text, "");
    EXPECT_EQ(eng.system<UiSystem>().hit(center_of("AdCard/Close")), close()->get_component<Image>())
        << "Close is on top, where a press reaches it";

    tap(center_of("AdCard/Close"));
    EXPECT_FALSE(ads->card_showing());
    EXPECT_FALSE(eng.find("AdCard")->active_self());
    EXPECT_EQ(closed, 0) << "the close callback waits for the next frame";
    step(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(eng.time().scale, 0.0f);
}

TEST_F(HouseAdsTest, CardTakesAllPointerInputUntilClosed) {
    game_button();
    ads->show_interstitial();
    step(2 * per_second);
    ASSERT_TRUE(close()->usable());

    // The same point is used twice: with the card up it must hit the card beside Close, and after
    // the close it must reach the game's button, which stretches over its whole canvas.
    vec2 off_close = center_of("AdCard/Close") + vec2(0, 300);
    for (vec2 p : {off_close, vec2(5, 5), vec2(1275, 715)}) tap(p);
    EXPECT_EQ(game_clicks, 0) << "taps beside Close hit the card, not the game under it";
    EXPECT_TRUE(ads->card_showing());

    tap(center_of("AdCard/Close"));
    EXPECT_FALSE(ads->card_showing());
    EXPECT_EQ(game_clicks, 0) << "the tap that closed the card went to the card only";

    tap(off_close);
    EXPECT_EQ(game_clicks, 1) << "with the card gone the game's button takes taps again";
}

// A gamepad closes the card as a finger does: not during the countdown, then with A on the focus
// ring or with B, and nothing of the game under the card is pressed.
TEST_F(HouseAdsTest, APadClosesTheCardOnceItsCountdownEnds) {
    game_button();
    PadState pad;
    pad.connected = true;
    for (PadButton button : {PadButton::a, PadButton::b}) {
        // The pad state is sent again after each change, with a frame run for the press and
        // another for the release, so one press costs two frames just as a tap does.
        auto press = [&] {
            pad.button(button) = true;
            eng.input().set_pad(pad);
            step();
            pad.button(button) = false;
            eng.input().set_pad(pad);
            step();
        };
        ads->show_interstitial();
        step(per_second);
        press();
        EXPECT_TRUE(ads->card_showing()) << "during the countdown";
        // With the 64 frames and the early press's 2, this makes 130, past the 128 of the
        // countdown.
        step(per_second);
        ASSERT_TRUE(close()->usable());
        if (button == PadButton::a) {
            EXPECT_TRUE(eng.system<PadSystem>().focus_showing());
            EXPECT_EQ(eng.system<PadSystem>().focused(), close());
        }
        press();
        EXPECT_FALSE(ads->card_showing()) << int(button);
    }
    EXPECT_EQ(game_clicks, 0);
}

TEST_F(HouseAdsTest, ClosedCallbackMayOpenTheNextCard) {
    bool reopened = false;
    // The inner show works only because the service already counts the first card as closed when
    // it runs the callback. Otherwise the request would be refused and reopened would be set at
    // once.
    ads->show_interstitial([&] { ads->show_interstitial([&] { reopened = true; }); });
    step(2 * per_second);
    tap(center_of("AdCard/Close"));
    step(1);
    EXPECT_TRUE(ads->card_showing()) << "the second card is up";
    EXPECT_FALSE(close()->usable()) << "with its own countdown";
    step(2 * per_second);
    tap(center_of("AdCard/Close"));
    step(1);
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(ads->card_showing());
}

// A card opened by the last one's close comes up in a frame already paused: a finger that lands in
// that frame was on its way before the card could be seen.
TEST_F(HouseAdsTest, AFingerLandingInTheFrameACardOpensIsNoTapOnIt) {
    video_ready();
    ads->show_interstitial([&] { ads->show_rewarded_video(record); });
    step(2 * per_second);
    tap(center_of("AdCard/Close"));
    ASSERT_FALSE(ads->card_showing());
    const vec2 at = center_of("AdCard/Close");
    // Sends one touch phase and runs one frame, so the test decides in which frame the finger
    // lands.
    auto finger = [&](TouchPhase phase) {
        eng.input().set_touches({{0, at, {0, 0}, phase}});
        eng.frame(dt);
    };
    finger(TouchPhase::began);  // the video opens at the start of this frame
    ASSERT_TRUE(ads->card_showing());
    finger(TouchPhase::ended);
    eng.input().set_touches({});
    // Two frames leave room for a close and its delayed callback, so an unwanted close would also
    // show up in the rewards.
    step(2);
    EXPECT_TRUE(ads->card_showing()) << "the video was closed by a finger that came down with it";
    EXPECT_TRUE(rewards.empty());
}

// The gap runs from whichever card closed last, a watched video too.
TEST_F(HouseAdsTest, TheGapAfterAVideoDeclinesAnInterstitialAsNoFill) {
    eng.settings().interstitial_min_gap = 10;
    video_ready();
    ads->show_rewarded_video(record);
    // The video closes on frame 320 and reports on 321. One more frame makes it 2 since the close,
    // and the 64 stepped below bring it to 66, about 1.03 s, which the log gives as 1 s.
    step(5 * per_second + 2);
    ASSERT_EQ(rewards.size(), 1u);
    auto ad = ads->create_interstitial("unit-1");
    ad->load(AdRequest{{"game"}, {}});
    step(per_second);
    bool closed = false;
    ads->show_interstitial([&] { closed = true; });
    EXPECT_TRUE(closed) << "answered at once";
    EXPECT_FALSE(ads->card_showing());
    // The load has had its 64 frames by now, so it is the gap that holds it back. The request is
    // kept, and the ad is loaded once the gap has passed without a second load().
    EXPECT_FALSE(ad->is_loaded()) << "the network has no fill either";
    EXPECT_TRUE(logged("[ads] interstitial declined: 1 s since the last card closed, none within 10 s"));
    // 66 and 576 frames make 642, just past the 640 of the 10 s gap.
    step(9 * per_second);
    EXPECT_TRUE(ad->is_loaded());
    ads->show_interstitial();
    EXPECT_TRUE(ads->card_showing());
}

// ---- Ad-network interstitials

TEST_F(HouseAdsTest, NetworkInterstitialLoadsAfterADelayAndShowingConsumesIt) {
    eng.set_time_scale(0);
    auto ad = ads->create_interstitial("unit-1");
    ad->show();
    EXPECT_FALSE(ads->card_showing()) << "nothing to show before a load";

    ad->load(AdRequest{{"game"}, {}});
    // A network load takes one second, so 63 frames are one short and the next completes it.
    step(per_second - 1);
    EXPECT_FALSE(ad->is_loaded());
    step(1);
    ASSERT_TRUE(ad->is_loaded());

    ad->show();
    EXPECT_TRUE(ads->card_showing());
    EXPECT_FALSE(ad->is_loaded());
    step(2 * per_second);
    tap(center_of("AdCard/Close"));
    ASSERT_FALSE(ads->card_showing());

    ad->show();
    EXPECT_FALSE(ads->card_showing()) << "a load shows once";
    EXPECT_EQ(eng.time().scale, 0.0f);
}

TEST_F(HouseAdsTest, NetworkShowWhileACardIsUpKeepsTheLoad) {
    auto ad = ads->create_interstitial("unit-1");
    ad->load({});
    step(per_second);
    ads->show_interstitial();
    ad->show();
    EXPECT_TRUE(ad->is_loaded());
    // The service dies only when the fixture and both engine slots have let go, so the two
    // replacements below are needed as well. The member is null from here on, while the
    // interstitial must still accept calls.
    ads.reset();  // the engine still holds the service; the interstitial may outlive both
    eng.set_ads(std::make_shared<ScriptedAds>());
    eng.set_ad_network(std::make_shared<ScriptedAds>());
    step(1);
    EXPECT_EQ(eng.find("AdCard"), nullptr) << "a dead service takes its card with it";
    ad->show();
    ad->load({});
    EXPECT_TRUE(logged("[ads] interstitial load"));
}

// ---- Across scenes and damage

TEST_F(HouseAdsTest, ALoadAskedForUnderACardWaitsForTheCloseAndTheCardSurvivesIt) {
    eng.set_scene_list({{"A", [this] { game_button(); }}, {"B", [this] { game_button(); }}});
    eng.load_scene_now(0);
    int closed = 0;
    ads->show_interstitial([&] { ++closed; });
    step(per_second);
    // The request is only queued: A stays active while the card is up, and B is in place one frame
    // after the closing tap.
    eng.load_scene("B");
    step(1);
    EXPECT_EQ(eng.active_scene().name, "A") << "the game is paused under the card";
    ASSERT_TRUE(ads->card_showing());

    step(per_second);
    tap(center_of("AdCard/Close"));
    step(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(game_clicks, 0);
    ASSERT_EQ(eng.active_scene().name, "B");
    // The card lives in the persistent scene, which is why replacing A with B does not destroy it.
    EXPECT_EQ(eng.find("AdCard")->scene(), &eng.persistent_scene());
    ads->show_interstitial();
    EXPECT_TRUE(ads->card_showing());
    EXPECT_FALSE(close()->usable()) << "the kept card counts down again";
}

TEST_F(HouseAdsTest, DestroyedCardIsMadeAgainAndStillCloses) {
    int closed = 0;
    ads->show_interstitial([&] { ++closed; });
    eng.destroy(eng.find("AdCard"));
    step(1);
    ASSERT_NE(close(), nullptr) << "the card is rebuilt while it is meant to be up";
    EXPECT_TRUE(eng.find("AdCard")->active_self());
    // A single root shows that the rebuilt card replaced the old one and did not join it.
    EXPECT_EQ(eng.persistent_scene().roots().size(), 1u);

    eng.destroy(eng.find("AdCard/Countdown"));  // part of it gone is as good as all
    step(2 * per_second);
    ASSERT_NE(eng.find("AdCard/Countdown"), nullptr);
    tap(center_of("AdCard/Close"));
    step(1);
    // The callback was handed over before the card was destroyed twice, so it has to be kept by
    // the service and not by the card's objects.
    EXPECT_EQ(closed, 1);

    eng.destroy(eng.find("AdCard"));
    step(1);
    ads->show_interstitial();  // and at the next use
    EXPECT_NE(close(), nullptr);
}

// ---- Banner

TEST_F(HouseAdsTest, BannerSitsAtItsEdgeAndLeavesTheRestOfTheScreenToTheGame) {
    game_button();
    const float h = eng.input().screen_size().y;
    struct Case {
        BannerPosition position;
        BannerType type;
        float edge_y;
        bool full_width;
    };
    // The second pass shows a banner while the first is still up, so the call must move and resize
    // it. The taps after the loop meet the full-width banner at the top. Screen y grows upwards,
    // so the top edge is at h.
    for (Case c : {Case{BannerPosition::bottom, BannerType::banner, 0, false},
                   Case{BannerPosition::top, BannerType::smart_banner, h, true}}) {
        ads->show_banner(c.position, c.type);
        ASSERT_TRUE(eng.find("AdBanner/Strip")->active_in_hierarchy());
        Rect r = eng.find("AdBanner/Strip")->get_component<RectWidget>()->screen_rect();
        EXPECT_FLOAT_EQ(c.position == BannerPosition::top ? r.max.y : r.min.y, c.edge_y);
        EXPECT_EQ(r.size().x == eng.input().screen_size().x, c.full_width);
        EXPECT_LT(r.size().y, h / 4);
    }
    EXPECT_FALSE(ads->card_showing());
    tap({640, 360});
    EXPECT_EQ(game_clicks, 1);
    // A tap on the banner opens the game's store page, and reaches nothing under it.
    auto& device = static_cast<RecordingDevice&>(eng.device());
    tap(center_of("AdBanner/Strip"));
    // Comparing the whole list also shows that the earlier tap in the middle of the screen opened
    // nothing.
    EXPECT_EQ(device.opened, std::vector<Link>{Link::store_page});
    EXPECT_EQ(game_clicks, 1);

    eng.destroy(eng.find("AdBanner"));
    step(1);
    EXPECT_NE(eng.find("AdBanner/Strip"), nullptr) << "a shown banner comes back";
    ads->hide_banner();
    // Hiding switches the banner off but keeps the object, so the lookup still finds it.
    EXPECT_FALSE(eng.find("AdBanner")->active_self());
    EXPECT_FALSE(ads->banner_showing());
}

}  // namespace
