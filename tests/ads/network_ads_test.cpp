#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ads/Iklanku.h"
#include "ads/NetworkAdsScript.h"
#include "ads/show_intersititial.h"
#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/settings.h"

using namespace plat;

namespace {

class NetworkAdsTest : public EngineTest {
protected:
    NetworkAdsTest() {
        eng.set_ads(ads);
        eng.set_ad_network(ads);
        eng.settings().ad_unit_id = "unit-from-settings";
        // Every scene carries its own ads object, as the menus and levels do.
        auto with_ads = [] { engine().create_object("Ads")->add_component<NetworkAdsScript>(); };
        eng.set_scene_list({{"A", with_ads}, {"B", with_ads}, {"C", {}}});
    }
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
};

TEST_F(NetworkAdsTest, FirstScriptIsAdoptedKeptAcrossLoadsAndLaterCopiesStayUnused) {
    eng.load_scene_now(0);
    NetworkAdsScript* first = NetworkAdsScript::Instance();
    ASSERT_NE(first, nullptr);
    step();
    EXPECT_EQ(ads->counts.network_loads, 1);  // before its first frame

    // {scene, copies alive there: the adopted one plus the scene's own, loads so far}
    const std::tuple<const char*, size_t, int> visits[] = {{"B", 2, 2}, {"C", 1, 2}, {"A", 2, 3}};
    for (auto [next, copies, loads] : visits) {
        eng.load_scene(next);
        step(2);
        EXPECT_EQ(eng.active_scene().name, next);
        EXPECT_EQ(NetworkAdsScript::Instance(), first) << next;
        // A later copy is left in its scene, unadopted, and goes with it.
        EXPECT_EQ(eng.find_all<NetworkAdsScript>(true).size(), copies) << next;
        EXPECT_EQ(ads->counts.network_loads, loads) << next;
    }
    EXPECT_EQ(first->object().scene(), &eng.persistent_scene());
    // The copy leaving with its scene leaves the adopted script's interstitial in place.
    eng.load_scene("C");
    step(2);
    ASSERT_NE(NetworkAdsScript::interstitial, nullptr);
    ads->finish_loads();
    first->ShowInterstitial();
    EXPECT_EQ(ads->counts.network_shows, 1);
}

TEST_F(NetworkAdsTest, EveryLoadUsesTheConfiguredUnitAndTheGameRequest) {
    eng.load_scene_now(0);
    step();
    ads->finish_loads();
    NetworkAdsScript::Instance()->ShowInterstitial();
    ASSERT_EQ(ads->requests.size(), 2u);
    for (const AdRequest& r : ads->requests) {
        EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
        EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    }
    EXPECT_EQ(ads->ad_unit_ids, (std::vector<std::string>{"unit-from-settings", "unit-from-settings"}));
}

TEST_F(NetworkAdsTest, TwoShowsInARowShowAtMostOneAndKeepLoading) {
    eng.load_scene_now(0);
    step();
    auto* script = NetworkAdsScript::Instance();

    script->ShowInterstitial();  // the first load has not finished
    EXPECT_EQ(ads->counts.network_shows, 0);
    EXPECT_EQ(ads->counts.network_loads, 2);
    EXPECT_TRUE(logged("Interstitial is not ready yet"));

    ads->finish_loads();
    plat::log().clear();
    script->ShowInterstitial();
    script->ShowInterstitial();
    EXPECT_EQ(ads->counts.network_shows, 1);
    EXPECT_EQ(ads->counts.network_loads, 4);
    ASSERT_EQ(plat::log().lines().size(), 2u);
    EXPECT_EQ(plat::log().lines()[0].text, "show ads");
    EXPECT_EQ(plat::log().lines()[1].text, "Interstitial is not ready yet");
    EXPECT_FALSE(NetworkAdsScript::interstitial->is_loaded());  // a load is always under way
}

TEST_F(NetworkAdsTest, IklankuUsesTheServiceAndItsVideoPaysNothingEvenAfterTheSceneIsGone) {
    ads->reward_available = false;
    Iklanku* ik = nullptr;
    scene([&] {
        auto* o = engine().create_object("Ads");
        ik = o->add_component<Iklanku>();
        o->add_component<show_intersititial>();
    });
    EXPECT_EQ(ads->counts.initialize, 1);
    step(3);
    EXPECT_EQ(ads->counts.availability, 3);

    ik->ShawBanner();
    ik->HideBanner();
    ik->ShowInterstitial();
    EXPECT_EQ(ads->banners, (std::vector<std::pair<BannerPosition, BannerType>>{
                                {BannerPosition::bottom, BannerType::smart_banner}}));
    EXPECT_EQ(ads->counts.banner_hidden, 1);
    EXPECT_EQ(ads->counts.interstitial, 1);

    ik->ShowRewardedVideo();  // asked for although none is available
    EXPECT_EQ(ads->counts.rewarded, 1);
    ik->Pindah("C");
    step();
    EXPECT_EQ(eng.active_scene().name, "C");
    ads->finish_reward(true);  // its component is gone by now
    EXPECT_TRUE(eng.store().values().empty());
    EXPECT_EQ(ads->counts.interstitial, 1);  // show_intersititial shows nothing
}

}  // namespace
