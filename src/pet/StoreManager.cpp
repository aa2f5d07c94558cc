/*
 * Keeps a list of owned food in step with the progress store and with the widgets that show it.
 * Loading at start rebuilds the list from the saved places; Buy and Eat change it, write it back
 * whole, then call CheckPurchasedProducts to correct the selection and redraw. Eating doesn't move
 * the kitchen bar directly: it raises a target, fill, which on_frame lets the bar climb to over
 * later frames. The selection is a position in the owned list, not a catalogue index, so it has to
 * be checked again whenever that list shrinks.
 */
#include "pet/StoreManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

using plat::Ref;
using plat::SceneObject;

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}
}  // namespace

void StoreManager::on_start() {
    LoadProducts();
    if (purchaseText) purchaseText->object().set_active(false);
}

void StoreManager::on_frame() {
    if (fallPerSecond > 0) {
        const float drop = fallPerSecond * plat::time().delta;
        // The target falls by the same amount as the bar; otherwise the bar would climb straight
        // back to the old target.
        fill = std::max(0.0f, fill - drop);
        if (kitchenProgressBar) kitchenProgressBar->set_fill_amount(kitchenProgressBar->fill_amount() - drop);
    }
    // The climb goes by frames, not by time, and its last step may pass the target by less than
    // one fillAmount.
    if (kitchenProgressBar && fill > kitchenProgressBar->fill_amount())
        kitchenProgressBar->set_fill_amount(kitchenProgressBar->fill_amount() + fillAmount);
    if (purchaseTextLeft > 0) {
        purchaseTextLeft -= plat::time().delta;
        if (purchaseTextLeft <= 0 && purchaseText) purchaseText->object().set_active(false);
    }
}

void StoreManager::LoadProducts() {
    myProducts.clear();
    const plat::ProgressStore& st = plat::store();
    int count = st.get(foodCountKey, 0);
    // The game writes one place a food: more than the catalogue holds is not its count.
    if (count > int(productsName.size())) {
        plat::log_error("[StoreManager] load: " + std::to_string(count) + " owned foods for a store of " +
                        std::to_string(productsName.size()) + ": the rest dropped");
        count = int(productsName.size());
    }
    for (int place = 0; place < count; ++place) {
        // The defaults -1 and 0 make a place with a missing key fail the check below, so it is
        // dropped and not read as the first food.
        const int index = st.get(FoodIndexKey(place), -1);
        const int quantity = st.get(FoodQuantityKey(place), 0);
        if (index < 0 || size_t(index) >= productsName.size() || size_t(index) >= productsImage.size() ||
            quantity <= 0) {
            plat::log_error("[StoreManager] load: owned food " + std::to_string(place) + " (index " +
                            std::to_string(index) + ", quantity " + std::to_string(quantity) +
                            ") names no food of the store: dropped");
            continue;
        }
        // This points into myProducts, so it must be used before the push_back below, which may
        // move the entries.
        Product* same = nullptr;
        for (auto& p : myProducts)
            if (p.index == index) same = &p;
        if (same) {
            // Two places for one food: kept as one entry, nothing lost.
            same->quantity = int(std::min<int64_t>(int64_t(same->quantity) + quantity, INT32_MAX));
            continue;
        }
        Product p;
        p.index = index;
        p.quantity = quantity;
        p.name = productsName[size_t(index)];
        p.image = productsImage[size_t(index)];
        myProducts.push_back(p);
    }
}

void StoreManager::SaveProducts() const {
    plat::ProgressStore& st = plat::store();
    // The old count must be read before it is overwritten, as it tells which places are left over.
    // Going from three foods to two rewrites places 0 and 1 and removes place 2. Places that
    // loading dropped go the same way at the next save.
    const int before = st.get(foodCountKey, 0);
    for (size_t place = 0; place < myProducts.size(); ++place) {
        st.set(FoodIndexKey(int(place)), myProducts[place].index);
        st.set(FoodQuantityKey(int(place)), myProducts[place].quantity);
    }
    for (int place = int(myProducts.size()); place < before; ++place) {
        st.remove(FoodIndexKey(place));
        st.remove(FoodQuantityKey(place));
    }
    if (myProducts.empty()) st.remove(foodCountKey);
    else st.set(foodCountKey, int(myProducts.size()));
}

void StoreManager::Buy(int productIndex) {
    // The three catalogue lists go together; an index outside any of them names no food.
    if (productIndex < 0 || size_t(productIndex) >= productsPrices.size() ||
        size_t(productIndex) >= productsName.size() || size_t(productIndex) >= productsImage.size()) {
        plat::log_error("[StoreManager] Buy: no product at index " + std::to_string(productIndex));
        return;
    }
    int price = productsPrices[size_t(productIndex)];
    int coins = gameManager ? gameManager->currentCoins : 0;
    // The second test matters for a price of 0, which zero coins would cover even with no
    // gameManager to charge.
    if (coins < price || !gameManager) {
        show(getCoinsUI, true);
    } else {
        gameManager->AddCoins(-price);
        if (purchaseAudio) purchaseAudio->play();
        bool matched = false;
        // Counts along with the loop, so it is the position of entry in myProducts.
        currentIndex = 0;
        for (auto& entry : myProducts) {
            if (entry.index == productIndex) {
                Product& counted = myProducts[size_t(currentIndex)];
                counted.quantity += 1;
                matched = true;
                plat::log_info(" quantity " + std::to_string(counted.quantity) + " index " +
                               std::to_string(productIndex));
            }
            ++currentIndex;
        }
        // A new food goes to the end, which keeps purchase order and leaves the current selection
        // on the same food.
        if (!matched) {
            Product p;
            p.index = productIndex;
            p.quantity = 1;
            p.name = productsName[size_t(productIndex)];
            p.image = productsImage[size_t(productIndex)];
            myProducts.push_back(p);
            plat::log_info(" quantity " + std::to_string(p.quantity) + " index " + std::to_string(productIndex));
        }
        plat::log_info(std::to_string(myProducts.size()));
        SaveProducts();
        if (purchaseText) {
            purchaseText->text = "+1 " + productsName[size_t(productIndex)];
            purchaseText->object().set_active(true);
            purchaseTextLeft = purchaseTextSeconds;
        }
    }
    CheckPurchasedProducts();
}

// Needs a non-empty list and a selection within it; its callers make sure of both before the call.
void StoreManager::ShowSelected() {
    const Product& p = myProducts[size_t(selectedProductIndex)];
    if (selectedProductImage) selectedProductImage->picture = p.image;
    if (selectedProductText) selectedProductText->text = p.name + " x" + std::to_string(p.quantity);
}

void StoreManager::CheckPurchasedProducts() {
    if (myProducts.empty()) {
        selectedProductIndex = 0;
        show(myProductUI, false);
        show(storeText, true);
        return;
    }
    // A selection outside the list falls back to the first entry, as ShowSelected indexes without
    // a check.
    if (selectedProductIndex < 0 || size_t(selectedProductIndex) >= myProducts.size()) selectedProductIndex = 0;
    show(storeText, false);
    show(myProductUI, true);
    ShowSelected();
}

void StoreManager::Eat() {
    if (myProducts.empty()) {
        plat::log_error("[StoreManager] Eat: no food is owned");
        return;
    }
    fill += 0.2f;
    plat::store().set(fedKey, 1);
    // Checked before use because the selection serves both as an index and as the offset to erase.
    if (selectedProductIndex < 0 || size_t(selectedProductIndex) >= myProducts.size()) selectedProductIndex = 0;
    Product& p = myProducts[size_t(selectedProductIndex)];
    if (p.quantity >= 2) {
        p.quantity -= 1;
    } else {
        // The erase ends the use of p and moves later entries down one place. With A, B, C owned
        // and B used up, the selection goes from 1 to 0 and shows A; if A at 0 runs out, it stays
        // at 0 and shows B.
        myProducts.erase(myProducts.begin() + selectedProductIndex);
        if (selectedProductIndex > 0) selectedProductIndex -= 1;
    }
    SaveProducts();
    CheckPurchasedProducts();
}

void StoreManager::NextProduct() {
    if (myProducts.empty()) return;
    selectedProductIndex += 1;
    // Wraps past the end: with three foods, 2 becomes 3 and then 0.
    if (selectedProductIndex >= int(myProducts.size()) || selectedProductIndex < 0) selectedProductIndex = 0;
    ShowSelected();
    plat::log_info(myProducts[size_t(selectedProductIndex)].name);
}

void StoreManager::PreviousProduct() {
    if (myProducts.empty()) return;
    selectedProductIndex -= 1;
    // Wraps before the start: with three foods, 0 becomes -1 and then 2.
    if (selectedProductIndex < 0 || selectedProductIndex >= int(myProducts.size()))
        selectedProductIndex = int(myProducts.size()) - 1;
    ShowSelected();
    plat::log_info(myProducts[size_t(selectedProductIndex)].name);
}

// The order decides the result for an object named twice: one in both lists ends up shown.
// CheckPurchasedProducts runs last so that storeText and myProductUI follow what is owned,
// whatever the lists did to them.
void StoreManager::StoreIsOpen() {
    for (auto& o : hideOnOpen) show(o, false);
    for (auto& o : hideOnClose) show(o, true);
    show(availableProductsUI, false);
    CheckPurchasedProducts();
}

// Reverses the two lists, then hides storeUI after them, so it ends hidden even if hideOnOpen
// names it. The coins prompt that a failed purchase may have opened is closed too.
void StoreManager::StoreIsClosed() {
    for (auto& o : hideOnClose) show(o, false);
    for (auto& o : hideOnOpen) show(o, true);
    show(storeUI, false);
    show(availableProductsUI, true);
    CloseRewardUI();
}

void StoreManager::CloseRewardUI() { show(getCoinsUI, false); }
