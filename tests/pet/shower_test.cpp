/*
 * Plays out a wash with pointer frames: soap held over the body leaves foam blobs and raises the
 * progress image, and water removes nearby blobs and adds the rest of the progress. The fixture
 * builds the scene and enters the shower before each test. Default pointer frames last 1/64 s, so
 * frame counts stand for exact times. Destroyed blobs go away only after a further frame, which is
 * why several tests step before they look.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pet_rig.h"
#include "platform/ads/house_ads.h"

using namespace plat;

namespace {

class ShowerTest : public PetRig {
protected:
    void SetUp() override {
        build();
        go_to("shower");
    }
    // Skips blobs already marked for destruction, since they can still be listed as children until
    // the engine removes them.
    std::vector<SceneObject*> blobs() const {
        std::vector<SceneObject*> out;
        for (auto* c : shower->foamParent->children())
            if (!c->destroy_requested()) out.push_back(c);
        return out;
    }
    // A blob placed by hand, as the soap would leave it.
    SceneObject* blob_at(vec2 p) {
        SceneObject* b = eng.instantiate(*shower->foamPrefab, shower->foamParent.get());
        b->set_active(true);
        pet::set_screen_position(*b, vec3(p, 0));
        return b;
    }
    float progress() const { return shower->showerProgressImage->fill_amount(); }
    vec2 soap() const { return vec2(pet::screen_position(*shower->floatingSoapImage)); }
    vec2 water() const { return vec2(pet::screen_position(*shower->floatingWaterImage)); }
};

// Unlike food in the kitchen, the soap needs the press itself to land on it; sliding onto it with
// the finger down does nothing.
TEST_F(ShowerTest, APressGrabsOnlyWhenItLandsOnTheControl) {
    pointer(soapHome + vec2(80, 0), true);  // beside the soap
    pointer(soapHome, true);                // slides onto it
    EXPECT_FALSE(shower->isHoldingSoap);
    EXPECT_EQ(soap(), soapHome);
    // The finger has to go up for a frame, or the next down frame would continue the old press.
    pointer(soapHome, false);
    pointer(soapHome + vec2(10, 10), true);  // a fresh press on it
    EXPECT_TRUE(shower->isHoldingSoap);
    pointer({700, 500}, true);
    EXPECT_EQ(soap(), vec2(700, 500));
    pointer({700, 500}, false);
    EXPECT_FALSE(shower->isHoldingSoap);
    EXPECT_EQ(soap(), soapHome);

    pointer(waterHome + vec2(0, 49), true);
    EXPECT_TRUE(shower->isHoldingWater);
    EXPECT_TRUE(shower->ShowerkuParticles1->active_self());
    EXPECT_TRUE(shower->ShowerkuParticles2->active_self());
    EXPECT_EQ(audio().count("water"), 1);
}

// 64 frames make 1 s, and 6 x 0.15 = 0.9 s fits into it while a seventh blob would need 1.05 s.
// Each blob adds 0.1 to the progress, hence 0.6 at the end.
TEST_F(ShowerTest, SoapOverTheBodyMakesABlobEachWaitTimeAtTheSameSpot) {
    const vec2 over = body() + vec2(20, -30);
    pointer(soapHome, true);
    for (int i = 0; i < 64; ++i) pointer(over, true);  // one second over the body
    auto made = blobs();
    ASSERT_EQ(made.size(), 6u);  // every 0.15 s: 6 in a second
    for (auto* b : made) EXPECT_EQ(vec2(pet::screen_position(*b)), over);
    // Holding the soap 150 units to the side for another second makes no foam.
    for (int i = 0; i < 64; ++i) pointer(body() + vec2(150, 0), true);  // outside the body window
    EXPECT_EQ(blobs().size(), 6u);
    pointer(over, false);  // releasing the soap leaves the foam
    step();
    EXPECT_EQ(blobs().size(), 6u);
    EXPECT_FLOAT_EQ(progress(), 0.6f);
}

TEST_F(ShowerTest, TimeHeldOverTheBodyCarriesOverWhenTheSoapLeaves) {
    const vec2 over = body();
    pointer(soapHome, true);
    for (int i = 0; i < 8; ++i) pointer(over, true);        // 0.125 s
    for (int i = 0; i < 20; ++i) pointer({1200, 700}, true);  // away: kept
    pointer(over, false);
    pointer(soapHome, true);
    EXPECT_TRUE(blobs().empty());
    pointer(over, true);
    pointer(over, true);  // 0.15625 s over the body in all
    EXPECT_EQ(blobs().size(), 1u);
    EXPECT_FLOAT_EQ(shower->_elapsed, 0.15625f - 0.15f);
}

TEST_F(ShowerTest, WaterWashesAwayBlobsNearerThanMinAndStopsOnRelease) {
    const vec2 spot{900, 500};
    // The offset (30, 40) has length 50, exactly the limit. The comparison is strict, so this blob
    // survives while the one at 49 is washed away.
    SceneObject* edge = blob_at(spot + vec2(30, 40));  // exactly 50 = min away
    SceneObject* near = blob_at(spot + vec2(0, 49));
    SceneObject* far = blob_at({100, 600});
    // Refs turn false once their object is destroyed, whereas the raw pointers would dangle and
    // must not be used after the wash.
    Ref<SceneObject> edgeRef(edge), nearRef(near), farRef(far);
    pointer(waterHome, true);
    pointer(spot, true);
    EXPECT_EQ(water(), spot);
    step();
    EXPECT_TRUE(edgeRef);
    EXPECT_FALSE(nearRef);
    EXPECT_TRUE(farRef);
    pointer(spot, false);
    EXPECT_FALSE(shower->isHoldingWater);
    EXPECT_EQ(water(), waterHome);
    EXPECT_FALSE(shower->ShowerkuParticles1->active_self());
    EXPECT_FALSE(shower->ShowerkuParticles2->active_self());
    EXPECT_EQ(std::count(audio().stopped.begin(), audio().stopped.end(), "water"), 1);
}

// Soap progress stops at 0.9 although blobs keep being made. Water adds 0.1 per held frame up to
// 0.2, so the first frame brings the image to 1.0 and the second can only leave it full.
TEST_F(ShowerTest, NineBlobsAndTwoFramesOfWaterFillTheImage) {
    pointer(soapHome, true);
    for (int i = 0; i < 128; ++i) pointer(body(), true);  // twelve blobs' worth
    EXPECT_GE(blobs().size(), 10u);
    EXPECT_FLOAT_EQ(shower->maxSoap, 0.9f);  // stopped after nine
    EXPECT_FLOAT_EQ(progress(), 0.9f);
    pointer(body(), false);
    pointer(waterHome, true);  // the first water frame
    EXPECT_FLOAT_EQ(progress(), 1.0f);
    // Far from any foam: water progress depends on holding the water, not on washing anything
    // away. The third frame checks that the water share stays at 0.2.
    pointer({1200, 700}, true);
    pointer({1200, 700}, true);
    EXPECT_FLOAT_EQ(shower->maxWater, 0.2f);  // stopped after two
    EXPECT_FLOAT_EQ(progress(), 1.0f);
}

TEST_F(ShowerTest, LeavingTheShowerClearsTheFoamAndKeepsTheProgress) {
    // The scene is kept between passes, so progress from the first carries into the second. Each
    // pass therefore compares with its own value of kept.
    for (bool toRight : {true, false}) {
        pointer(soapHome, true);
        for (int i = 0; i < 20; ++i) pointer(body(), true);
        pointer(body(), false);
        ASSERT_FALSE(blobs().empty());
        float kept = progress();
        if (toRight) pm->SwitchRight();  // to the bedroom
        else pm->SwitchLeft();           // to the kitchen
        // The children are read directly here, without the filter in blobs(), so the destruction
        // has to be finished first.
        step();
        EXPECT_TRUE(shower->foamParent->children().empty());
        EXPECT_EQ(progress(), kept);
        go_to("shower");
        EXPECT_TRUE(pm->showerBottomUI->active_self());
    }
}

TEST_F(ShowerTest, AnAdCardDropsTheWaterAsIfTheFingerWasLifted) {
    auto house = std::make_shared<HouseAds>();
    eng.set_ads(house);
    // The fixture has already built one scene; building again after set_ads gives a scene that
    // starts with the house ads.
    build();
    go_to("shower");
    pointer(waterHome, true);
    ASSERT_TRUE(shower->isHoldingWater);
    house->show_interstitial();
    pointer({900, 500}, true);
    EXPECT_TRUE(shower->isHoldingWater) << "the game is paused under the card";
    close_card(*house);  // the finger is lifted under the card
    pointer({900, 500}, false);
    EXPECT_FALSE(shower->isHoldingWater);
    EXPECT_EQ(water(), waterHome);
    EXPECT_FALSE(shower->ShowerkuParticles1->active_self());
    EXPECT_EQ(std::count(audio().stopped.begin(), audio().stopped.end(), "water"), 1);
}

TEST_F(ShowerTest, NothingHappensOutsideTheShower) {
    pm->SwitchRight();
    pointer(soapHome, true);
    for (int i = 0; i < 20; ++i) pointer(body(), true);
    EXPECT_FALSE(shower->isHoldingSoap);
    EXPECT_TRUE(blobs().empty());
    EXPECT_EQ(progress(), 0.0f);
}

}  // namespace
