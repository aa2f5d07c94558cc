// What the pet house's builders hand on to each other: the hubs made first, the rooms' pieces the
// camera and the care read, and every control of the overlay the wiring at the end sets into the
// hubs. Each builder reads what the ones before it set.
#pragma once

#include "platform/object.h"

class CameraController;
class GameManagerku;
class MyAdsManager;
class PlayerManager;
class ScriptManagerku;
class ShowerManager;
class StoreManager;
class TreatGame;

namespace plat {
class Animator;
class AudioSource;
class Button;
class Image;
class Text;
}  // namespace plat

namespace scenes {

struct PetHouseContext {
    // ---- Hubs: the coins, the store and the ads are read by what follows
    GameManagerku* coins = nullptr;
    StoreManager* store = nullptr;
    MyAdsManager* ads = nullptr;
    ScriptManagerku* scripts = nullptr;
    PlayerManager* pm = nullptr;
    ShowerManager* shower = nullptr;

    // ---- Rooms: what the care moves or lights
    plat::SceneObject* fridge = nullptr;
    plat::Animator* leftDoorAnimator = nullptr;
    plat::Animator* rightDoorAnimator = nullptr;
    plat::SceneObject* lamp = nullptr;
    plat::SceneObject* window = nullptr;

    // ---- Cameras: a marker a room, and the one camera gliding between them
    plat::SceneObject* officeCam = nullptr;
    plat::SceneObject* kitchenCam = nullptr;
    plat::SceneObject* showerCam = nullptr;
    plat::SceneObject* bedroomCam = nullptr;
    plat::SceneObject* cameraObject = nullptr;
    CameraController* glide = nullptr;

    // ---- The pet
    plat::SceneObject* pet = nullptr;
    plat::Animator* petAnimator = nullptr;
    plat::SceneObject* mouth = nullptr;
    plat::SceneObject* bodyCenter = nullptr;

    // ---- Overlay: the canvas, the foam under every control
    plat::SceneObject* canvas = nullptr;
    plat::SceneObject* foam = nullptr;
    plat::SceneObject* foamBlob = nullptr;
    // Top bar
    plat::Text* coinsText = nullptr;
    plat::Button* freeCoins = nullptr;
    plat::Button* back = nullptr;
    plat::SceneObject* rooms = nullptr;
    plat::SceneObject* indicators[4] = {};
    // In every room
    plat::Button* left = nullptr;
    plat::Button* right = nullptr;
    plat::Button* record = nullptr;
    plat::Text* recordCaption = nullptr;
    plat::SceneObject* recordIcon = nullptr;
    plat::Button* playAgain = nullptr;
    // Office
    plat::Button* minigame = nullptr;
    TreatGame* treatGame = nullptr;
    // Kitchen
    plat::SceneObject* products = nullptr;
    plat::Image* kitchenBar = nullptr;
    plat::Text* storeText = nullptr;
    plat::SceneObject* selected = nullptr;
    plat::SceneObject* productMiddle = nullptr;
    plat::SceneObject* maxRight = nullptr;
    plat::SceneObject* food = nullptr;
    plat::Text* foodName = nullptr;
    plat::Button* openFridge = nullptr;
    // Shower
    plat::SceneObject* showerUI = nullptr;
    plat::Image* showerProgress = nullptr;
    plat::SceneObject* soapMiddle = nullptr;
    plat::SceneObject* waterMiddle = nullptr;
    plat::SceneObject* soap = nullptr;
    plat::SceneObject* water = nullptr;
    plat::SceneObject* sprays[2] = {};
    // Bedroom
    plat::Button* sleep = nullptr;
    plat::Image* sleepBar = nullptr;
    // The store behind the fridge, and the get-coins panel over it
    plat::SceneObject* storeUI = nullptr;
    plat::Button* closeFridge = nullptr;
    plat::Text* bought = nullptr;  // "+1 Apple"
    plat::SceneObject* getCoins = nullptr;

    // ---- Sounds
    plat::AudioSource* eating = nullptr;
    plat::AudioSource* switching = nullptr;
    plat::AudioSource* purchase = nullptr;
    plat::AudioSource* running = nullptr;
};

// ---- The builders, in the order they run
void build_pet_hubs(PetHouseContext& ctx);
void build_pet_rooms(PetHouseContext& ctx);
void build_pet_cameras(PetHouseContext& ctx);
void build_pet_character(PetHouseContext& ctx);
void build_pet_overlay(PetHouseContext& ctx);
void build_pet_top_bar(PetHouseContext& ctx);
void build_pet_room_controls(PetHouseContext& ctx);
void build_pet_kitchen_ui(PetHouseContext& ctx);
void build_pet_shower_ui(PetHouseContext& ctx);
void build_pet_bedroom_ui(PetHouseContext& ctx);
void build_pet_store_ui(PetHouseContext& ctx);
void build_pet_treat_game(PetHouseContext& ctx);
void build_pet_sounds(PetHouseContext& ctx);
void wire_pet_store_and_ads(PetHouseContext& ctx);
void wire_pet_manager(PetHouseContext& ctx);
void wire_pet_shower(PetHouseContext& ctx);
void build_pet_hints(PetHouseContext& ctx);
void build_pet_banner(PetHouseContext& ctx);

}  // namespace scenes
