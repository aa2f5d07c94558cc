/*
 * Keeps the owned food as a list with one selected position in it. Buy adds to the list and Eat
 * takes from it, and both then call CheckPurchasedProducts, which brings the selection back into
 * range and switches between the empty notice and the food display. Eat only raises the target in
 * fill; on_frame moves the bar towards it step by step. Opening and closing the store swap two
 * groups of objects.
 */
#include "pet/StoreManager.h"

#include <string>

#include "platform/log.h"

using plat::Ref;
using plat::SceneObject;

namespace {
void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->set_active(on);
}
}  // namespace

void StoreManager::on_frame() {
    // A meal raises the target by 0.2, so with a step of 0.05 the bar climbs for about four
    // frames.
    if (kitchenProgressBar && fill > kitchenProgressBar->fill_amount())
        kitchenProgressBar->set_fill_amount(kitchenProgressBar->fill_amount() + fillAmount);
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
    // Without a game manager the coins count as zero, and the second test keeps a product priced
    // at zero from reaching AddCoins through an empty reference.
    if (coins < price || !gameManager) {
        show(getCoinsUI, true);
    } else {
        gameManager->AddCoins(-price);
        if (purchaseAudio) purchaseAudio->play();
        bool matched = false;
        currentIndex = 0;
        // An entry's index is its catalogue position, not its place in this list, so the list has
        // to be searched. Buying 4, then 1, then 4 again leaves two entries, the first with
        // quantity 2.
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
    }
    // Also reached when the coins fall short, where it just refreshes the display.
    CheckPurchasedProducts();
}

// Needs a non-empty list and a selection within it; the callers see to both, as nothing is checked
// here.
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
    // Raised only after the empty check, so a call with no food owned leaves the bar alone.
    fill += 0.2f;
    if (selectedProductIndex < 0 || size_t(selectedProductIndex) >= myProducts.size()) selectedProductIndex = 0;
    Product& p = myProducts[size_t(selectedProductIndex)];
    if (p.quantity >= 2) {
        p.quantity -= 1;
    } else {
        // The last unit takes its entry with it. With three entries and 2 selected, the selection
        // becomes 1; at 0 it stays, and now means the entry that followed. An emptied list is
        // handled by the call below.
        myProducts.erase(myProducts.begin() + selectedProductIndex);
        if (selectedProductIndex > 0) selectedProductIndex -= 1;
    }
    CheckPurchasedProducts();
}

void StoreManager::NextProduct() {
    if (myProducts.empty()) return;
    selectedProductIndex += 1;
    if (selectedProductIndex >= int(myProducts.size()) || selectedProductIndex < 0) selectedProductIndex = 0;
    ShowSelected();
    plat::log_info(myProducts[size_t(selectedProductIndex)].name);
}

void StoreManager::PreviousProduct() {
    if (myProducts.empty()) return;
    selectedProductIndex -= 1;
    // Wraps from the first entry to the last: with three entries, 0 becomes -1 and then 2.
    if (selectedProductIndex < 0 || selectedProductIndex >= int(myProducts.size()))
        selectedProductIndex = int(myProducts.size()) - 1;
    ShowSelected();
    plat::log_info(myProducts[size_t(selectedProductIndex)].name);
}

void StoreManager::StoreIsOpen() {
    // Hiding comes before showing, so an object in both lists ends up visible. The display is set
    // after the lists, so its own state wins over theirs.
    for (auto& o : hideOnOpen) show(o, false);
    for (auto& o : hideOnClose) show(o, true);
    show(availableProductsUI, false);
    CheckPurchasedProducts();
}

void StoreManager::StoreIsClosed() {
    // The same order as on opening: hide, show, then the single panels, which override the lists.
    for (auto& o : hideOnClose) show(o, false);
    for (auto& o : hideOnOpen) show(o, true);
    show(storeUI, false);
    show(availableProductsUI, true);
    CloseRewardUI();
}

void StoreManager::CloseRewardUI() { show(getCoinsUI, false); }
