/*
 * Drives the pet house through PetRig and checks the rules that tie its rooms together. The food
 * tests move a finger from the food to the mouth and look at the hold, the animation flags, the
 * stock and the sound. The ring tests call the switch methods directly and compare the whole set
 * of controls, the camera and the dots with a table. The sleep and fridge tests choose their frame
 * times so that the expected bar level or camera distance can be worked out by hand. Each test
 * calls build() before it touches the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pet_rig.h"
#include "platform/ads/house_ads.h"

using namespace plat;

namespace {

// Gives these tests their own suite name and a base for the parameterised fixtures below.
class RoomsTest : public PetRig {};

// ---- The food drag

struct DragCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* room;
    int owned;        // units of Apple bought before the drag
    vec2 press;       // offset from the food's home
    vec2 slideTo;     // offset from the food's home, a second down frame
    // When false the finger lifts at (900, 500), 260 pixels right of the mouth's column at x =
    // 640.
    bool releaseAtMouth;
    // Also the expected state of the OpenMouth flag, which goes with the hold.
    bool grabbed;
    bool eaten;
};

class FoodDragTest : public RoomsTest, public ::testing::WithParamInterface<DragCase> {};

// Plays one drag in four frames: press, slide, move to the release point, lift. The hold is
// checked after the slide and everything else after the lift, when the food must be home again
// whether it was eaten or not.
TEST_P(FoodDragTest, GrabInTheSquareAndEatOnlyWhenReleasedAtTheMouth) {
    const DragCase c = GetParam();
    build();
    go_to(c.room);
    for (int i = 0; i < c.owned; ++i) store->Buy(0);
    // Read after the purchases, so the last check shows that the drag and the meal cost nothing.
    int coins = gm->currentCoins;
    int bites = audio().count("eat");

    // Two down frames tell a grab on the press from a grab on the way: in SlidesOntoTheFood the
    // press lands 120 pixels off and only the second frame is inside the square.
    pointer(foodHome + c.press, true);
    pointer(foodHome + c.slideTo, true);
    EXPECT_EQ(pm->isHoldingFood, c.grabbed);
    EXPECT_EQ(anim->get_bool("OpenMouth"), c.grabbed);
    if (c.grabbed) EXPECT_EQ(food(), foodHome + c.slideTo);  // the food follows the finger
    else EXPECT_EQ(food(), foodHome);

    // Ten pixels off on both axes: the release has to be near the mouth, not exactly on it.
    vec2 release = c.releaseAtMouth ? mouth() + vec2(10, -10) : vec2(900, 500);
    // A down frame at the release point comes first, so a held food has already been carried there
    // when the finger lifts.
    pointer(release, true);
    pointer(release, false);
    EXPECT_FALSE(pm->isHoldingFood);
    EXPECT_FALSE(anim->get_bool("OpenMouth"));
    EXPECT_EQ(food(), foodHome);
    // Eating the last unit removes the entry, so an empty list means zero; reading myProducts[0]
    // then would be undefined behaviour.
    int left = store->myProducts.empty() ? 0 : store->myProducts[0].quantity;
    EXPECT_EQ(left, c.owned - (c.eaten ? 1 : 0));
    EXPECT_EQ(anim->get_trigger("Eat"), c.eaten);
    EXPECT_EQ(audio().count("eat") - bites, c.eaten ? 1 : 0);
    // One meal raises the kitchen bar's target by 0.2, and a drag without a meal leaves it at
    // zero.
    EXPECT_FLOAT_EQ(store->fill_target(), c.eaten ? 0.2f : 0.0f);
    EXPECT_EQ(gm->currentCoins, coins);
}

// The slide to (40, -40) is about 57 pixels from the centre yet grabs, because the area is a
// square and each axis stays under 50. At (50, 0) the finger is on the edge, which does not count.
// The last three rows press exactly on the food and still get nothing, for want of stock or
// because the room is wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoodDragTest,
    ::testing::Values(
        DragCase{"Meal", "kitchen", 2, {0, 0}, {30, 30}, true, true, true},
        DragCase{"ReleasedElsewhere", "kitchen", 2, {0, 0}, {30, 30}, false, true, false},
        DragCase{"SlidesOntoTheFood", "kitchen", 1, {120, 0}, {40, -40}, true, true, true},
        DragCase{"OnTheEdgeIsOutside", "kitchen", 1, {50, 0}, {50, 0}, true, false, false},
        DragCase{"NothingOwned", "kitchen", 0, {0, 0}, {0, 0}, true, false, false},
        DragCase{"NotInTheKitchen", "office", 1, {0, 0}, {0, 0}, true, false, false},
        DragCase{"NotInTheShower", "shower", 1, {0, 0}, {0, 0}, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the shared picture through two meals: after the first another food takes its place,
// after the second nothing is left to show.
TEST_F(RoomsTest, AMealClearsThePictureAndTheDisplayShowsWhatIsLeft) {
    build();
    go_to("kitchen");
    store->Buy(0);
    store->Buy(1);
    // Buying left the selection on entry 0, Apple, so one step selects Cake.
    store->NextProduct();  // Cake
    auto* picture = pm->floatingFoodImage->get_component<Image>();
    ASSERT_EQ(picture->picture, "star");
    pointer(foodHome, true);
    pointer(mouth(), true);
    eng.input().set_pointer(mouth(), false);
    // The picture is cleared by the meal; the store's refresh then shows the next selected food.
    eng.frame(1.0 / 64.0);
    // Cake's only unit is gone, so the selection steps back from entry 1 to entry 0.
    EXPECT_EQ(store->selectedProductText->text, "Apple x1");
    EXPECT_EQ(picture->picture, "circle");
    pointer(foodHome, true);
    pointer(mouth(), true);
    pointer(mouth(), false);
    EXPECT_TRUE(store->myProducts.empty());
    EXPECT_EQ(picture->picture, "");
    EXPECT_TRUE(store->storeText->active_self());
}

// The release happens while the game is paused. The first frame after the card finds the finger up
// over the mouth, which would otherwise be a meal; the food must go home with the stock untouched.
TEST_F(RoomsTest, AnAdCardTakesTheFingerAndTheHeldFoodGoesHomeUneaten) {
    // The house ads are installed before build(), so the scene runs with them from its first
    // frame.
    auto house = std::make_shared<HouseAds>();
    eng.set_ads(house);
    eng.set_ad_network(house);
    build();
    go_to("kitchen");
    store->Buy(0);
    pointer(foodHome, true);
    pointer(mouth(), true);
    ASSERT_TRUE(pm->isHoldingFood);
    house->show_interstitial();
    // This frame reaches the card, not the PlayerManager, so the hold stays as it was.
    pointer(mouth(), true);
    EXPECT_TRUE(pm->isHoldingFood) << "the game is paused under the card";
    pointer(mouth(), false);  // the finger is lifted under the card
    close_card(*house);
    // The game's first frame after the card, and the one in which the hold is dropped.
    pointer(mouth(), false);
    EXPECT_FALSE(pm->isHoldingFood);
    EXPECT_EQ(food(), foodHome);
    EXPECT_FALSE(anim->get_bool("OpenMouth"));
    EXPECT_EQ(store->myProducts.size(), 1u);
    EXPECT_FALSE(anim->get_trigger("Eat"));
}

struct SquareCase {
    // The reach is this minus 200: 150 gives -50, 200 gives 0, and 201 gives 1.
    float maxRightX;  // productMiddle is at 200
    bool canGrab;
};
class ProductSquareTest : public RoomsTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(ProductSquareTest, TheSquareIsEmptyUnlessTheRightMarkerLiesRightOfTheMiddle) {
    // Fills the first member of Options; maxRecordTime keeps its default.
    build({GetParam().maxRightX});
    go_to("kitchen");
    store->Buy(0);
    // The press is at distance zero, the easiest point to grab. It still fails at a reach of 0,
    // because the distance must be less than the reach.
    pointer(foodHome, true);
    EXPECT_EQ(pm->isHoldingFood, GetParam().canGrab);
    // Nothing can land in an empty square around the mouth either.
    EXPECT_EQ(pm->InProductSquare({0, 0, 0}), GetParam().canGrab);
}
INSTANTIATE_TEST_SUITE_P(Edges, ProductSquareTest,
                         ::testing::Values(SquareCase{150, false}, SquareCase{200, false}, SquareCase{201, true}));

// ---- The ring of rooms

struct RoomView {
    const char* room;
    bool minigame, openFridge, products, showerUI, sleepButton;
};

// Checks one room right after a switch, with no frame in between, so the controls and the camera
// must change within the call itself. pm and store are passed in because they are protected in
// PetRig and out of reach for a free function.
void expect_view(PetRig& rig, PlayerManager* pm, StoreManager* store, const RoomView& v, int step) {
    SCOPED_TRACE(std::string("step ") + std::to_string(step) + " " + v.room);
    EXPECT_EQ(pm->currentRoom, v.room);
    EXPECT_EQ(pm->minigamekuButton->active_self(), v.minigame);
    EXPECT_EQ(pm->openFridgeButton->active_self(), v.openFridge);
    EXPECT_EQ(store->availableProductsUI->active_self(), v.products);
    EXPECT_EQ(pm->showerBottomUI->active_self(), v.showerUI);
    EXPECT_EQ(pm->sleepButton->active_self(), v.sleepButton);
    // Wrapping the literal in std::string compares the text; two char pointers would compare
    // addresses.
    SceneObject* marker = v.room == std::string("office")    ? pm->officeCamera.get()
                          : v.room == std::string("kitchen") ? pm->kitchenCamera.get()
                          : v.room == std::string("shower")  ? pm->showerCamera.get()
                                                             : pm->bedroomCamera.get();
    EXPECT_EQ(pm->myCamera->position(), marker->position());
    // The dot product of two unit quaternions is 1 when they are equal. With the bedroom's 10
    // degree turn left out it would be cos 5° = 0.996, far outside the tolerance.
    EXPECT_NEAR(glm::dot(pm->myCamera->rotation(), marker->rotation()), 1.0f, 1e-6f);
    const Ref<SceneObject> dots[4] = {pm->officeButton, pm->kitchenButton, pm->showerButton, pm->bedRommButtom};
    const char* rooms[4] = {"office", "kitchen", "shower", "bedroom"};
    // Checks all four dots, so a dot left on from the previous room fails as well.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dots[i]->get_component<Image>()->enabled(), v.room == std::string(rooms[i])) << rooms[i];
}

TEST_F(RoomsTest, FourSwitchesEitherWayGoRoundTheRingAndShowEachRoomsControls) {
    // The expected room after each step. Both tables end in the office, and the left one meets the
    // other three rooms in reverse order.
    const RoomView right[4] = {{"kitchen", false, true, true, false, false},
                               {"shower", false, false, false, true, false},
                               {"bedroom", false, false, false, false, true},
                               {"office", true, false, false, false, false}};
    const RoomView left[4] = {{"bedroom", false, false, false, false, true},
                              {"shower", false, false, false, true, false},
                              {"kitchen", false, true, true, false, false},
                              {"office", true, false, false, false, false}};
    for (bool toRight : {true, false}) {
        // A new scene for each direction, so the leftward round does not start from what the
        // rightward one left behind.
        build();
        EXPECT_EQ(pm->currentRoom, "office");
        // A baseline, so that only the four switches of this round are counted.
        int whooshes = audio().count("whoosh");
        for (int i = 0; i < 4; ++i) {
            if (toRight) pm->SwitchRight();
            else pm->SwitchLeft();
            // Puts the pet to sleep so that the next switch has something to undo. Going right
            // that is the last step, going left the second.
            if (pm->currentRoom == "bedroom") pm->Sleep();  // leaving wakes it
            expect_view(*this, pm, store, (toRight ? right : left)[i], i);
        }
        EXPECT_FALSE(pm->isSleeping);
        EXPECT_EQ(pm->sleepButtonText->text, "Sleep");
        EXPECT_EQ(audio().count("whoosh") - whooshes, 4);
    }
}

TEST_F(RoomsTest, EnteringTheKitchenRefreshesTheFoodDisplay) {
    build();
    store->Buy(1);
    // Buy() has already refreshed the text, so it is spoiled by hand; only a new refresh on
    // entering can bring "Cake x1" back.
    store->selectedProductText->text = "stale";
    pm->SwitchRight();
    EXPECT_EQ(store->selectedProductText->text, "Cake x1");
    pm->SwitchRight();
    pm->SwitchLeft();  // back from the shower
    store->selectedProductText->text = "stale";
    pm->SwitchLeft();
    pm->SwitchRight();
    EXPECT_EQ(store->selectedProductText->text, "Cake x1");
}

// A room name outside the ring matches no neighbour, so room and camera stay put while the steps
// common to every switch still run.
TEST_F(RoomsTest, AnUnknownRoomOnlyPlaysTheSoundMovesThePetAndShowsTheMiniGame) {
    build();
    pm->currentRoom = "attic";
    // Hidden first, so that finding it active below proves the switch showed it.
    pm->minigamekuButton->set_active(false);
    vec3 cam = pm->myCamera->position();
    pm->SwitchLeft();
    EXPECT_EQ(pm->currentRoom, "attic");
    EXPECT_EQ(pm->myCamera->position(), cam);
    EXPECT_TRUE(pm->minigamekuButton->active_self());
    EXPECT_EQ(pm->player->parent(), pm->myCamera.get());
    EXPECT_EQ(audio().count("whoosh"), 1);
}

TEST_F(RoomsTest, ThePetRidesWithTheCameraUntilTheMiniGameOrTheFridge) {
    build();
    vec3 start = pm->player->position();
    pm->SwitchRight();
    EXPECT_EQ(pm->player->parent(), pm->myCamera.get());
    // The camera goes from x = 0 to x = 20 and the pet, now its child, moves by the same amount.
    EXPECT_NEAR(glm::length(pm->player->position() - (start + vec3(20, 0, 0))), 0, 1e-4f);
    // Compares the mouth with a point at its own height, so only x is tested: 640 is the middle of
    // the screen.
    EXPECT_NEAR(glm::length(mouth() - vec2(640, mouth().y)), 0, 1e-3f);  // same spot on screen
    pm->OpenFridge();
    // The pet is handed to the PlayerManager's object and must keep its world position, or it
    // would jump as the fridge opens.
    EXPECT_EQ(pm->player->parent(), &pm->object());
    vec3 held = pm->player->position();
    step(20);  // the camera glides; the pet stays
    EXPECT_NEAR(glm::length(pm->player->position() - held), 0, 1e-4f);
    pm->CloseFridge();
    pm->SwitchLeft();
    EXPECT_EQ(pm->player->parent(), pm->myCamera.get());
    vec3 before = pm->player->position();
    pm->MiniGameku();
    EXPECT_EQ(pm->player->parent(), &pm->object());
    EXPECT_NEAR(glm::length(pm->player->position() - before), 0, 1e-4f);
    pm->myCamera->set_position({5, 5, 5});  // detached: the pet no longer follows
    EXPECT_NEAR(glm::length(pm->player->position() - before), 0, 1e-4f);
    EXPECT_TRUE(pm->minigamekuButton->active_self());
}

// ---- Sleep

TEST_F(RoomsTest, SleepFillsTheBarByGameTimeAndWakingKeepsIt) {
    // Entered leftwards, the bedroom is one switch away from the office.
    build();  // fillAmount 0.25 a sixtieth of a second
    pm->SwitchLeft();  // bedroom
    pm->Sleep();
    EXPECT_TRUE(anim->get_bool("Sleep"));
    EXPECT_EQ(pm->sleepButtonText->text, "Wake Up");
    EXPECT_FALSE(pm->sleepBG->active_self());
    EXPECT_FALSE(pm->sleepBG2->active_self());
    step(2, 1.0 / 60.0);
    EXPECT_NEAR(pm->sleepProgressBar->fill_amount(), 0.5f, 1e-5f);
    // pointer() is used here for its frame time: 1/240 s adds 0.25 / 4 = 0.0625, taking the bar
    // from 0.5 to 0.5625.
    pointer({1, 1}, false, 1.0 / 240.0);  // a quarter of a sixtieth: a quarter of the climb
    EXPECT_NEAR(pm->sleepProgressBar->fill_amount(), 0.5625f, 1e-5f);
    // The same method toggles: called while asleep, it wakes the pet.
    pm->Sleep();  // wakes
    EXPECT_FALSE(anim->get_bool("Sleep"));
    EXPECT_EQ(pm->sleepButtonText->text, "Sleep");
    EXPECT_TRUE(pm->sleepBG->active_self());
    step(3);
    EXPECT_NEAR(pm->sleepProgressBar->fill_amount(), 0.5625f, 1e-5f);
    // The pet is put to sleep with time stopped, so an advance by frame count would show up here.
    eng.set_time_scale(0);  // frozen game time fills nothing
    pm->Sleep();
    step(5);
    EXPECT_NEAR(pm->sleepProgressBar->fill_amount(), 0.5625f, 1e-5f);
    eng.set_time_scale(1);
    // 0.4375 is missing. At 64 frames a second each adds about 0.234, so two are enough and the
    // others show that the bar stops at 1.
    step(5);
    EXPECT_FLOAT_EQ(pm->sleepProgressBar->fill_amount(), 1.0f);
    pm->SwitchRight();  // to the office: awake, bar kept
    EXPECT_FALSE(pm->isSleeping);
    EXPECT_FLOAT_EQ(pm->sleepProgressBar->fill_amount(), 1.0f);
}

// ---- The fridge and the camera glide

TEST_F(RoomsTest, TheCameraGlidesToTheFridgeAndBackOnlyInTheKitchen) {
    build();
    pm->SwitchRight();
    // Entering the kitchen records the place the camera must glide back to.
    ASSERT_EQ(camera->cameraDefaultPosition, pm->kitchenCamera->position());
    pm->OpenFridge();
    EXPECT_TRUE(rightDoor->get_bool("Open"));
    EXPECT_TRUE(leftDoor->get_bool("Open"));
    EXPECT_FALSE(pm->openFridgeButton->active_self());
    EXPECT_TRUE(pm->closeFridgeButton->active_self());
    EXPECT_TRUE(store->storeUI->active_self());
    EXPECT_FALSE(store->availableProductsUI->active_self());
    const vec3 from = pm->myCamera->position();
    const vec3 target = vec3(20, 1, 1) + camera->offset;  // 2 units away
    // The camera moves 0.1 units per physics step of 0.02 s, so 0.04 s gives 0.2.
    step(1, 0.04);  // two physics steps
    EXPECT_NEAR(glm::length(pm->myCamera->position() - from), 0.2f, 1e-5f);
    step(1, 0.36);  // 18 more: 2.0 in all
    EXPECT_NEAR(glm::length(pm->myCamera->position() - target), 0, 1e-4f);
    // Ten more steps at the target: the camera must stop there and not overshoot.
    step(1, 0.2);
    EXPECT_NEAR(glm::length(pm->myCamera->position() - target), 0, 1e-4f);
    pm->CloseFridge();
    EXPECT_FALSE(rightDoor->get_bool("Open"));
    EXPECT_TRUE(pm->openFridgeButton->active_self());
    EXPECT_FALSE(pm->closeFridgeButton->active_self());
    EXPECT_FALSE(store->storeUI->active_self());
    EXPECT_TRUE(store->availableProductsUI->active_self());
    // Five steps back, 0.5 units from the fridge target.
    step(1, 0.1);
    EXPECT_NEAR(glm::length(pm->myCamera->position() - target), 0.5f, 1e-4f);
    // 25 steps could cover 2.5 units but only 1.5 remain, so this also checks the stop at the
    // default position.
    step(1, 0.5);
    EXPECT_NEAR(glm::length(pm->myCamera->position() - camera->cameraDefaultPosition), 0, 1e-4f);

    pm->OpenFridge();
    pm->SwitchRight();  // the shower: the flags stay but nothing moves
    // In the kitchen 0.2 s would move the camera a whole unit; in the shower it must stay exactly
    // on its marker.
    step(1, 0.2);
    EXPECT_EQ(pm->myCamera->position(), pm->showerCamera->position());
    EXPECT_TRUE(camera->moveToFridge);
    EXPECT_TRUE(pm->closeFridgeButton->active_self());  // a switch does not close the fridge
}

}  // namespace
