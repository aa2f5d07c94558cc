// The pet house's world: its hubs, the four rooms side by side along x, the camera markers with the
// one camera that glides between them, and the pet.
#include "pet/MyAdsManager.h"
#include "pet/CameraController.h"
#include "pet/FridgeDoor.h"
#include "pet/GameManagerku.h"
#include "pet/PlayerManager.h"
#include "pet/ShowerManager.h"
#include "pet/StoreManager.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/scene_lighting.h"
#include "platform/audio/source.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "scenes/pet_house_context.h"
#include "scenes/pet_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {
// With a spacing of 30 the rooms stand at x = 0, 30, 60 and 90. Each floor is 10 wide, which
// leaves about 20 empty between neighbours. Rooms and camera markers both take their x from these
// constants and so stay aligned.
constexpr float kOffice = 0, kKitchen = kRoomSpacing, kShower = 2 * kRoomSpacing, kBedroom = 3 * kRoomSpacing;
}  // namespace

// Hubs first: the coins, the store and the ads are read by what follows.
void build_pet_hubs(PetHouseContext& ctx) {
    SceneObject* hubs = engine().create_object("GameManager");
    ctx.coins = hubs->add_component<GameManagerku>();
    ctx.coins->startCoinsAmount = 100;
    ctx.store = engine().create_object("StoreManager")->add_component<StoreManager>();
    ctx.ads = engine().create_object("MyAdsManager")->add_component<MyAdsManager>();
    ctx.scripts = engine().create_object("ScriptManager")->add_component<ScriptManagerku>();
    // This object gathers more than the manager: build_pet_hints later adds the feeding hint, the
    // lighting and the sleep dimmer to it.
    SceneObject* house = engine().create_object("PlayerManager");
    ctx.pm = house->add_component<PlayerManager>();
    // No pointer to this source goes into the context, so it is reached through the object it
    // shares with the manager.
    auto* voice = house->add_component<AudioSource>();  // the recording plays here, a little higher
    voice->play_on_start = false;
    voice->pitch = 1.5f;
    ctx.shower = engine().create_object("ShowerManager")->add_component<ShowerManager>();
}

// Four rooms and their furniture.
void build_pet_rooms(PetHouseContext& ctx) {
    // Furniture positions are relative to the room object, so moving a room along x carries
    // everything in it.
    SceneObject* officeRoom = room("Office", kOffice, {0.55f, 0.68f, 0.82f, 1}, {0.55f, 0.42f, 0.3f, 1});
    // Positions are centres, so a piece stands on the floor when its y is half its height: the
    // desk at 0.4 is 0.8 high. The screen at 1.1 is 0.6 high, so its lower edge is at 0.8, right
    // on the desk top.
    mesh(officeRoom, "Desk", MeshKind::cube, {2.5f, 0.4f, 2.5f}, {2.4f, 0.8f, 1.2f}, {0.45f, 0.3f, 0.2f, 1});
    mesh(officeRoom, "Screen", MeshKind::cube, {2.5f, 1.1f, 2.8f}, {1, 0.6f, 0.08f}, {0.1f, 0.12f, 0.2f, 1}, 0.4f);
    mesh(officeRoom, "Shelf", MeshKind::cube, {-3, 1.2f, 4}, {2, 2.4f, 0.6f}, {0.5f, 0.36f, 0.25f, 1});

    SceneObject* kitchenRoom = room("Kitchen", kKitchen, {0.95f, 0.9f, 0.7f, 1}, {0.85f, 0.85f, 0.85f, 1});
    mesh(kitchenRoom, "Counter", MeshKind::cube, {-2.5f, 0.5f, 3.5f}, {4, 1, 1.2f}, {0.8f, 0.75f, 0.7f, 1});
    // Kept in the context because the camera controller needs it, which is why the rooms are built
    // before the cameras.
    ctx.fridge = mesh(kitchenRoom, "Fridge", MeshKind::cube, {3, 1.1f, 3.4f}, {1.4f, 2.2f, 1.2f},
                      {0.92f, 0.95f, 0.98f, 1});
    SceneObject* doors = engine().create_object("Doors", kitchenRoom);
    // The fridge's front face is at z = 3.4 - 0.6 = 2.8. Doors 0.08 thick centred on 2.75 reach
    // back to 2.79, just clear of it, so the surfaces do not flicker through each other.
    doors->transform.local_position = {3, 1.1f, 2.75f};
    // Each door is 0.68 wide and centred 0.35 from the middle, so it runs from 0.01 to 0.69. That
    // leaves a slit of 0.02 between the two and stays inside the fridge's half width of 0.7.
    SceneObject* leftDoor = mesh(doors, "LeftDoor", MeshKind::cube, {-0.35f, 0, 0}, {0.68f, 2.1f, 0.08f},
                                 {0.85f, 0.9f, 0.95f, 1});
    SceneObject* rightDoor = mesh(doors, "RightDoor", MeshKind::cube, {0.35f, 0, 0}, {0.68f, 2.1f, 0.08f},
                                  {0.85f, 0.9f, 0.95f, 1});
    ctx.leftDoorAnimator = leftDoor->add_component<Animator>();
    ctx.rightDoorAnimator = rightDoor->add_component<Animator>();
    // Hinged at their outer edges, they swing out towards the room.
    auto* leftSwing = leftDoor->add_component<FridgeDoor>();
    // Half the door's width of 0.68, measured from its own centre. If the width changes, both
    // hinges must change with it.
    leftSwing->hingeX = -0.34f;
    leftSwing->openDegrees = 110;
    auto* rightSwing = rightDoor->add_component<FridgeDoor>();
    rightSwing->hingeX = 0.34f;
    // The opposite sign of the left door's angle, so the two open as mirror images.
    rightSwing->openDegrees = -110;

    SceneObject* showerRoom = room("Shower", kShower, {0.7f, 0.9f, 0.95f, 1}, {0.6f, 0.75f, 0.85f, 1});
    mesh(showerRoom, "Tub", MeshKind::cube, {0, 0.25f, 0.3f}, {2.6f, 0.5f, 1.6f}, {0.95f, 0.97f, 1, 1});
    mesh(showerRoom, "Head", MeshKind::cone, {0, 2.6f, 0.4f}, {0.5f, 0.3f, 0.5f}, {0.7f, 0.72f, 0.75f, 1});

    SceneObject* bedroomRoom = room("Bedroom", kBedroom, {0.55f, 0.45f, 0.7f, 1}, {0.45f, 0.32f, 0.25f, 1});
    mesh(bedroomRoom, "Bed", MeshKind::cube, {-2.2f, 0.35f, 2.5f}, {2.2f, 0.7f, 3}, {0.9f, 0.5f, 0.55f, 1});
    ctx.lamp = mesh(bedroomRoom, "Lamp", MeshKind::sphere, {2.8f, 2.2f, 3.6f}, {0.5f, 0.5f, 0.5f},
                    {1, 0.92f, 0.6f, 1}, 1.0f);
    // The lamp lights the room while it is on; it goes out with the lamp.
    auto* glow = engine().create_object("Light", ctx.lamp)->add_component<PointLight>();
    glow->range = 6;
    glow->intensity = 0.8f;
    // The back wall's front face is at z = 4.4 and the window's back at 4.375, so the pane stays
    // in front of the wall instead of being buried in it.
    ctx.window = mesh(bedroomRoom, "Window", MeshKind::cube, {0.5f, 2.2f, 4.35f}, {2, 1.3f, 0.05f},
                      {0.75f, 0.88f, 1, 1}, 0.8f);
}

// Needs the hubs and the rooms first, for ctx.pm and ctx.fridge. The four markers are bare
// transforms without a Camera; only the object made after them renders.
void build_pet_cameras(PetHouseContext& ctx) {
    ctx.officeCam = marker("OfficeCamera", kOffice);
    ctx.kitchenCam = marker("KitchenCamera", kKitchen);
    ctx.showerCam = marker("ShowerCamera", kShower);
    ctx.bedroomCam = marker("BedroomCamera", kBedroom);

    ctx.cameraObject = engine().create_object("Main Camera");
    ctx.cameraObject->tag = "MainCamera";
    // Takes over the office marker's position and tilt together, so the first view is the office,
    // where the pet also starts.
    ctx.cameraObject->transform = ctx.officeCam->transform;
    auto* cam = ctx.cameraObject->add_component<Camera>();
    cam->is_main = true;
    ctx.glide = ctx.cameraObject->add_component<CameraController>();
    ctx.glide->fridge = ctx.fridge;
    ctx.glide->offset = {0, 0.2f, -2.4f};
    ctx.glide->kitchenCamera = ctx.kitchenCam;
    ctx.glide->playerManager = ctx.pm;
}

// The pet faces the camera (its mesh faces +z).
void build_pet_character(PetHouseContext& ctx) {
    ctx.pet = engine().create_object("Pet");
    ctx.pet->transform.local_position = {kOffice, 0.55f, 0};
    ctx.pet->transform.local_rotation = euler_degrees(0, 180, 0);
    auto* petMesh = ctx.pet->add_component<MeshRenderer>();
    petMesh->kind = MeshKind::pet;
    petMesh->material.color = {0.98f, 0.7f, 0.35f, 1};
    petMesh->blob_shadow = true;
    ctx.petAnimator = ctx.pet->add_component<Animator>();
    ctx.mouth = engine().create_object("Mouth", ctx.pet);
    // The pet is turned by 180 degrees, so local +z points to the camera: this 0.45 ends up at
    // world z = -0.45, at a height of 0.55 + 0.05 = 0.6. As a child, the mouth follows the pet
    // from room to room.
    ctx.mouth->transform.local_position = {0, 0.05f, 0.45f};
    // Left without an offset, so it coincides with the pet's own origin.
    ctx.bodyCenter = engine().create_object("BodyCenter", ctx.pet);
}

}  // namespace scenes
