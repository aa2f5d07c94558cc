// The pet's food store behind the fridge: sells food for coins, keeps the owned food with a
// quantity each (in order of first purchase), shows the selected food in the kitchen, consumes a
// unit per meal and fills the kitchen bar. The coins and the owned food (paid for, so never lost)
// outlive the scene in the progress store.
#pragma once

#include <string>
#include <vector>

#include "pet/GameManagerku.h"
#include "pet/Product.h"
#include "platform/audio/source.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

class StoreManager : public plat::Component {
public:
    // ---- Scene data
    plat::Ref<GameManagerku> gameManager;
    plat::Ref<plat::SceneObject> storeUI;  // hidden when the store closes
    std::vector<int> productsPrices;
    std::vector<std::string> productsName;
    std::vector<std::string> productsImage;
    plat::Ref<plat::AudioSource> purchaseAudio;
    float fillAmount = 0;  // the kitchen bar's climb per frame
    float fallPerSecond = 0;  // the kitchen bar's fall with game time: the pet gets hungry again
    plat::Ref<plat::Image> selectedProductImage;
    plat::Ref<plat::Text> selectedProductText;
    plat::Ref<plat::SceneObject> storeText;            // shown while no food is owned
    plat::Ref<plat::SceneObject> availableProductsUI;  // the kitchen's owned-food display
    plat::Ref<plat::SceneObject> myProductUI;          // the selected food, while any is owned
    plat::Ref<plat::SceneObject> getCoinsUI;
    std::vector<Product> myProducts;
    std::vector<plat::Ref<plat::SceneObject>> hideOnOpen;
    std::vector<plat::Ref<plat::SceneObject>> hideOnClose;
    plat::Ref<plat::Image> kitchenProgressBar;
    plat::Ref<plat::Text> purchaseText;  // "+1 Apple" for a moment after each purchase
    float purchaseTextSeconds = 1.5f;

    // The owned food in the progress store: the count of entries, then each entry's catalogue
    // index and quantity by its place in purchase order.
    static constexpr const char* foodCountKey = "PetFoodCount";
    static std::string FoodIndexKey(int place) { return "PetFoodIndex" + std::to_string(place); }
    static std::string FoodQuantityKey(int place) { return "PetFoodQuantity" + std::to_string(place); }
    // Set by the first meal ever: the feeding hint has done its work.
    static constexpr const char* fedKey = "PetFedOnce";

    void on_start() override;
    void on_frame() override;

    // ---- Button targets (and the rooms controller's calls)
    void Buy(int productIndex);
    void CheckPurchasedProducts();
    // One unit of the selected food; the selection steps back when its entry runs out.
    void Eat();
    void NextProduct();
    void PreviousProduct();
    void StoreIsOpen();
    void StoreIsClosed();
    void CloseRewardUI();

    int selected_product_index() const { return selectedProductIndex; }
    float fill_target() const { return fill; }

private:
    void ShowSelected();
    void LoadProducts();
    void SaveProducts() const;

    int selectedProductIndex = 0;
    float fill = 0;
    int currentIndex = 0;
    float purchaseTextLeft = 0;
};
