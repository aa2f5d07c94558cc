// A card takes only the presses that begin while the player can see it: in a level, a mouse button
// held from before the loss's card is no click on the card's Close.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_fixture.h"
#include "platform/ads/house_ads.h"
#include "platform/ui/ui.h"
#include "run/canvasmanager.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

constexpr int per_second = 64;

class CardTaps : public EngineTest {
protected:
    CardTaps() {
        eng.set_ads(ads);
        eng.set_ad_network(ads);
        eng.input().set_screen_size(1280, 720);
        scenes::install();
    }
    vec2 centre(const std::string& path) {
        SceneObject* o = eng.find(path);
        EXPECT_TRUE(o && o->active_in_hierarchy()) << path;
        return o ? o->get_component<RectWidget>()->screen_rect().center() : vec2{0, 0};
    }
    void mouse(vec2 at, bool down, int frames = 1) {
        eng.input().set_pointer(at, down);
        step(frames);
    }
    void click(const std::string& path) {
        const vec2 at = centre(path);
        mouse(at, true);
        mouse(at, false);
    }

    std::shared_ptr<HouseAds> ads = std::make_shared<HouseAds>();
};

TEST_F(CardTaps, AMouseButtonHeldFromBeforeTheLossCardDoesNotCloseIt) {
    eng.load_scene_now(eng.scene_index("03_level01"));
    step(per_second * 5 / 2);
    click("Canvas/Intro/Text/Skip");
    step(per_second);
    // Where the loss's card will put its Close: on the play area now.
    const vec2 close_at{640, 113};
    mouse(close_at, true, per_second / 2);
    ASSERT_FALSE(ads->card_showing());
    canvasmanager::Instance->Failmethod();  // as a guard's touch does
    step();
    ASSERT_TRUE(ads->card_showing());
    ASSERT_LT(glm::distance(centre("AdCard/Close"), close_at), 2.0f);
    mouse(close_at, true, 3 * per_second);  // past the countdown, the button still down
    mouse(close_at, false, 2);
    EXPECT_TRUE(ads->card_showing()) << "the held button's release closed the card";
    click("AdCard/Close");
    EXPECT_FALSE(ads->card_showing()) << "a click begun on the card closes it";
}

}  // namespace
