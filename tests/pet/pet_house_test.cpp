#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "pet/PlayerManager.h"
#include "pet/ScreenPosition.h"
#include "pet/ShowerManager.h"
#include "pet/StoreManager.h"
#include "pet/MyAdsManager.h"
#include "platform/camera/camera.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

// The real house, as the scene list builds it.
class PetHouseTest : public EngineTest {
protected:
    void SetUp() override {
        scenes::install();
        eng.load_scene_now(eng.scene_index("019_Pet_House"));
        step();
        pm = eng.find_first<PlayerManager>();
        shower = eng.find_first<ShowerManager>();
        ASSERT_TRUE(pm && shower);
    }
    vec2 px(const char* path) const { return vec2(pet::screen_position(*eng.find(path))); }
    vec2 mouth() const { return vec2(pet::world_to_screen(pm->playerMouth->position())); }
    vec2 body() const { return vec2(pet::world_to_screen(shower->bodyCenter->position())); }
    bool on_screen(vec2 p) const { return p.x > 0 && p.y > 0 && p.x < 1280 && p.y < 720; }

    PlayerManager* pm = nullptr;
    ShowerManager* shower = nullptr;
};

TEST_F(PetHouseTest, TheGrabSquaresAreRealAndApartFromThePet) {
    ASSERT_GT(pm->productMaxX, 20.0f);
    const vec2 display = vec2(pet::screen_position(*pm->productMiddle));
    EXPECT_TRUE(on_screen(display));
    EXPECT_TRUE(on_screen(mouth()));
    // Releasing the food where it was picked up must not count as a meal.
    EXPECT_FALSE(pm->InProductSquare(vec3(display - mouth(), 0)));
    EXPECT_TRUE(on_screen(body()));
    for (const char* control : {"Canvas/ShowerUI/SoapMiddle", "Canvas/ShowerUI/WaterMiddle"}) {
        vec2 c = px(control);
        EXPECT_TRUE(on_screen(c)) << control;
        // Grabbing a control must not already soap or wash the pet.
        vec3 d(c - body(), 0);
        EXPECT_FALSE(pet::in_window(d, shower->bodyMinX, shower->bodyMaxX, shower->bodyMinY, shower->bodyMaxY))
            << control;
    }
    EXPECT_GT(glm::length(px("Canvas/ShowerUI/SoapMiddle") - px("Canvas/ShowerUI/WaterMiddle")),
              2 * pm->productMaxX);
}

TEST_F(PetHouseTest, ThePetStaysInFrontOfTheCameraInEveryRoom) {
    const vec2 first = mouth();
    for (int i = 0; i < 4; ++i) {
        pm->SwitchRight();
        step();
        EXPECT_NEAR(glm::length(mouth() - first), 0, 0.5f) << pm->currentRoom;
        Camera* cam = main_camera();
        ASSERT_TRUE(cam);
        EXPECT_GT(cam->world_to_screen_point(pm->playerMouth->position()).z, 0) << pm->currentRoom;
    }
}

TEST_F(PetHouseTest, TheHubsAreWiredTogether) {
    auto* store = eng.find_first<StoreManager>(true);
    auto* ads = eng.find_first<MyAdsManager>(true);
    ASSERT_TRUE(store && ads);
    EXPECT_EQ(pm->storeManager.get(), store);
    EXPECT_EQ(store->getCoinsUI.get(), ads->getCoinsUI.get());  // one get-coins panel
    EXPECT_EQ(store->gameManager.get(), ads->gameManager.get());
    EXPECT_EQ(store->selectedProductImage.get(), pm->floatingFoodImage->get_component<Image>());
    EXPECT_EQ(store->productsPrices.size(), store->productsName.size());
    EXPECT_EQ(store->productsPrices.size(), store->productsImage.size());
    EXPECT_TRUE(ads->activateInterstitial);
}

}  // namespace

// The room tabs walk the ring through the arrows' own switches, the shorter way round, so each
// room's controls and the wake-up on leaving the bedroom come as they do from the arrows.
TEST_F(PetHouseTest, TheRoomTabsTakeYouToTheirRoomThroughTheSwitches) {
    auto tap = [&](const std::string& path) {
        vec2 p = eng.find(path)->get_component<RectWidget>()->screen_rect().center();
        eng.input().set_pointer(p, true);
        step();
        eng.input().set_pointer(p, false);
        step();
    };
    auto shown = [&](const char* path) { return eng.find(path)->active_in_hierarchy(); };
    struct Visit {
        const char* tab;
        const char* room;
        const char* control;  // what the room shows
    };
    const Visit visits[] = {{"Bedroom", "bedroom", "Canvas/Sleep"},
                            {"Kitchen", "kitchen", "Canvas/OpenFridge"},
                            {"Shower", "shower", "Canvas/ShowerUI"},
                            {"Office", "office", "Canvas/MiniGame"}};
    const char* tabs[] = {"Office", "Kitchen", "Shower", "Bedroom"};
    for (const Visit& v : visits) {
        if (pm->currentRoom == "bedroom") pm->Sleep();
        tap(std::string("Canvas/Rooms/") + v.tab);
        EXPECT_EQ(pm->currentRoom, v.room);
        EXPECT_TRUE(shown(v.control)) << v.room;
        EXPECT_FALSE(pm->isSleeping) << "leaving the bedroom wakes the pet";
        for (const char* t : tabs)
            EXPECT_EQ(eng.find(std::string("Canvas/Rooms/") + t + "/Lit")->get_component<Image>()->enabled(),
                      std::string(t) == v.tab)
                << v.tab;
    }
    tap("Canvas/Rooms/Office");  // the room you are in: nothing moves
    EXPECT_EQ(pm->currentRoom, "office");
    EXPECT_TRUE(shown("Canvas/MiniGame"));
}
