// The roster screen: paging, choosing, buying with strictly more cash than the price, and the
// not-enough-cash message.
#include <gtest/gtest.h>

#include "ads/NetworkAdsScript.h"
#include "menus/MainMenuController.h"
#include "menus_fixture.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// Opens the character menu on a made-up roster of four and drives it through its public methods,
// without taps. The scene is built by open_menu(), but the menu shows its first character only
// after a delay, so most tests go through open_menu_settled(). What shows is then boiled down to
// short strings by action() and models(). The other half of the outcome is the store, which holds
// the cash, the character in use and one key for each bought character, so several tests compare
// its entire contents.
struct Entry {
    const char* name;
    int price;
    bool free;
};
// Entry 0 is not free: the default character is in use whatever its flag says.
constexpr Entry kRoster[] = {{"Scout", 0, false}, {"Beanie", 500, false}, {"Topper", 300, true}, {"Bun", 1000, false}};

class MainMenuTest : public MenusTest {
protected:
    void open_menu() {
        scene([&] {
            // A successful purchase asks for an interstitial, so the scene needs the script that
            // the ad counts are checked through.
            engine().create_object("Ads")->add_component<NetworkAdsScript>();
            auto text = [](const char* name) { return engine().create_object(name)->add_component<Text>(); };
            SceneObject* models = engine().create_object("Models");
            menu = engine().create_object("Menu")->add_component<MainMenuController>();
            menu->AvailableCashText = text("Cash");
            menu->CharacterNameText = text("Name");
            menu->CharacterPriceText = text("Price");
            menu->SelectedButton = engine().create_object("SelectedMarker");
            menu->SelectButton = engine().create_object("Select");
            menu->BuyButton = engine().create_object("Buy");
            menu->Flos_Walo = engine().create_object("NotEnoughCash");
            // Hidden from the start, so that when it shows, a failed purchase has shown it.
            menu->Flos_Walo->set_active(false);
            // Ids run from 10 to 13 and never equal a roster position. The store keys go by
            // position, so code that used the id instead would fail these tests.
            int id = 10;
            for (const Entry& e : kRoster)
                menu->PlayerInfo.push_back({id++, e.free, e.price, e.name, engine().create_object(e.name, models)});
            menu->OnBuySuccessfullEvents.add([this] { ++bought_events; });
            menu->OnBuyUnSuccessfullEvents.add([this] { ++unbought_events; });
        });
    }
    // The menu after its delayed first SetPlayer.
    void open_menu_settled() {
        open_menu();
        // One second is 64 frames of 1/64 s counted from the first frame, so the call comes in
        // frame 65. This leaves one frame to spare.
        step(66);
    }
    std::string text(const char* path) const { return eng.find(path)->get_component<Text>()->text; }
    // "S" marker, "s" select, "b" buy: which action objects show.
    std::string action() const {
        std::string s;
        if (shown("SelectedMarker")) s += 'S';
        if (shown("Select")) s += 's';
        if (shown("Buy")) s += 'b';
        return s;
    }
    // One digit for each roster entry, in order: "0010" means that only Topper's model shows.
    std::string models() const {
        std::string s;
        for (const Entry& e : kRoster) s += shown(std::string("Models/") + e.name) ? '1' : '0';
        return s;
    }

    MainMenuController* menu = nullptr;
    int bought_events = 0;
    int unbought_events = 0;
};

TEST_F(MainMenuTest, FreshInstallShowsCashAtOnceAndTheCharacterInUseAfterOneSecond) {
    // Written before the menu opens, because the cash text is expected after the very first frame.
    eng.store().set("cash", 75);
    open_menu();
    step();
    EXPECT_EQ(text("Cash"), "75");
    EXPECT_EQ(models(), "1111") << "the roster shows as the scene built it";
    step(63);  // the delayed call began at frame 1's clock
    EXPECT_EQ(models(), "1111");
    // Frame 65, which is 64 frames and so exactly one second after frame 1.
    step();
    EXPECT_EQ(models(), "1000");
    EXPECT_EQ(text("Name"), "Scout");
    EXPECT_EQ(text("Price"), "0");
    EXPECT_EQ(action(), "S");
    EXPECT_EQ(menu->Selected, 0);
}

// The action is decided in order: the marker for the character in use, then select for one that is
// free or bought, and buy for the rest. Topper is both free and in use and gets the marker. Scout
// costs 0 but is not flagged free, so it still shows buy.
TEST_F(MainMenuTest, EachEntryShowsItsModelNamePriceAndAction) {
    eng.store().set("SelectedPlayer", 2);
    eng.store().set("Player3", 1);
    open_menu_settled();
    struct Shown {
        const char* models;
        const char* name;
        const char* price;
        const char* action;
    } expected[] = {
        {"1000", "Scout", "0", "b"},      // not free, not bought, not in use
        {"0100", "Beanie", "500", "b"},
        {"0010", "Topper", "300", "S"},   // in use, though free
        {"0001", "Bun", "1000", "s"},     // bought
    };
    // The menu opened on the stored character, not on entry 0.
    EXPECT_EQ(menu->Selected, 2);
    for (int i = 0; i < 4; ++i) {
        menu->SetPlayer(i);
        EXPECT_EQ(models(), expected[i].models) << i;
        EXPECT_EQ(text("Name"), expected[i].name) << i;
        EXPECT_EQ(text("Price"), expected[i].price) << i;
        EXPECT_EQ(action(), expected[i].action) << i;
    }
}

TEST_F(MainMenuTest, PagingStopsAtBothEnds) {
    open_menu_settled();
    menu->PreviousPlayer();
    EXPECT_EQ(menu->Selected, 0);
    EXPECT_EQ(models(), "1000");
    // Two calls more than needed: the selection goes 1, 2, 3 and then stays at 3.
    for (int i = 0; i < 5; ++i) menu->NextPlayer();
    EXPECT_EQ(menu->Selected, 3);
    EXPECT_EQ(text("Name"), "Bun");
    menu->PreviousPlayer();
    EXPECT_EQ(menu->Selected, 2);
    EXPECT_EQ(models(), "0010");
}

TEST_F(MainMenuTest, ChoosingAFreeEntryWritesOnlyTheCharacterInUse) {
    open_menu_settled();
    menu->SetPlayer(2);
    ASSERT_EQ(action(), "s");
    menu->OnClickSelectButton();
    // Comparing the whole store shows that choosing a free entry neither marks it as bought nor
    // writes any cash.
    EXPECT_EQ(eng.store().values(), (std::map<std::string, int32_t>{{"SelectedPlayer", 2}}));
    EXPECT_EQ(action(), "S");
}

// One purchase attempt: entry is a position in kRoster, and cash_after equals cash when the
// purchase is refused.
struct PurchaseCase {
    int cash;
    int entry;
    bool bought;
    int cash_after;
};

class Purchase : public MainMenuTest, public ::testing::WithParamInterface<PurchaseCase> {};

// A purchase takes the price off the cash, marks the entry as bought and puts it in use at once. A
// refused one leaves the store as it was, shows the message and asks for no ad.
TEST_P(Purchase, NeedsStrictlyMoreCashThanThePrice) {
    const PurchaseCase& c = GetParam();
    eng.store().set("cash", c.cash);
    open_menu_settled();
    // Completes the pending ad loads, so that the purchase has an interstitial ready to show.
    ads().finish_loads();
    menu->SetPlayer(c.entry);
    // Opening the menu and changing entries may log too. The exact list below should hold only
    // what the click wrote.
    log().clear();
    menu->OnClickBuyButton();
    EXPECT_EQ(eng.store().get("cash"), c.cash_after);
    if (c.bought) {
        EXPECT_EQ(eng.store().values(),
                  (std::map<std::string, int32_t>{{"cash", c.cash_after},
                                                  {"SelectedPlayer", c.entry},
                                                  {PlayerPrefHelper::PlayerKey(c.entry), 1}}));
        EXPECT_EQ(action(), "S");
        EXPECT_EQ(text("Cash"), std::to_string(c.cash_after));
        EXPECT_EQ(bought_events, 1);
        EXPECT_FALSE(shown("NotEnoughCash"));
        // The first request shows the loaded interstitial; the second finds the next one loading.
        std::vector<std::string> lines;
        for (auto& l : log().lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, (std::vector<std::string>{"OnClickBuyButton", std::to_string(c.entry), "OnBuySuccessfull",
                                                   "show ads", "Buy Sucee", "Interstitial is not ready yet"}));
        EXPECT_EQ(ads().counts.network_shows, 1);
    } else {
        EXPECT_EQ(eng.store().values(), (std::map<std::string, int32_t>{{"cash", c.cash}}));
        EXPECT_EQ(action(), "b");
        EXPECT_EQ(bought_events, 0);
        EXPECT_TRUE(shown("NotEnoughCash"));
        EXPECT_TRUE(logged("Fa9ir m3a rask"));
        EXPECT_FALSE(logged("OnBuySuccessfull"));
        EXPECT_EQ(ads().counts.network_shows, 0);
    }
    EXPECT_EQ(unbought_events, 0) << "a failed purchase fires no event list";
}

// Beanie costs 500, so 500 is refused and 501 leaves 1. Bun costs 1000, so 1000 is refused and
// 2500 leaves 1500. No cash and a negative balance are refused and stay unchanged.
INSTANTIATE_TEST_SUITE_P(Table, Purchase,
                         ::testing::Values(PurchaseCase{500, 1, false, 500}, PurchaseCase{501, 1, true, 1},
                                           PurchaseCase{0, 1, false, 0}, PurchaseCase{1000, 3, false, 1000},
                                           PurchaseCase{2500, 3, true, 1500}, PurchaseCase{-5, 1, false, -5}));

// Being bought and being in use are stored apart. Beanie takes 500 of the 600, and after Topper is
// chosen it offers select instead of buy, with the remaining 100 untouched.
TEST_F(MainMenuTest, ABoughtCharacterStaysBoughtWhenAnotherIsChosen) {
    eng.store().set("cash", 600);
    open_menu_settled();
    menu->SetPlayer(1);
    menu->OnClickBuyButton();
    menu->SetPlayer(0);
    EXPECT_EQ(action(), "b") << "the default character was never bought nor free here";
    menu->SetPlayer(2);
    menu->OnClickSelectButton();
    menu->SetPlayer(1);
    EXPECT_EQ(action(), "s");
    EXPECT_EQ(eng.store().get("cash"), 100);
}

TEST_F(MainMenuTest, EachFailureShowsTheMessageForTwoSecondsFromItself) {
    open_menu_settled();
    // Beanie costs 500 and no cash is stored, so every click on buy fails.
    menu->SetPlayer(1);
    // A quarter of a second has an exact binary value, so the sums come out at exactly 2 seconds
    // without rounding.
    const double dt = 0.25;
    menu->OnClickBuyButton();
    step(4, dt);  // one second
    menu->OnClickBuyButton();
    step(7, dt);
    EXPECT_TRUE(shown("NotEnoughCash")) << "2.75 s after the first failure, 1.75 s after the second";
    // The eighth step brings the second failure to its full 2 seconds.
    step(1, dt);
    EXPECT_FALSE(shown("NotEnoughCash"));
    EXPECT_EQ(log().count("Fa9ir m3a rask"), 2);

    // A further failure, once the message has gone, gets its own full 2 seconds with nothing left
    // over from the earlier waits.
    menu->OnClickBuyButton();  // and alone
    step(7, dt);
    EXPECT_TRUE(shown("NotEnoughCash"));
    step(1, dt);
    EXPECT_FALSE(shown("NotEnoughCash"));
}

TEST_F(MainMenuTest, TheMessageWaitsOnGameTime) {
    open_menu_settled();
    menu->SetPlayer(1);
    menu->OnClickBuyButton();
    eng.set_time_scale(0);
    // At 1/64 s a frame this is 6.25 seconds, well over the 2 the message would last if game time
    // were running.
    step(400);
    EXPECT_TRUE(shown("NotEnoughCash"));
}

// The roster ends at position 3, so a stored 9 matches nothing and the menu shows Scout. He is not
// the one in use, nor free or bought, so buy shows until the select call stores 0.
TEST_F(MainMenuTest, ACharacterInUseOutsideTheRosterFallsBackToTheFirstEntry) {
    eng.store().set("SelectedPlayer", 9);
    open_menu_settled();
    EXPECT_EQ(menu->Selected, 0);
    EXPECT_EQ(models(), "1000");
    EXPECT_EQ(action(), "b");
    EXPECT_EQ(log().count("no roster entry 9"), 1);
    menu->OnClickSelectButton();
    EXPECT_EQ(eng.store().get("SelectedPlayer"), 0);
    EXPECT_EQ(action(), "S");
}

TEST_F(MainMenuTest, AnEmptyRosterLogsAndChangesNothing) {
    scene([&] {
        menu = engine().create_object("Menu")->add_component<MainMenuController>();
        menu->SelectButton = engine().create_object("Select");
    });
    // Goes past frame 65, so that the delayed first SetPlayer also meets the empty roster.
    step(70);
    menu->NextPlayer();
    menu->OnClickBuyButton();
    EXPECT_TRUE(shown("Select"));
    EXPECT_TRUE(logged("the roster is empty"));
    EXPECT_TRUE(eng.store().values().empty());
}

}  // namespace
