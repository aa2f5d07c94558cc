// The start menu's ads component: the 150-cash rewarded video reached through MenuChanger, banner
// and interstitial.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "menus/Implementation.h"
#include "engine_fixture.h"
#include "menus/MainMenuController.h"
#include "platform/ads/ads.h"
#include "platform/ui/ui.h"
#include "scenes/MenuChanger.h"

using namespace plat;

namespace {

// Runs the menu on the test engine with a scripted ad service in place of a real one. Nothing is
// built by the constructor beyond the scene list: a test calls open_menu() first, and until then
// the component pointers are null.
class ImplementationTest : public EngineTest {
protected:
    ImplementationTest() {
        // The member initializers below have already run at this point, so `ads` exists. The
        // engine gets the same object for both roles, and the tests keep a share of it to end
        // videos and read the counters.
        eng.set_ads(ads);
        eng.set_ad_network(ads);
        eng.set_scene_list({{"01_Start_Menu", [this] { build_menu(); }}, {"02_Levels_Menu", {}}});
    }
    // Runs again on each load of the menu scene and points the members at the new components, so
    // pointers saved from an earlier load must not be used.
    void build_menu() {
        changer = engine().create_object("MenuChanger")->add_component<MenuChanger>();
        roster = engine().create_object("Roster")->add_component<MainMenuController>();
        roster->AvailableCashText = engine().create_object("Cash")->add_component<Text>();
        roster->PlayerInfo.push_back({0, true, 0, "Scout", engine().create_object("Scout")});
        implementation = engine().create_object("Ads")->add_component<Implementation>();
        implementation->main = roster;
    }
    void open_menu() {
        eng.load_scene_now(0);
        step();
    }
    std::string cash_text() const { return roster->AvailableCashText->text; }

    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    MenuChanger* changer = nullptr;
    MainMenuController* roster = nullptr;
    Implementation* implementation = nullptr;
};

TEST_F(ImplementationTest, AWatchedVideoPays150AndTheCashTextShowsIt) {
    // The last case would go past the largest int with 150 added; the balance must stop at INT_MAX
    // instead of wrapping round.
    struct Case {
        int cash;
        bool completed;
        int cash_after;
    } cases[] = {{0, true, 150}, {40, true, 190}, {40, false, 40}, {INT_MAX - 100, true, INT_MAX}};
    for (const Case& c : cases) {
        // Stored before the menu opens, so that the scene starts from this balance.
        eng.store().set("cash", c.cash);
        open_menu();
        log().clear();
        changer->watchAds10Coins();
        EXPECT_EQ(ads->counts.rewarded, 1);
        EXPECT_EQ(log().count("checking"), 1) << "right after the request";
        step(3);
        EXPECT_EQ(eng.store().get("cash"), c.cash) << "nothing before the video ends";
        ads->finish_reward(c.completed);
        EXPECT_EQ(eng.store().get("cash"), c.cash_after) << c.cash;
        EXPECT_EQ(cash_text(), std::to_string(c.cash_after)) << c.cash;
        // One entry comes with the request, and a second one only when the video was watched to
        // the end.
        EXPECT_EQ(log().count("checking"), c.completed ? 2 : 1);
        // The ad service outlives the reloaded scene, so its counters would carry over into the
        // next case.
        ads->counts = {};
    }
}

TEST_F(ImplementationTest, TheLatestCreatedIsTheInstanceAndGoesWithItsScene) {
    open_menu();
    EXPECT_EQ(Implementation::instance.get(), implementation);
    Implementation* newer = nullptr;
    // Two components now exist at once, and the later one takes over as the instance.
    eng.build([&] { newer = engine().create_object("More")->add_component<Implementation>(); });
    EXPECT_EQ(Implementation::instance.get(), newer);
    changer->To_Level_Menu();
    step();
    EXPECT_FALSE(Implementation::instance);
    // The old changer went with the menu scene, so a new one is needed to ask for a video where no
    // Implementation exists.
    eng.build([&] { changer = engine().create_object("MenuChanger")->add_component<MenuChanger>(); });
    changer->watchAds10Coins();
    EXPECT_EQ(ads->counts.rewarded, 0);
    EXPECT_EQ(log().count("no Implementation in this scene"), 1);
}

TEST_F(ImplementationTest, AVideoThatEndsAfterTheMenuWasLeftStillPays) {
    eng.store().set("cash", 10);
    open_menu();
    changer->watchAds10Coins();
    changer->To_Level_Menu();
    step();
    // The component that asked for the video is gone by now, yet the reward still reaches the
    // store: 10 + 150 = 160.
    ads->finish_reward(true);
    EXPECT_EQ(eng.store().get("cash"), 160);
}

TEST_F(ImplementationTest, BannerAtTheBottomAsASmartBannerAndAPlainInterstitial) {
    open_menu();
    implementation->ShawBanner();
    implementation->HideBanner();
    implementation->ShowInterstitial();
    EXPECT_EQ(ads->banners, (std::vector<std::pair<BannerPosition, BannerType>>{
                                {BannerPosition::bottom, BannerType::smart_banner}}));
    EXPECT_EQ(ads->counts.banner_hidden, 1);
    EXPECT_EQ(ads->counts.interstitial, 1);
    // Showing or hiding these ads must leave the player's saved values alone.
    EXPECT_TRUE(eng.store().values().empty());
}

}  // namespace
