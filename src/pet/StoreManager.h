// The pet's food store behind the fridge: sells food for coins, keeps the owned food with a
// quantity each (in order of first purchase), shows the selected food in the kitchen, consumes a
// unit per meal and fills the kitchen bar. Nothing but the coins outlives the scene.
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

    int selectedProductIndex = 0;
    float fill = 0;
    int currentIndex = 0;
};
