// The pet house's timed card in the real scene with the real house ads: one that falls due while
// the player is busy waits until nothing is held and two seconds have passed since the last input,
// and never while the treat game is open; the tap that kept it waiting still does its job.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "pet/MyAdsManager.h"
#include "engine_fixture.h"
#include "pet/GameManagerku.h"
#include "pet/PlayerManager.h"
#include "pet/ShowerManager.h"
#include "pet/TreatGame.h"
#include "platform/ads/house_ads.h"
#include "platform/ui/ui.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

constexpr int per_second = 64;

class PetHouseCard : public EngineTest {
public:
    using EngineTest::step;
    void SetUp() override {
        eng.set_ads(ads);
        eng.set_ad_network(ads);
        eng.input().set_screen_size(1280, 720);
        scenes::install();
        eng.load_scene_now(eng.scene_index("019_Pet_House"));
        step();
        timer = eng.find_first<MyAdsManager>();
        pm = eng.find_first<PlayerManager>();
        ASSERT_TRUE(timer && timer->activateInterstitial && pm);
        timer->interstitialTime = 5;
    }
    vec2 centre(const std::string& path) {
        SceneObject* o = eng.find(path);
        EXPECT_TRUE(o && o->active_in_hierarchy()) << path;
        return o ? o->get_component<RectWidget>()->screen_rect().center() : vec2{0, 0};
    }
    void pointer(vec2 at, bool down, int frames = 1) {
        eng.input().set_pointer(at, down);
        step(frames);
    }
    void key(bool down) {
        eng.input().set_key(Key::d, down);
        step();
    }
    void tap(const std::string& path) {
        const vec2 at = centre(path);
        pointer(at, true);
        pointer(at, false);
    }
    // Goes to the room `n` steps to the right of the office and lets the camera settle there.
    void room(int n) {
        for (int i = 0; i < n; ++i) tap("Canvas/Right");
        step(3 * per_second);
    }
    // Plays the timer up to one frame before its card is due.
    void almost_due() { step(int((timer->interstitialTime - timer->elapsed()) * per_second) - 1); }
    TreatGame* treat_game() { return eng.find("Canvas/TreatGame")->get_component<TreatGame>(); }
    ShowerManager* shower() { return eng.find_first<ShowerManager>(); }

    std::shared_ptr<HouseAds> ads = std::make_shared<HouseAds>();
    MyAdsManager* timer = nullptr;
    PlayerManager* pm = nullptr;
};

// What keeps the player busy as the card falls due: where it happens, how it starts and ends.
struct Busy {
    const char* name;
    int room;
    std::function<void(PetHouseCard&)> begin, end;
};

void PrintTo(const Busy& b, std::ostream* os) { *os << b.name; }

class WhileBusy : public PetHouseCard, public ::testing::WithParamInterface<Busy> {};

TEST_P(WhileBusy, TheTimedCardWaitsForTwoQuietSeconds) {
    room(GetParam().room);
    almost_due();
    GetParam().begin(*this);
    step(8 * per_second);  // well past due
    ASSERT_FALSE(ads->card_showing()) << "a card while " << GetParam().name;
    EXPECT_FLOAT_EQ(timer->elapsed(), timer->interstitialTime) << "it holds at due, no second card owed";
    GetParam().end(*this);
    step(2 * per_second - 8);
    EXPECT_FALSE(ads->card_showing()) << "within two seconds of the last input";
    step(16);
    EXPECT_TRUE(ads->card_showing()) << "the card comes once the player rests";
}

constexpr vec2 room_spot{640, 400};  // the room itself, no button

const Busy kBusy[] = {
    {"a finger rests on the room", 0, [](PetHouseCard& t) { t.pointer(room_spot, true); },
     [](PetHouseCard& t) { t.pointer(room_spot, false); }},
    {"a key is held", 0, [](PetHouseCard& t) { t.key(true); }, [](PetHouseCard& t) { t.key(false); }},
    {"the soap is dragged over the pet", 2,
     [](PetHouseCard& t) {
         const vec2 soap = t.centre("Canvas/ShowerUI/Soap");
         t.pointer(soap, true);
         for (int i = 1; i <= 30; ++i) t.pointer(soap + vec2(4.0f * i, 6.0f * i), true);
         ASSERT_TRUE(t.shower()->isHoldingSoap);
     },
     [](PetHouseCard& t) {
         EXPECT_TRUE(t.shower()->isHoldingSoap) << "the drag was cut";
         t.pointer(room_spot, false);
     }},
    {"the treat game is played and its result read", 0,
     [](PetHouseCard& t) {
         t.tap("Canvas/MiniGame");
         ASSERT_TRUE(t.treat_game()->playing());
     },
     [](PetHouseCard& t) {
         t.step(30 * per_second);  // the round runs out untouched
         ASSERT_FALSE(t.treat_game()->playing());
         ASSERT_TRUE(t.treat_game()->isOpen()) << "its result is up";
         t.step(5 * per_second);  // the player reads it
         t.tap("Canvas/TreatGame/Result/Collect");
         EXPECT_FALSE(t.treat_game()->isOpen()) << "the Collect tap was lost";
     }},
};

std::string case_name(const ::testing::TestParamInfo<Busy>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(PetHouse, WhileBusy, ::testing::ValuesIn(kBusy), case_name);

// The press that falls on the card's due frame is a tap on Wake Up: it wakes the pet, and the card
// follows two quiet seconds later.
TEST_F(PetHouseCard, TheWakeUpTapOnTheDueFrameWakesThePet) {
    timer->interstitialTime = 12;
    room(3);
    tap("Canvas/Sleep");
    ASSERT_TRUE(pm->isSleeping);
    step(3 * per_second);
    almost_due();
    const vec2 at = centre("Canvas/Sleep");
    pointer(at, true, 2);
    EXPECT_FALSE(ads->card_showing());
    pointer(at, false);
    EXPECT_FALSE(pm->isSleeping) << "the tap reached Wake Up";
    step(2 * per_second + 8);
    EXPECT_TRUE(ads->card_showing());
}

// With nothing held the card comes on time (the rule is a wait, not a stop).
TEST_F(PetHouseCard, AnIdlePlayerGetsTheCardWhenDue) {
    step(5 * per_second + 1);
    EXPECT_TRUE(ads->card_showing());
}

}  // namespace
