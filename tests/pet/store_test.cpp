/*
 * Checks the shop's money, stock, selection and display by calling StoreManager and GameManagerku
 * directly, without a finger or rooms. build() makes a fresh scene, but the engine's key-value
 * store outlives it, so a second build() in the same test acts as a restart of the game. Tests of
 * saved data rely on this, and write their keys before build(), since loading is over when it
 * returns. Most other checks compare owned() and shown() with what a short run of purchases and
 * meals should leave.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "pet/GameManagerku.h"
#include "pet/StoreManager.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/synth.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// A store with three foods (A 10, B 20, C 30 coins) and its display widgets.
class StoreTest : public EngineTest {
protected:
    // startCoins counts only while no balance is stored; after a purchase a later build() takes
    // the stored one, whatever is passed here.
    void build(int startCoins = 100) {
        scene([&] {
            SceneObject* canvas = make_canvas("Canvas");
            auto* coinsText = engine().create_object("Coins", canvas)->add_component<Text>();
            gm = engine().create_object("GameManager")->add_component<GameManagerku>();
            gm->currentCoinsText = coinsText;
            gm->startCoinsAmount = startCoins;

            store = engine().create_object("Store")->add_component<StoreManager>();
            store->gameManager = gm;
            // Three lists read by one index, so product 2 is C, 30 coins, "heart".
            store->productsPrices = {10, 20, 30};
            store->productsName = {"A", "B", "C"};
            store->productsImage = {"circle", "star", "heart"};
            auto* buy = engine().create_object("BuyAudio")->add_component<AudioSource>();
            buy->play_on_start = false;
            buy->clip = synth::clip_by_name("buy");
            store->purchaseAudio = buy;
            // The bar's climb per frame, a quarter of the 0.2 that one meal adds to the target.
            store->fillAmount = 0.05f;
            store->storeUI = engine().create_object("StoreUI", canvas);
            store->availableProductsUI = engine().create_object("Available", canvas);
            // The owned food's widgets lie under availableProductsUI, so hiding that hides them
            // too. The tests ask active_self(), which reports a widget's own switch whatever its
            // parent's state.
            store->myProductUI = engine().create_object("MyProduct", store->availableProductsUI.get());
            store->selectedProductImage = engine().create_object("Picture", store->myProductUI.get())->add_component<Image>();
            store->selectedProductText = engine().create_object("Name", store->myProductUI.get())->add_component<Text>();
            store->storeText = engine().create_object("Empty", store->availableProductsUI.get());
            store->getCoinsUI = engine().create_object("GetCoins", canvas);
            // Starts closed, so a test that finds it open knows that a failed purchase opened it.
            store->getCoinsUI->set_active(false);
            store->kitchenProgressBar = engine().create_object("Bar", canvas)->add_component<Image>();
            store->kitchenProgressBar->set_fill_amount(0);
            store->hideOnOpen = {engine().create_object("Arrows", canvas)};
            store->hideOnClose = {store->storeUI};
            store->storeUI->set_active(false);
        });
        // Runs the first frame, after which the balance and the stored food are in place.
        step();
    }
    // Gives {catalogue index, quantity} for each entry in list order, so a single comparison
    // covers content, amounts and order.
    std::vector<std::pair<int, int>> owned() const {
        std::vector<std::pair<int, int>> out;
        for (auto& p : store->myProducts) out.push_back({p.index, p.quantity});
        return out;
    }
    std::string shown() const { return store->selectedProductText->text; }
    // Counts since the engine's audio began recording, not since the last call.
    int purchases() { return static_cast<RecordingAudio&>(eng.audio()).count("buy"); }

    GameManagerku* gm = nullptr;
    StoreManager* store = nullptr;
};

TEST_F(StoreTest, CoinsStartFromTheStoreOrTheStartAmountAndPersistEveryChange) {
    build(100);
    EXPECT_EQ(gm->currentCoins, 100);
    EXPECT_EQ(gm->currentCoinsText->text, "100");
    store->Buy(1);
    // The fallback -1 cannot be a balance here, so a key that was not written fails instead of
    // passing as zero.
    EXPECT_EQ(eng.store().get("currentCoins", -1), 80);
    EXPECT_EQ(gm->currentCoinsText->text, "80");
    gm->AddCoins(25);
    // 100 - 20 for B + 25 = 105. The stored value is read after each change, so saving late would
    // fail too.
    EXPECT_EQ(eng.store().get("currentCoins", -1), 105);

    build(100);  // a new load: the balance and the food paid for both stay
    EXPECT_EQ(gm->currentCoins, 105);
    EXPECT_EQ(gm->currentCoinsText->text, "105");
    EXPECT_EQ(owned(), (std::vector<std::pair<int, int>>{{1, 1}}));

    eng.store().set("currentCoins", 0);  // a stored zero is a balance, not "no balance"
    build(100);
    // If zero were taken for a missing key, the player would receive the 100 starting coins again.
    EXPECT_EQ(gm->currentCoins, 0);
}

TEST_F(StoreTest, OwnedFoodIsStoredInPurchaseOrderAndEatenFoodLeavesNoKeys) {
    build(200);
    for (int i : {2, 0, 2, 1}) store->Buy(i);
    // Four purchases make three entries, because the second C raises a quantity. The count is of
    // entries, not units, and slots are numbered from 0 in the order of first purchase.
    const std::map<std::string, int32_t> want{{"PetFoodCount", 3},    {"PetFoodIndex0", 2},    {"PetFoodQuantity0", 2},
                                              {"PetFoodIndex1", 0},   {"PetFoodQuantity1", 1}, {"PetFoodIndex2", 1},
                                              {"PetFoodQuantity2", 1}};
    for (const auto& [key, value] : want) EXPECT_EQ(eng.store().get(key, -1), value) << key;
    // The starting amount of 0 plays no part in the food: entries come back from their keys alone.
    build(0);
    EXPECT_EQ(owned(), (std::vector<std::pair<int, int>>{{2, 2}, {0, 1}, {1, 1}}));
    // The keys hold only an index and a quantity; name and picture are looked up again in the
    // catalogue.
    EXPECT_EQ(store->myProducts[0].name, "C");
    EXPECT_EQ(store->myProducts[2].image, "star");
    store->Eat();
    store->Eat();  // C is gone: A and B move up
    // With C gone, slot 0 must hold A, and the keys of the old slot 2 must be erased, not just
    // left beyond the count.
    EXPECT_EQ(eng.store().get("PetFoodCount"), 2);
    EXPECT_EQ(eng.store().get("PetFoodIndex0"), 0);
    EXPECT_FALSE(eng.store().has("PetFoodIndex2"));
    EXPECT_FALSE(eng.store().has("PetFoodQuantity2"));
    store->Eat();
    store->Eat();
    // rfind with position 0 can match only at the start, so npos means the key does not begin with
    // "PetFood". Other keys, such as the balance, may remain.
    for (const auto& [key, value] : eng.store().values()) EXPECT_EQ(key.rfind("PetFood", 0), std::string::npos) << key;
}

// A stored list the game did not write (an edited or damaged store): what names a food is kept,
// the rest dropped with a line saying so.
struct StoredFoodCase {
    const char* name;
    // Written to the store as it stands before the scene is built, in place of a list saved by the
    // game.
    std::map<std::string, int32_t> stored;
    std::vector<std::pair<int, int>> owned;
    // Whether a line about dropped food must appear in the log; false also demands that there is
    // none.
    bool complains;
};
class StoredFoodTest : public StoreTest, public ::testing::WithParamInterface<StoredFoodCase> {};

TEST_P(StoredFoodTest, LoadsWhatNamesAFood) {
    // Must come before build(), which does the loading.
    for (const auto& [key, value] : GetParam().stored) eng.store().set(key, value);
    build(0);
    EXPECT_EQ(owned(), GetParam().owned);
    EXPECT_EQ(logged("[StoreManager] load: owned food"), GetParam().complains);
}
// A bad slot is skipped without losing those after it: in NoSuchFood index 7 is outside the
// catalogue of three, yet slot 1 is kept and becomes the first entry. A quantity of 0 and a slot
// without keys are dropped with a log line. Two slots for one food are merged, 2 + 3 = 5, and
// nothing is logged since nothing is lost. A negative count reads as an empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredFoodTest,
    ::testing::Values(
        StoredFoodCase{"Nothing", {}, {}, false},
        StoredFoodCase{"NoSuchFood", {{"PetFoodCount", 2}, {"PetFoodIndex0", 7}, {"PetFoodQuantity0", 1},
                                      {"PetFoodIndex1", 1}, {"PetFoodQuantity1", 4}}, {{1, 4}}, true},
        StoredFoodCase{"NoneLeft", {{"PetFoodCount", 1}, {"PetFoodIndex0", 0}, {"PetFoodQuantity0", 0}}, {}, true},
        StoredFoodCase{"MissingEntry", {{"PetFoodCount", 2}, {"PetFoodIndex0", 2}, {"PetFoodQuantity0", 3}}, {{2, 3}}, true},
        StoredFoodCase{"OneFoodTwice", {{"PetFoodCount", 2}, {"PetFoodIndex0", 1}, {"PetFoodQuantity0", 2},
                                        {"PetFoodIndex1", 1}, {"PetFoodQuantity1", 3}}, {{1, 5}}, false},
        StoredFoodCase{"NegativeCount", {{"PetFoodCount", -3}, {"PetFoodIndex0", 1}, {"PetFoodQuantity0", 2}}, {}, false},
        // A count no game wrote is not walked to its end (the loop would take minutes).
        StoredFoodCase{"CountBeyondTheCatalogue", {{"PetFoodCount", 2000000000}, {"PetFoodIndex0", 1}, {"PetFoodQuantity0", 2}},
                       {{1, 2}}, true}),
    [](const auto& i) { return std::string(i.param.name); });

// The first amount leaves room for 647 more coins, so adding 2000 would pass the largest 32-bit
// value by 1353. The balance must stop at that value, in memory and in the store alike.
TEST_F(StoreTest, BalanceSaturatesInsteadOfWrapping) {
    build(0);
    gm->AddCoins(2147483000);
    gm->AddCoins(2000);
    EXPECT_EQ(gm->currentCoins, 2147483647);
    EXPECT_EQ(eng.store().get("currentCoins"), 2147483647);
}

// The second C joins the first entry instead of moving behind A, so the order is that of first
// purchase.
TEST_F(StoreTest, SameFoodTwiceIsOneEntryAndDifferentFoodsKeepPurchaseOrder) {
    build(100);
    store->Buy(2);
    store->Buy(0);
    store->Buy(2);
    EXPECT_EQ(owned(), (std::vector<std::pair<int, int>>{{2, 2}, {0, 1}}));
    EXPECT_EQ(store->myProducts[0].name, "C");
    EXPECT_EQ(store->myProducts[1].image, "circle");
    // 100 - 30 - 10 - 30 = 30.
    EXPECT_EQ(gm->currentCoins, 30);
    EXPECT_EQ(purchases(), 3);
    EXPECT_TRUE(logged(" quantity 1 index 2"));
    EXPECT_TRUE(logged(" quantity 2 index 2"));
    // A purchase leaves the selection where it was and refreshes the display.
    EXPECT_EQ(store->selected_product_index(), 0);
    // The selection is still entry 0, which is C because it was bought first, not because it was
    // bought last.
    EXPECT_EQ(shown(), "C x2");
    EXPECT_EQ(store->selectedProductImage->picture, "heart");
    EXPECT_TRUE(store->myProductUI->active_self());
    EXPECT_FALSE(store->storeText->active_self());
}

struct ShortCase {
    // The starting balance, with nothing stored beforehand.
    int coins;
    int product;
    bool bought;
};
class StorePriceTest : public StoreTest, public ::testing::WithParamInterface<ShortCase> {};

// Follows one attempt through everything it may touch: stock, balance, saved key, coins panel,
// sound and display. A refused purchase must change nothing but the panel and the display.
TEST_P(StorePriceTest, BuysOnlyWhenTheBalanceCoversThePrice) {
    auto c = GetParam();
    build(c.coins);
    store->Buy(c.product);
    EXPECT_EQ(store->myProducts.size(), c.bought ? 1u : 0u);
    EXPECT_EQ(gm->currentCoins, c.bought ? c.coins - store->productsPrices[size_t(c.product)] : c.coins);
    // The starting balance alone is not saved; the key appears with the first change, so its
    // absence shows that no coins moved.
    EXPECT_EQ(eng.store().has("currentCoins"), c.bought);
    EXPECT_EQ(store->getCoinsUI->active_self(), !c.bought);
    EXPECT_EQ(purchases(), c.bought ? 1 : 0);
    // The "empty" widget is on exactly when nothing is owned. It becomes active only through a
    // refresh, so this holds for a refused purchase too.
    EXPECT_EQ(store->storeText->active_self(), !c.bought);  // refreshed either way
}
// C costs 30: one coin short is refused, the exact price is accepted and leaves 0, and one above
// leaves 1.
INSTANTIATE_TEST_SUITE_P(Prices, StorePriceTest,
                         ::testing::Values(ShortCase{29, 2, false}, ShortCase{30, 2, true}, ShortCase{0, 0, false},
                                           ShortCase{31, 2, true}));

TEST_F(StoreTest, ABadCatalogueIndexBuysNothingAndSaysWhy) {
    build(100);
    // Index 2 still has a price and a name but no picture, so a check against the price list alone
    // would let it through.
    store->productsImage.pop_back();  // lists out of step: C has no picture
    // Below the range, past its end, and inside two of the three lists.
    for (int bad : {-1, 3, 2}) store->Buy(bad);
    EXPECT_TRUE(store->myProducts.empty());
    EXPECT_EQ(gm->currentCoins, 100);
    EXPECT_TRUE(logged("[StoreManager] Buy: no product at index 2"));
}

// Walks a list of A x1, B x2, C x1 down to nothing to cover each way the selection can move when
// an entry goes.
TEST_F(StoreTest, EatingConsumesOneUnitAndTheLastUnitMovesTheSelectionBack) {
    build(200);
    for (int i : {0, 1, 1, 2}) store->Buy(i);
    store->NextProduct();  // B, quantity 2
    EXPECT_EQ(shown(), "B x2");
    EXPECT_TRUE(logged("B"));
    store->Eat();
    EXPECT_EQ(shown(), "B x1");
    // Entry 1 disappears and the selection goes to entry 0, not to C, which has moved into B's
    // place.
    store->Eat();  // B's last unit: A is selected
    EXPECT_EQ(owned(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}}));
    EXPECT_EQ(store->selected_product_index(), 0);
    EXPECT_EQ(shown(), "A x1");
    // There is no entry before the first, so the index stays 0 and C moves under it.
    store->Eat();  // the first entry's last unit: the selection stays at 0, now C
    EXPECT_EQ(shown(), "C x1");
    EXPECT_EQ(store->selectedProductImage->picture, "heart");
    store->Eat();
    EXPECT_TRUE(store->myProducts.empty());
    // Asks for the display to be refreshed, so the checks below do not depend on when Eat() does
    // so itself.
    store->CheckPurchasedProducts();
    EXPECT_FALSE(store->myProductUI->active_self());
    EXPECT_TRUE(store->storeText->active_self());
    store->Eat();  // nothing left: nothing happens, no crash
    EXPECT_TRUE(logged("[StoreManager] Eat: no food is owned"));
    // Four meals of 0.2 each; the call on the empty list added nothing.
    EXPECT_FLOAT_EQ(store->fill_target(), 0.8f);
}

// With one entry both directions come back to it; with three, stepping back from entry 0 reaches C
// and stepping on from C reaches A.
TEST_F(StoreTest, SteppingWrapsBothWaysAndOneEntryStaysSelected) {
    build(200);
    store->Buy(0);
    store->NextProduct();
    EXPECT_EQ(shown(), "A x1");
    store->PreviousProduct();
    EXPECT_EQ(shown(), "A x1");
    store->Buy(1);
    store->Buy(2);
    store->PreviousProduct();
    EXPECT_EQ(shown(), "C x1");
    store->NextProduct();
    EXPECT_EQ(shown(), "A x1");
    // Emptied directly, without Eat(), so the stepping methods meet an empty list, which has no
    // last entry to wrap to.
    store->myProducts.clear();
    store->NextProduct();  // an empty list: nothing to step to
    store->PreviousProduct();
    EXPECT_EQ(store->selected_product_index(), 0);
}

TEST_F(StoreTest, KitchenBarClimbsPerFrameToTwoTenthsPerMealAndNeverDrops) {
    build(100);
    store->Buy(0);
    store->Buy(0);
    store->Eat();
    // One frame gives one climb of 0.05, although the target is already 0.2.
    step();
    EXPECT_FLOAT_EQ(store->kitchenProgressBar->fill_amount(), 0.05f);
    step(10);
    float held = store->kitchenProgressBar->fill_amount();
    // Four climbs of 0.05 make 0.2. The range allows for float rounding but not for a fifth climb,
    // which would reach 0.25.
    EXPECT_GE(held, 0.2f - 1e-6f);  // stops at the first climb that reaches the target
    EXPECT_LT(held, 0.25f - 1e-6f);
    step(5);
    // An exact comparison: once the target is reached the bar must not move at all.
    EXPECT_EQ(store->kitchenProgressBar->fill_amount(), held);
    for (int i = 0; i < 6; ++i) {
        // Adds a unit straight to the list, so the meals need no purchases.
        store->myProducts.push_back({0, 1, 0, "A", "circle"});
        store->Eat();
    }
    // Seven meals ask for 1.4 in all and 40 frames could climb 2.0, so the bar must end at exactly
    // full.
    step(40);
    EXPECT_FLOAT_EQ(store->kitchenProgressBar->fill_amount(), 1.0f);
}

// The food display and the store replace each other, while the coins panel, opened by a failed
// purchase, must go when the store closes.
TEST_F(StoreTest, OpeningAndClosingSwitchTheScreensAndCloseTheCoinsPanel) {
    build(0);
    // A costs 10 and the balance is 0.
    store->Buy(0);  // too poor: the panel opens
    ASSERT_TRUE(store->getCoinsUI->active_self());
    store->StoreIsOpen();
    EXPECT_TRUE(store->storeUI->active_self());
    EXPECT_FALSE(store->hideOnOpen[0]->active_self());
    EXPECT_FALSE(store->availableProductsUI->active_self());
    store->StoreIsClosed();
    EXPECT_FALSE(store->storeUI->active_self());
    // What opening hid must come back on closing, or the arrows would be gone after the first
    // visit.
    EXPECT_TRUE(store->hideOnOpen[0]->active_self());
    EXPECT_TRUE(store->availableProductsUI->active_self());
    EXPECT_FALSE(store->getCoinsUI->active_self());
}

}  // namespace
