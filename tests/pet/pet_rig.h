// A small pet house for the tests: the camera and its room markers, the pet with its mouth and body
// centre, the fridge, the food store and the overlay widgets, on a canvas whose units are pixels
// (reference 1280x720 on the 1280x720 headless screen).
#pragma once

#include <string>

#include "engine_fixture.h"
#include "pet/CameraController.h"
#include "pet/GameManagerku.h"
#include "pet/PlayerManager.h"
#include "pet/ScreenPosition.h"
#include "pet/ShowerManager.h"
#include "pet/StoreManager.h"
#include "platform/ads/house_ads.h"
#include "platform/anim/animator.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/synth.h"
#include "platform/camera/camera.h"
#include "platform/ui/ui.h"

// Builds a wired scene of the pet's components in code and lets a test play it by finger. build()
// creates the objects, links the managers and the camera controller to each other, and runs a
// first frame; the pointers at the end of the class are null until then. pointer() feeds one input
// state and runs one frame, so a press, a slide and a release are separate calls. The pixel
// helpers read positions at the moment of the call, so a test asks again after the camera or the
// pet has moved.
class PetRig : public EngineTest {
protected:
    // Pixels of the overlay widgets.
    static constexpr plat::vec2 foodHome{200, 150};
    // With the default markers a press at (40, -40) from the food's home grabs it and one at (50,
    // 0) does not: each axis is judged on its own and the edge is outside.
    static constexpr float square = 50;  // buttonMaxRight's x − productMiddle's x
    static constexpr plat::vec2 soapHome{400, 100};
    static constexpr plat::vec2 waterHome{600, 100};

    struct Options {
        // A value at or left of foodHome.x leaves no spot from which the food can be grabbed.
        float maxRightX = foodHome.x + square;
        int maxRecordTime = 5;
    };

    // A separate overload instead of a default argument: Options' member initializers can be used
    // inside a function body, where the class is complete, but not in a default argument of the
    // enclosing class.
    void build() { build(Options{}); }
    void build(Options o) {
        using namespace plat;
        scene([&] {
            SceneObject* cam = main_camera_object("Camera");
            camera = cam->add_component<CameraController>();
            SceneObject* markers[4];
            const char* names[4] = {"OfficeCam", "KitchenCam", "ShowerCam", "BedroomCam"};
            for (int i = 0; i < 4; ++i) {
                markers[i] = engine().create_object(names[i]);
                // The rooms lie 20 units apart in x (0, 20, 40, 60), so a switch to the wrong room
                // shows up as a large position error.
                markers[i]->transform.local_position = {20.0f * i, 1, -3};
            }
            // Only the bedroom marker is turned. A room switch that copied the position and forgot
            // the rotation would pass in the other three rooms and fail here.
            markers[3]->transform.local_rotation = euler_degrees(0, 10, 0);
            // The camera starts on the office marker, in step with the room the PlayerManager
            // starts in.
            cam->transform.local_position = markers[0]->transform.local_position;

            SceneObject* house = engine().create_object("House");
            pm = house->add_component<PlayerManager>();
            voice = house->add_component<AudioSource>();
            voice->play_on_start = false;
            SceneObject* petObj = engine().create_object("Pet");
            petObj->transform.local_position = {0, 1, 0};
            anim = petObj->add_component<Animator>();
            SceneObject* mouth = engine().create_object("Mouth", petObj);
            // Half a unit towards the camera from the pet's centre. As a child of the pet it moves
            // along when the pet is carried to another room.
            mouth->transform.local_position = {0, 0.2f, -0.5f};
            SceneObject* body = engine().create_object("Body", petObj);

            SceneObject* fridge = engine().create_object("Fridge");
            fridge->transform.local_position = {20, 1, 1};  // its target lies 2 units from the kitchen marker
            rightDoor = engine().create_object("Right", fridge)->add_component<Animator>();
            leftDoor = engine().create_object("Left", fridge)->add_component<Animator>();
            camera->fridge = fridge;
            // Added to the fridge's position this gives the glide's target: (20, 1, 1) + (0, 0,
            // -2) = (20, 1, -1), against the kitchen marker at (20, 1, -3).
            camera->offset = {0, 0, -2};
            camera->kitchenCamera = markers[1];
            camera->playerManager = pm;

            SceneObject* canvas = make_canvas("Canvas", {1280, 720});
            // Makes a 40x40 widget at `at`, measured within its parent; without a parent it goes
            // on the canvas, where the numbers are screen pixels.
            auto widget = [&](const std::string& name, vec2 at, SceneObject* parent = nullptr) {
                SceneObject* w = engine().create_object(name, parent ? parent : canvas);
                add_rect(w, {0, 0}, at, {40, 40});
                return w;
            };
            gm = engine().create_object("Coins")->add_component<GameManagerku>();
            gm->startCoinsAmount = 100;
            store = engine().create_object("Store")->add_component<StoreManager>();
            store->gameManager = gm;
            // These three lists are read by the same index: product 0 is Apple, 10 coins,
            // "circle"; product 1 is Cake, 20 coins, "star". They must stay the same length.
            store->productsPrices = {10, 20};
            store->productsName = {"Apple", "Cake"};
            store->productsImage = {"circle", "star"};
            store->availableProductsUI = widget("Available", {0, 0});
            // Stretched over the canvas, so positions of children are measured in the full screen
            // and not in a 40-pixel box.
            store->availableProductsUI->get_component<RectWidget>()->stretch();
            store->myProductUI = widget("MyProduct", {0, 0}, store->availableProductsUI.get());
            // One widget with two users: the store draws the selected food on its Image, and the
            // PlayerManager drags the same object as floatingFoodImage. It sits directly on the
            // canvas, so switching availableProductsUI off leaves its own active state alone.
            SceneObject* food = widget("Food", foodHome, canvas);
            store->selectedProductImage = food->add_component<Image>();
            store->selectedProductText = widget("FoodName", {200, 100})->add_component<Text>();
            store->storeText = widget("Empty", {200, 100});
            store->storeUI = widget("StoreUI", {640, 360});
            store->storeUI->set_active(false);
            store->hideOnClose = {store->storeUI};
            // The starting state has to match the office, which shows neither the food display nor
            // the store.
            store->availableProductsUI->set_active(false);

            pm->myCamera = cam;
            pm->officeCamera = markers[0];
            pm->kitchenCamera = markers[1];
            pm->showerCamera = markers[2];
            pm->bedroomCamera = markers[3];
            pm->player = petObj;
            pm->playerMouth = mouth;
            pm->productMiddle = widget("ProductMiddle", foodHome);
            // The gap in x between this marker and productMiddle is the reach of the grab square:
            // 250 - 200 = 50 by default.
            pm->buttonMaxRight = widget("MaxRight", {o.maxRightX, foodHome.y});
            pm->floatingFoodImage = food;
            pm->fridgeRightDoorAnimator = rightDoor;
            pm->fridgeLeftDoorAnimator = leftDoor;
            pm->minigamekuButton = widget("MiniGame", {100, 600});
            pm->openFridgeButton = widget("OpenFridge", {1100, 600});
            // Shares its place with the open button, so at most one of the two should be active;
            // both start hidden because the office shows neither.
            pm->closeFridgeButton = widget("CloseFridge", {1100, 600});
            pm->openFridgeButton->set_active(false);
            pm->closeFridgeButton->set_active(false);
            pm->showerBottomUI = widget("ShowerUI", {0, 0});
            // Needed for soapHome and waterHome below to be true screen pixels, since the soap and
            // water widgets are children of this one.
            pm->showerBottomUI->get_component<RectWidget>()->stretch();
            pm->showerBottomUI->set_active(false);
            pm->myCameraController = camera;
            pm->storeManager = store;
            auto eat = engine().create_object("EatAudio")->add_component<AudioSource>();
            // Tests count the sounds by clip name, so none may play merely because the scene has
            // started.
            eat->play_on_start = false;
            eat->clip = synth::clip_by_name("eat");
            pm->eatingAudio = eat;
            auto sw = engine().create_object("SwitchAudio")->add_component<AudioSource>();
            sw->play_on_start = false;
            sw->clip = synth::clip_by_name("whoosh");
            pm->switchAudio = sw;
            pm->playerAnimator = anim;
            // Addresses of the fixture's own pointers, so the loop below both creates the dots and
            // stores them. The order follows names[], and only dot 0, the office, starts enabled.
            SceneObject** ind[4] = {&officeDot, &kitchenDot, &showerDot, &bedroomDot};
            for (int i = 0; i < 4; ++i) {
                *ind[i] = widget(std::string("Dot") + names[i], {500.0f + 40 * i, 680});
                (*ind[i])->add_component<Image>()->set_enabled(i == 0);
            }
            pm->officeButton = officeDot;
            pm->kitchenButton = kitchenDot;
            pm->showerButton = showerDot;
            pm->bedRommButtom = bedroomDot;
            pm->sleepBG = widget("SleepBG", {0, 0});
            pm->sleepBG2 = widget("SleepBG2", {0, 0});
            pm->sleepButton = widget("SleepButton", {640, 60});
            pm->sleepButton->set_active(false);
            pm->sleepButtonText = widget("Caption", {0, 0}, pm->sleepButton.get())->add_component<Text>();
            pm->sleepButtonText->text = "Sleep";
            pm->sleepProgressBar = widget("SleepBar", {640, 120})->add_component<Image>();
            pm->sleepProgressBar->set_fill_amount(0);
            // The bar's climb for each sixtieth of a second asleep: four sixtieths fill it from
            // empty.
            pm->fillAmount = 0.25f;
            pm->maxRecordTime = o.maxRecordTime;
            pm->recordText = widget("RecordText", {1200, 60})->add_component<Text>();
            pm->recordText->text = "Record";
            pm->recordIcon = widget("RecordIcon", {1200, 100})->add_component<Image>();
            pm->recordIcon->color = {0.2f, 0.6f, 1, 1};
            pm->playAgainButton = widget("PlayAgain", {1200, 160});

            shower = engine().create_object("Shower")->add_component<ShowerManager>();
            shower->playerManager = pm;
            // The two managers refer to each other, so this link can be made only once both exist.
            pm->showerManager = shower;
            shower->soapMiddle = widget("SoapMiddle", soapHome, pm->showerBottomUI.get());
            shower->waterMiddle = widget("WaterMiddle", waterHome, pm->showerBottomUI.get());
            // The floating images start exactly on their middle markers, as an image does that
            // nobody is dragging.
            shower->floatingSoapImage = widget("Soap", soapHome, pm->showerBottomUI.get());
            shower->floatingWaterImage = widget("Water", waterHome, pm->showerBottomUI.get());
            // The sprays hang under the water image and follow it when it is dragged.
            shower->ShowerkuParticles1 = widget("Spray1", {0, 0}, shower->floatingWaterImage.get());
            shower->ShowerkuParticles2 = widget("Spray2", {0, 0}, shower->floatingWaterImage.get());
            shower->ShowerkuParticles1->set_active(false);
            shower->ShowerkuParticles2->set_active(false);
            SceneObject* templates = engine().create_object("Templates", canvas);
            shower->foamPrefab = widget("Foam", {0, 0}, templates);
            shower->foamPrefab->add_component<Image>();
            // The template itself stays inactive so that it does not show as a piece of foam.
            shower->foamPrefab->set_active(false);
            shower->foamParent = widget("FoamParent", {0, 0});
            shower->bodyCenter = body;
            shower->bodyMinX = shower->bodyMinY = -100;
            shower->bodyMaxX = shower->bodyMaxY = 100;
            shower->min = 50;
            shower->fillAmount = 0.1f;
            auto water = engine().create_object("WaterAudio")->add_component<AudioSource>();
            water->play_on_start = false;
            water->loop = true;
            water->clip = synth::clip_by_name("water");
            shower->waterAudio = water;
            shower->showerProgressImage = widget("Progress", {640, 680}, pm->showerBottomUI.get())->add_component<Image>();
            shower->showerProgressImage->set_fill_amount(0);
        });
        // The scene must be fully wired before this frame, the first one the components run in.
        step();
    }

    // Drives the primary pointer for one frame.
    void pointer(plat::vec2 p, bool down, double dt = 1.0 / 64.0) {
        // Input is set before the frame so that this very frame sees it. The default 1/64 s is
        // exact in binary, so summing frame times adds no rounding error.
        eng.input().set_pointer(p, down);
        eng.frame(dt);
    }
    // Waits out an interstitial's countdown and taps its Close; the game runs again from the next frame.
    void close_card(plat::HouseAds& ads) {
        while (ads.close_countdown_left() > 0) pointer({-1, -1}, false);
        // The card must be up, since the button is looked up without a null check. A press and a
        // release make the tap, and the frame of the release is still the card's.
        plat::vec2 at = eng.find("AdCard/Close")->get_component<plat::RectWidget>()->screen_rect().center();
        pointer(at, true);
        pointer(at, false);
        ASSERT_FALSE(ads.card_showing());
    }
    plat::vec2 screen_of(const plat::SceneObject& world) const {
        // The conversion to vec2 drops the depth that comes with the projected point.
        return plat::vec2(pet::world_to_screen(world.position()));
    }
    plat::vec2 mouth() const { return screen_of(*pm->playerMouth); }
    plat::vec2 body() const { return screen_of(*shower->bodyCenter); }
    plat::vec2 food() const { return plat::vec2(pet::screen_position(*pm->floatingFoodImage)); }
    // The cast holds only while the fixture's engine plays through a RecordingAudio.
    plat::RecordingAudio& audio() { return static_cast<plat::RecordingAudio&>(eng.audio()); }
    void go_to(const std::string& room) {
        // Four switches go round the whole ring, so a misspelt room ends the loop back where it
        // began without an error. Each switch also plays the switch sound.
        for (int i = 0; i < 4 && pm->currentRoom != room; ++i) pm->SwitchRight();
    }

    // These do not own anything. A second build() assigns every one of them anew, so copies taken
    // from an earlier scene must not be used after it.
    PlayerManager* pm = nullptr;
    CameraController* camera = nullptr;
    StoreManager* store = nullptr;
    GameManagerku* gm = nullptr;
    ShowerManager* shower = nullptr;
    plat::AudioSource* voice = nullptr;
    plat::Animator* anim = nullptr;
    plat::Animator* rightDoor = nullptr;
    plat::Animator* leftDoor = nullptr;
    plat::SceneObject *officeDot = nullptr, *kitchenDot = nullptr, *showerDot = nullptr, *bedroomDot = nullptr;
};
