/*
 * Loads the pet house from the scene list and checks it as a player meets it, mostly by pointer
 * taps on widget centres, reading back rooms, bars, labels, doors and lights. SetUp caches
 * PlayerManager and ShowerManager, and open() fetches them again because a scene load replaces the
 * objects. Input and movement take effect in step(), whose default frame is 1/64 s, so step(64)
 * passes one second. The care tests build on the house fixture and add helpers for tapping,
 * shopping and reading what is owned.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "pet/FeedHint.h"
#include "pet/FridgeDoor.h"
#include "pet/PlayerManager.h"
#include "pet/ScreenPosition.h"
#include "pet/ShowerManager.h"
#include "pet/StoreManager.h"
#include "pet/MyAdsManager.h"
#include "platform/anim/scene_lighting.h"
#include "platform/audio/recording_audio.h"
#include "platform/camera/camera.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

// The real house, as the scene list builds it.
class PetHouseTest : public EngineTest {
protected:
    // The scenes must be installed before an index can be looked up by name, and one frame runs
    // before the managers are fetched. A failed assertion here makes gtest skip the test body, so
    // tests may use pm and shower without checking them.
    void SetUp() override {
        scenes::install();
        eng.load_scene_now(eng.scene_index("019_Pet_House"));
        step();
        pm = eng.find_first<PlayerManager>();
        shower = eng.find_first<ShowerManager>();
        ASSERT_TRUE(pm && shower);
    }
    vec2 px(const char* path) const { return vec2(pet::screen_position(*eng.find(path))); }
    // Projected afresh on each call, so the result follows the camera; keep a copy to compare two
    // moments.
    vec2 mouth() const { return vec2(pet::world_to_screen(pm->playerMouth->position())); }
    vec2 body() const { return vec2(pet::world_to_screen(shower->bodyCenter->position())); }
    bool on_screen(vec2 p) const { return p.x > 0 && p.y > 0 && p.x < 1280 && p.y < 720; }

    PlayerManager* pm = nullptr;
    ShowerManager* shower = nullptr;
};

TEST_F(PetHouseTest, TheGrabSquaresAreRealAndApartFromThePet) {
    // A square that reaches 20 pixels or less from its centre would be too small to grab.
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
        // The window is tested with an offset from the pet's body in pixels, not with a screen
        // position; InProductSquare above likewise takes the offset from the mouth.
        EXPECT_FALSE(pet::in_window(d, shower->bodyMinX, shower->bodyMaxX, shower->bodyMinY, shower->bodyMaxY))
            << control;
    }
    // Two squares reaching productMaxX to each side of their centres cannot overlap at more than
    // twice that distance.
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
        // A point behind the camera can still project onto the screen, so the position check above
        // is not enough; a positive z puts the mouth in front.
        EXPECT_GT(cam->world_to_screen_point(pm->playerMouth->position()).z, 0) << pm->currentRoom;
    }
}

// Compares the objects themselves, not their contents: with two separate game managers, a rewarded
// video would pay into a different balance from the one the store holds.
TEST_F(PetHouseTest, TheHubsAreWiredTogether) {
    auto* store = eng.find_first<StoreManager>(true);
    auto* ads = eng.find_first<MyAdsManager>(true);
    ASSERT_TRUE(store && ads);
    EXPECT_EQ(pm->storeManager.get(), store);
    EXPECT_EQ(store->getCoinsUI.get(), ads->getCoinsUI.get());  // one get-coins panel
    EXPECT_EQ(store->gameManager.get(), ads->gameManager.get());
    EXPECT_EQ(store->selectedProductImage.get(), pm->floatingFoodImage->get_component<Image>());
    // One product index is used across these lists, so they must have equal lengths.
    EXPECT_EQ(store->productsPrices.size(), store->productsName.size());
    EXPECT_EQ(store->productsPrices.size(), store->productsImage.size());
    EXPECT_TRUE(ads->activateInterstitial);
}

}  // namespace

// The room tabs walk the ring through the arrows' own switches, the shorter way round, so each
// room's controls and the wake-up on leaving the bedroom come as they do from the arrows.
TEST_F(PetHouseTest, TheRoomTabsTakeYouToTheirRoomThroughTheSwitches) {
    // Press and release fall in separate frames so that the UI sees the pointer go down and then
    // up. The path must name an existing object with a RectWidget, as the result is used
    // unchecked.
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
        // The Kitchen visit starts in the bedroom that the first visit reached, so the pet is put
        // to sleep there and the next tap has to wake it.
        if (pm->currentRoom == "bedroom") pm->Sleep();
        tap(std::string("Canvas/Rooms/") + v.tab);
        EXPECT_EQ(pm->currentRoom, v.room);
        EXPECT_TRUE(shown(v.control)) << v.room;
        EXPECT_FALSE(pm->isSleeping) << "leaving the bedroom wakes the pet";
        // Checks the lit mark on the four tabs, so a tab left lit from the previous room fails as
        // well as one that did not light.
        for (const char* t : tabs)
            EXPECT_EQ(eng.find(std::string("Canvas/Rooms/") + t + "/Lit")->get_component<Image>()->enabled(),
                      std::string(t) == v.tab)
                << v.tab;
    }
    tap("Canvas/Rooms/Office");  // the room you are in: nothing moves
    EXPECT_EQ(pm->currentRoom, "office");
    EXPECT_TRUE(shown("Canvas/MiniGame"));
}

// ---- The care as a player meets it, through the real house and its buttons

namespace {

class PetCareTest : public PetHouseTest {
protected:
    void tap(const std::string& path) {
        vec2 p = eng.find(path)->get_component<RectWidget>()->screen_rect().center();
        eng.input().set_pointer(p, true);
        step();
        eng.input().set_pointer(p, false);
        step();
    }
    // A path that finds nothing also counts as not shown. Where a test expects something hidden,
    // it expects the same path shown at another point, which catches a wrong path.
    bool shown(const std::string& path) const {
        SceneObject* o = eng.find(path);
        return o && o->active_in_hierarchy();
    }
    // Loads at once, without the menus, and replaces the cached managers, which would otherwise
    // point into the old scene.
    void open(const char* scene) {
        eng.load_scene_now(eng.scene_index(scene));
        step();
        pm = eng.find_first<PlayerManager>();
        shower = eng.find_first<ShowerManager>();
    }
    // Looked up on each call, so it stays right after a scene change made by a tap, unlike pm and
    // shower.
    StoreManager* store() const { return eng.find_first<StoreManager>(true); }
    // Pairs of product index and quantity, in the order the store keeps them.
    std::vector<std::pair<int, int>> owned() const {
        std::vector<std::pair<int, int>> out;
        for (auto& p : store()->myProducts) out.push_back({p.index, p.quantity});
        return out;
    }
    std::string shownFood() const { return eng.find("Canvas/Products/Selected/Name")->get_component<Text>()->text; }
    // Into the store, the foods bought in this order, and out again with the camera back.
    void buy(std::initializer_list<int> foods) {
        // The 60 frames, a little under a second, after opening and after closing let the view
        // settle before the next tap.
        tap("Canvas/Rooms/Kitchen");
        tap("Canvas/OpenFridge");
        step(60);
        for (int i : foods) tap("Canvas/Store/Buy" + std::to_string(i));
        tap("Canvas/Store/CloseFridge");
        step(60);
    }
};

TEST_F(PetCareTest, FoodPaidForStaysAcrossBackInPurchaseOrderUntilReset) {
    buy({2, 0, 2});  // fish, apple, fish
    // The second fish raises the quantity of the first entry instead of adding a third one, and
    // fish stays ahead of apple because it was bought first.
    ASSERT_EQ(owned(), (std::vector<std::pair<int, int>>{{2, 2}, {0, 1}}));
    tap("Canvas/Back");
    step();
    ASSERT_EQ(eng.active_scene().name, "018_Pet_Menu");
    tap("Canvas/Play");
    step();
    ASSERT_EQ(eng.active_scene().name, "019_Pet_House");
    // The taps changed the scene without open(), so pm has to be fetched again here.
    pm = eng.find_first<PlayerManager>();
    tap("Canvas/Rooms/Kitchen");
    EXPECT_EQ(owned(), (std::vector<std::pair<int, int>>{{2, 2}, {0, 1}}));
    EXPECT_EQ(shownFood(), "Fish x2");
    tap("Canvas/Products/Selected/Next");
    EXPECT_EQ(shownFood(), "Apple x1");
    // The three foods took 90 of the 100 starting coins, and the remaining 10 came through the
    // scene changes with them.
    EXPECT_EQ(eng.find("Canvas/CoinsPanel/Coins")->get_component<Text>()->text, "10");

    open("01_Start_Menu");
    tap("Canvas/MainMenu/Reset");
    tap("Canvas/ResetConfirm/Yes");
    open("019_Pet_House");
    tap("Canvas/Rooms/Kitchen");
    EXPECT_TRUE(store()->myProducts.empty());
    EXPECT_TRUE(shown("Canvas/Products/Empty"));
    EXPECT_EQ(eng.find("Canvas/CoinsPanel/Coins")->get_component<Text>()->text, "100");
}

// The sleep bar goes by game time: a full bar takes as long at any frame rate, and at 60 frames a
// second each frame adds exactly fillAmount.
class SleepRate : public PetCareTest, public ::testing::WithParamInterface<int> {};

TEST_P(SleepRate, TheBarFillsInTheSameTimeAtAnyFrameRate) {
    const int fps = GetParam();
    tap("Canvas/Rooms/Bedroom");
    tap("Canvas/Sleep");
    ASSERT_TRUE(pm->isSleeping);
    Image* bar = pm->sleepProgressBar.get();
    const float start = bar->fill_amount();
    int frames = 0;
    // The second condition gives up after 100 simulated seconds, so a bar that never fills fails
    // the check below instead of looping forever.
    while (bar->fill_amount() < 1.0f && frames < 100 * fps) {
        step(1, 1.0 / fps);
        ++frames;
    }
    // With a fillAmount of 0.001, for example, the bar gains 0.06 a second, so from 0.4 it needs
    // 10 s: 300 frames at 30 fps or 1200 at 120. The loop stops on the first frame at or past
    // full, hence the tolerance of one frame.
    const double full = (1.0 - start) / (pm->fillAmount * 60.0);  // seconds
    EXPECT_NEAR(frames / double(fps), full, 1.0 / fps + 1e-3) << fps << " fps";
}
INSTANTIATE_TEST_SUITE_P(FrameRates, SleepRate, ::testing::Values(30, 60, 120));

// The food and clean bars fall while the house is open, so the pet asks again: a full bar lasts
// its own few minutes of play.
struct Fall {
    // Selects the bar in the test body and names the test instance, so it must keep to letters,
    // digits and underscores. A value other than "food" means the clean bar.
    const char* bar;
    double seconds;  // for a full bar to empty
};
class NeedsFall : public PetCareTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(NeedsFall, AFullBarEmptiesInItsOwnTime) {
    const Fall& c = GetParam();
    const bool food = std::string(c.bar) == "food";
    if (food) {
        // The food bar climbs towards a target, so meals raise it and frames must pass before it
        // is full. The apples go straight into the list, without the shop or coins.
        for (int i = 0; i < 5; ++i) {
            store()->myProducts.push_back({0, 1, 0, "Apple", "apple"});
            store()->Eat();
        }
        step(120);  // the bar climbs to its full target
    } else {
        shower->showerProgressImage->set_fill_amount(1);
    }
    Image* bar = food ? store()->kitchenProgressBar.get() : shower->showerProgressImage.get();
    const float from = bar->fill_amount();
    ASSERT_NEAR(from, 1.0f, 0.02f);
    step(64 * 30);  // half a minute
    // Half a minute takes 30 / 240 = 0.125 from the food bar and 30 / 300 = 0.1 from the clean
    // bar.
    EXPECT_NEAR(bar->fill_amount(), from - 30 / c.seconds, 1e-3);
    // Runs to one second before empty, counting the 30 s already passed. A clean bar starting at 1
    // gets 64 * 270 - 64 = 17216 frames, or 269 s. The two seconds after that carry it past its
    // end, where it must stop at exactly 0.
    step(int(64 * (from * c.seconds - 30)) - 64);
    EXPECT_GT(bar->fill_amount(), 0.0f) << "a second before its time";
    step(64 * 2);
    EXPECT_EQ(bar->fill_amount(), 0.0f);
}
INSTANTIATE_TEST_SUITE_P(Bars, NeedsFall, ::testing::Values(Fall{"food", 240}, Fall{"clean", 300}),
                         [](const auto& i) { return std::string(i.param.bar); });

TEST_F(PetCareTest, AFallenCleanBarFillsAgainInTheNextShower) {
    tap("Canvas/Rooms/Shower");
    shower->showerProgressImage->set_fill_amount(1.1f);
    shower->maxSoap = 0.9f;  // a whole shower's share spent
    shower->maxWater = 0.2f;
    step(64 * 120);  // two minutes: 0.4 of the bar
    // The fill of 1.1 counts as a full bar, so the fall of 120 / 300 = 0.4 leaves 0.6 rather than
    // 0.7.
    EXPECT_NEAR(shower->showerProgressImage->fill_amount(), 0.6f, 1e-3);
    // The same 0.4 comes off the spent shares: 0.2 takes maxWater to 0 and the other 0.2 takes
    // maxSoap from 0.9 to 0.7.
    EXPECT_NEAR(shower->maxWater + shower->maxSoap, 0.7f, 1e-3) << "what fell may be washed again";
    EXPECT_NEAR(shower->maxWater, 0.0f, 1e-6) << "the rinse's share first";
}

TEST_F(PetCareTest, TheFirstFoodShowsTheDragUntilThePetHasEatenOnce) {
    auto* hint = eng.find_first<FeedHint>();
    ASSERT_TRUE(hint);
    tap("Canvas/Rooms/Kitchen");
    EXPECT_FALSE(hint->showing()) << "no food yet";
    tap("Canvas/OpenFridge");
    tap("Canvas/Store/Buy0");
    EXPECT_TRUE(shown("Canvas/Store/Bought"));
    EXPECT_EQ(eng.find("Canvas/Store/Bought")->get_component<Text>()->text, "+1 Apple");
    EXPECT_FALSE(hint->showing()) << "not over the store";
    // That is 98 frames, just over a second and a half.
    step(64 * 3 / 2 + 2);
    EXPECT_FALSE(shown("Canvas/Store/Bought")) << "gone after a moment";
    tap("Canvas/Store/CloseFridge");
    step(60);
    ASSERT_TRUE(hint->showing());
    // The hand goes from the food towards the mouth.
    const vec2 food = vec2(pet::screen_position(*pm->productMiddle));
    std::vector<float> toMouth;
    // Samples lie 16 frames apart, so the first and last compared below are 0.75 s apart.
    for (int i = 0; i < 4; ++i) {
        toMouth.push_back(glm::length(px("Canvas/FeedHint") - mouth()));
        step(16);
    }
    EXPECT_LT(toMouth.back(), toMouth.front());
    EXPECT_LT(glm::length(food - mouth()), 2000.0f);
    tap("Canvas/Rooms/Shower");
    EXPECT_FALSE(hint->showing()) << "only in the kitchen";
    tap("Canvas/Rooms/Kitchen");
    EXPECT_TRUE(hint->showing());

    // A meal: the drag the hand showed.
    eng.input().set_pointer(food, true);
    step();
    EXPECT_FALSE(hint->showing()) << "out of the way while the food is held";
    // The pointer moves while still pressed and gets a frame over the mouth before the release, so
    // the food is there when it is let go.
    eng.input().set_pointer(mouth(), true);
    step();
    eng.input().set_pointer(mouth(), false);
    step();
    ASSERT_TRUE(store()->myProducts.empty()) << "eaten";
    tap("Canvas/OpenFridge");
    tap("Canvas/Store/Buy0");
    tap("Canvas/Store/CloseFridge");
    step(60);
    // An apple is owned again, so a lack of food is not what hides the hint; the earlier meal is.
    EXPECT_FALSE(hint->showing()) << "shown the first time only";
    // The load creates a new FeedHint, so the memory of the first meal has to outlive the
    // component.
    open("019_Pet_House");
    tap("Canvas/Rooms/Kitchen");
    EXPECT_FALSE(eng.find_first<FeedHint>()->showing()) << "nor after a new load";
}

TEST_F(PetCareTest, TheFridgeDoorsOpenAndCloseWithTheStore) {
    std::vector<FridgeDoor*> doors = eng.find_all<FridgeDoor>();
    ASSERT_EQ(doors.size(), 2u);
    std::vector<quat> shut;
    // Kept before anything moves, because the turns below are measured against each door's own
    // closed rotation.
    for (FridgeDoor* d : doors) shut.push_back(d->object().transform.local_rotation);
    tap("Canvas/Rooms/Kitchen");
    tap("Canvas/OpenFridge");
    step(40);
    for (size_t i = 0; i < doors.size(); ++i) {
        EXPECT_EQ(doors[i]->openness(), 1.0f);
        // Multiplying by the inverse of the closed rotation leaves just the turn made since. Its
        // angle does not tell which way a door swung; the z checks below do.
        const float turned = glm::degrees(glm::angle(doors[i]->object().transform.local_rotation * glm::inverse(shut[i])));
        EXPECT_NEAR(turned, 110, 1) << i;
    }
    // The two swing apart: their free edges come towards the room.
    EXPECT_LT(doors[0]->object().position().z, 2.75f);
    EXPECT_LT(doors[1]->object().position().z, 2.75f);
    tap("Canvas/Store/CloseFridge");
    step(40);
    for (size_t i = 0; i < doors.size(); ++i) {
        EXPECT_EQ(doors[i]->openness(), 0.0f);
        EXPECT_NEAR(glm::angle(doors[i]->object().transform.local_rotation * glm::inverse(shut[i])), 0, 1e-4);
    }
}

TEST_F(PetCareTest, TheBedroomDimsWhileThePetSleeps) {
    auto* lighting = eng.find_first<SceneLighting>();
    ASSERT_TRUE(lighting);
    // Copied before the pet sleeps, as the reference for both the dimmed and the restored light.
    const vec3 lit = lighting->light.light_color;
    tap("Canvas/Rooms/Bedroom");
    tap("Canvas/Sleep");
    step(64);
    // Comparing lengths checks the overall strength, while the check after waking compares the
    // colour itself. Both wait a second for the change to finish.
    EXPECT_NEAR(glm::length(lighting->light.light_color), 0.3f * glm::length(lit), 1e-3);
    EXPECT_LT(glm::length(lighting->light.ambient_sky), 0.5f * glm::length(SceneLight{}.ambient_sky));
    EXPECT_FALSE(shown("Bedroom/Lamp/Light")) << "the lamp's light goes out with it";
    tap("Canvas/Sleep");  // wakes
    step(64);
    EXPECT_NEAR(glm::length(lighting->light.light_color - lit), 0, 1e-4);
    EXPECT_TRUE(shown("Bedroom/Lamp/Light"));
}

TEST_F(PetCareTest, RecordSaysWhatHappensWithAndWithoutAMicrophone) {
    auto& audio = static_cast<RecordingAudio&>(eng.audio());
    auto caption = [&] { return eng.find("Canvas/Record/Label")->get_component<Text>()->text; };
    audio.microphone_present = false;
    tap("Canvas/Record");
    // Without a microphone the tap changes the caption but starts no listening animation and
    // offers nothing to play back.
    EXPECT_EQ(caption(), "No microphone");
    EXPECT_FALSE(pm->playerAnimator->get_bool("Listening"));
    EXPECT_FALSE(shown("Canvas/Record/PlayAgain"));
    audio.microphone_present = true;
    tap("Canvas/Record");
    EXPECT_EQ(caption(), "Recording\xE2\x80\xA6");
    step(64);
    // The same button stops the recording, and playback is offered from then on.
    tap("Canvas/Record");
    EXPECT_EQ(caption(), "Record");
    EXPECT_TRUE(shown("Canvas/Record/PlayAgain"));
    // Counted just before the tap so that earlier microphone sounds do not affect the result.
    const int played = audio.count("microphone");
    tap("Canvas/Record/PlayAgain");
    EXPECT_EQ(audio.count("microphone"), played + 1);
}

}  // namespace
