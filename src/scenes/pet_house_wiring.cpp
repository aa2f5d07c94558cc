// The pet house's sounds, the wiring that sets what the builders made into the hubs, and the hints
// that show the care without words.
#include "ads/Iklanku.h"
#include "pet/MyAdsManager.h"
#include "pet/CameraController.h"
#include "pet/FeedHint.h"
#include "pet/GameManagerku.h"
#include "pet/PlayerManager.h"
#include "pet/ShowerManager.h"
#include "pet/SleepDimmer.h"
#include "pet/StoreManager.h"
#include "pet/TreatGame.h"
#include "platform/anim/scene_lighting.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/pet_house_context.h"
#include "scenes/pet_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_kit.h"

using namespace plat;

namespace scenes {

// Each sound gets its own child object under Audio, and its pointer is kept in the context. The
// wiring functions below copy those pointers into the hubs, so this has to run before them, as it
// does in build_pet_house.
void build_pet_sounds(PetHouseContext& ctx) {
    SceneObject* audio = engine().create_object("Audio");
    ctx.eating = sound(audio, "Eat", "eat", 0.9f);
    ctx.switching = sound(audio, "Switch", "whoosh", 0.7f);
    ctx.purchase = sound(audio, "Buy", "buy", 0.9f);
    // The one looping sound of the four: water goes on until it is stopped, where the others use
    // the default of false and play through once. Looping does not start it, since sound() turns
    // play_on_start off.
    ctx.running = sound(audio, "Water", "water", 0.7f, true);
}

// Pointers are copied as they stand at the moment of the call, and several context entries are
// dereferenced on the way. The interface builders, the treat game and the sounds must therefore
// all have filled the context first.
void wire_pet_store_and_ads(PetHouseContext& ctx) {
    ctx.coins->currentCoinsText = ctx.coinsText;

    StoreManager* store = ctx.store;
    store->gameManager = ctx.coins;
    store->storeUI = ctx.storeUI;
    store->purchaseAudio = ctx.purchase;
    store->fillAmount = 0.01f;
    // The store gets the Image component while wire_pet_manager hands over the whole object, so
    // both hubs act on the same food widget.
    store->selectedProductImage = ctx.food->get_component<Image>();
    store->selectedProductText = ctx.foodName;
    store->storeText = &ctx.storeText->object();
    store->availableProductsUI = ctx.products;
    store->myProductUI = ctx.selected;
    store->getCoinsUI = ctx.getCoins;
    // The lists hold scene objects. The four buttons are turned into theirs here, while ctx.rooms
    // already is one.
    store->hideOnOpen = {&ctx.left->object(), &ctx.right->object(), &ctx.back->object(), &ctx.record->object(),
                         ctx.rooms};
    store->hideOnClose = {ctx.storeUI};
    store->kitchenProgressBar = ctx.kitchenBar;
    store->purchaseText = ctx.bought;
    store->fallPerSecond = 1.0f / 240;  // a full bar lasts four minutes

    MyAdsManager* ads = ctx.ads;
    ads->gameManager = ctx.coins;
    ads->activateInterstitial = true;
    ads->interstitialTime = 60;
    ads->reward = 50;
    ads->getCoinsUI = ctx.getCoins;
    ads->treatGame = ctx.treatGame;
}

// The manager has existed since build_pet_hubs, so that the cameras could point to it, but it gets
// its own references only here, once rooms, pet, interface and sounds are all built.
void wire_pet_manager(PetHouseContext& ctx) {
    PlayerManager* pm = ctx.pm;
    pm->myCamera = ctx.cameraObject;
    pm->officeCamera = ctx.officeCam;
    pm->kitchenCamera = ctx.kitchenCam;
    pm->showerCamera = ctx.showerCam;
    pm->bedroomCamera = ctx.bedroomCam;
    pm->player = ctx.pet;
    pm->playerMouth = ctx.mouth;
    pm->buttonMaxRight = ctx.maxRight;
    pm->fridgeRightDoorAnimator = ctx.rightDoorAnimator;
    pm->fridgeLeftDoorAnimator = ctx.leftDoorAnimator;
    pm->minigamekuButton = &ctx.minigame->object();
    pm->openFridgeButton = &ctx.openFridge->object();
    pm->closeFridgeButton = &ctx.closeFridge->object();
    pm->showerBottomUI = ctx.showerUI;
    // The other half of a two-way link: build_pet_cameras has already given the camera controller
    // its pointer to this manager.
    pm->myCameraController = ctx.glide;
    pm->storeManager = ctx.store;
    pm->showerManager = ctx.shower;
    pm->floatingFoodImage = ctx.food;
    pm->productMiddle = ctx.productMiddle;
    pm->eatingAudio = ctx.eating;
    pm->switchAudio = ctx.switching;
    pm->playerAnimator = ctx.petAnimator;
    // Indicators are matched by position alone: 0 office, 1 kitchen, 2 shower, 3 bedroom, the same
    // order as the rooms along x. Whoever fills the array must keep that order.
    pm->officeButton = ctx.indicators[0];
    pm->kitchenButton = ctx.indicators[1];
    pm->showerButton = ctx.indicators[2];
    pm->bedRommButtom = ctx.indicators[3];
    pm->sleepBG = ctx.lamp;
    pm->sleepBG2 = ctx.window;
    pm->sleepButton = &ctx.sleep->object();
    pm->sleepButtonText = label_of(ctx.sleep);
    pm->sleepProgressBar = ctx.sleepBar;
    pm->fillAmount = 0.004f;
    pm->maxRecordTime = 5;
    pm->recordText = ctx.recordCaption;
    pm->recordIcon = ctx.recordIcon->get_component<Image>();
    pm->playAgainButton = &ctx.playAgain->object();
}

// The shower and the player manager point to each other. This sets one direction and
// wire_pet_manager the other, so both calls are needed.
void wire_pet_shower(PetHouseContext& ctx) {
    ShowerManager* shower = ctx.shower;
    shower->playerManager = ctx.pm;
    shower->floatingSoapImage = ctx.soap;
    shower->floatingWaterImage = ctx.water;
    shower->ShowerkuParticles1 = ctx.sprays[0];
    shower->ShowerkuParticles2 = ctx.sprays[1];
    shower->foamPrefab = ctx.foamBlob;
    shower->foamParent = ctx.foam;
    shower->soapMiddle = ctx.soapMiddle;
    shower->waterMiddle = ctx.waterMiddle;
    shower->bodyCenter = ctx.bodyCenter;
    // The limits are symmetrical about zero, making a box 260 wide and 240 high. Changing one side
    // alone would move its middle.
    shower->bodyMinX = -130;
    shower->bodyMaxX = 130;
    shower->bodyMinY = -120;
    shower->bodyMaxY = 120;
    shower->waterAudio = ctx.running;
    shower->showerProgressImage = ctx.showerProgress;
    shower->maxSoap = 0;
    shower->maxWater = 0;
    shower->fillAmount = 0.05f;
    shower->min = 70;
    shower->fallPerSecond = 1.0f / 300;  // a clean pet stays so for five minutes
}

// What shows instead of being said: the hand over the first meal, the bedroom's dark while the pet
// sleeps.
void build_pet_hints(PetHouseContext& ctx) {
    SceneObject* hand = image(ctx.canvas, "FeedHint", kBottomLeft, {0, 0}, {110, 110}, {1, 1, 1, 1}, "hand");
    // The hand is drawn over other widgets, so it must let the pointer through to what lies
    // beneath it.
    hand->get_component<Image>()->raycast_target = false;
    // On the 110 by 110 picture this is a point 47.3 across and 106.7 up, so placing the hand
    // places its fingertip.
    hand->get_component<RectWidget>()->pivot = {0.43f, 0.97f};  // the fingertip
    SceneObject* house = &ctx.pm->object();
    auto* hint = house->add_component<FeedHint>();  // live while the hand is hidden
    hint->playerManager = ctx.pm;
    hint->storeManager = ctx.store;
    hint->hand = hand;

    // The lighting is added first because the dimmer is handed a pointer to it.
    auto* lighting = house->add_component<SceneLighting>();
    auto* dimmer = house->add_component<SleepDimmer>();
    dimmer->playerManager = ctx.pm;
    dimmer->lighting = lighting;
}

// The rooms' buttons fill the bottom edge: no banner here.
void build_pet_banner(PetHouseContext&) {
    auto* banner = engine().create_object("Iklanku")->add_component<Iklanku>();
    // Hiding waits for the scene's start instead of happening during the build. The lambda keeps a
    // plain pointer, so the Iklanku object has to live until then.
    engine().create_object("Banner")->add_component<OnStart>()->run = [banner] { banner->HideBanner(); };
}

}  // namespace scenes
