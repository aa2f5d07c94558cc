// The pet game: its title screen and the house of four rooms (office, kitchen, shower, bedroom)
// side by side in the world, one camera moving between them, and the overlay that drives the care.
#include <cmath>
#include <string>

#include "ads/Iklanku.h"
#include "ads/MyAdsManager.h"
#include "pet/CameraController.h"
#include "pet/FeedHint.h"
#include "pet/FridgeDoor.h"
#include "pet/SleepDimmer.h"
#include "pet/GameManagerku.h"
#include "pet/PlayerManager.h"
#include "pet/ShowerManager.h"
#include "pet/StoreManager.h"
#include "pet/TreatGame.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/scene_lighting.h"
#include "platform/audio/source.h"
#include "platform/audio/synth.h"
#include "platform/camera/camera.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "run/CameraEffect.h"
#include "scenes/builders.h"
#include "scenes/scene_kit.h"
#include "scenes/sound_cues.h"
#include "scenes/ui_kit.h"
#include "shell/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {
// The rooms lie along x, one camera marker each; the pet stands at the office's origin.
constexpr float kRoomSpacing = 30.0f;
constexpr vec3 kCameraFromRoom{0, 1.3f, -2.6f};
constexpr float kCameraPitch = 12.0f;

// Floor, back wall and side walls of one room, centred on x.
SceneObject* room(const std::string& name, float x, vec4 wall, vec4 floor) {
    SceneObject* r = engine().create_object(name);
    r->transform.local_position = {x, 0, 0};
    mesh(r, "Floor", MeshKind::cube, {0, -0.05f, 1}, {10, 0.1f, 9}, floor);
    mesh(r, "BackWall", MeshKind::cube, {0, 2, 4.5f}, {10, 4, 0.2f}, wall);
    mesh(r, "LeftWall", MeshKind::cube, {-5, 2, 1}, {0.2f, 4, 9}, wall * vec4(0.9f, 0.9f, 0.9f, 1));
    mesh(r, "RightWall", MeshKind::cube, {5, 2, 1}, {0.2f, 4, 9}, wall * vec4(0.9f, 0.9f, 0.9f, 1));
    return r;
}

SceneObject* marker(const std::string& name, float roomX) {
    SceneObject* m = engine().create_object(name);
    m->transform.local_position = vec3(roomX, 0, 0) + kCameraFromRoom;
    m->transform.local_rotation = euler_degrees(kCameraPitch, 0, 0);
    return m;
}

AudioSource* sound(SceneObject* parent, const std::string& name, const char* clip, float volume, bool loop = false) {
    auto* s = engine().create_object(name, parent)->add_component<AudioSource>();
    s->clip = synth::clip_by_name(clip);
    s->volume = volume;
    s->loop = loop;
    s->play_on_start = false;
    return s;
}

// A need's bar: a dark track with a fill image, the need's picture and name to its left; none of
// them takes the pointer.
Image* bar(SceneObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, vec4 color,
           const char* label, const char* picture) {
    constexpr float kLabelW = 130, kIcon = 60, kGap = 14;
    const float left = pos.x - size.x / 2;
    text(parent, name + "Label", label, anchor, {left - kGap - kLabelW / 2, pos.y}, {kLabelW, 64}, 38)->align = 2;
    image(parent, name + "Icon", anchor, {left - 2 * kGap - kLabelW - kIcon / 2, pos.y}, {kIcon, kIcon}, {1, 1, 1, 1},
          picture)
        ->get_component<Image>()->raycast_target = false;
    SceneObject* track = image(parent, name, anchor, pos, size, {0.05f, 0.05f, 0.08f, 0.8f});
    track->get_component<Image>()->raycast_target = false;
    track->get_component<Image>()->corner_px = size.y * 0.5f;
    SceneObject* fill = engine().create_object("Fill", track);
    fill->add_component<RectWidget>()->stretch();
    auto* img = fill->add_component<Image>();
    img->color = color;
    img->filled = true;
    img->raycast_target = false;
    img->corner_px = size.y * 0.5f;
    img->set_fill_amount(0);
    return img;
}

// A widget with no picture: a point whose screen position the pet code reads.
SceneObject* point(SceneObject* parent, const std::string& name, vec2 anchor, vec2 pos) {
    SceneObject* o = engine().create_object(name, parent);
    add_rect(o, anchor, pos, {10, 10});
    return o;
}

// A stream of drops under a shower head: each runs one step further along `step` and shrinks,
// the last gives way to a new one at `from`, so the water keeps falling while it is shown.
struct Stream : Component {
    static constexpr int kDrops = 3;
    vec2 from{0, 0}, step{0, -40};
    float speed = 3;  // steps per second of game time
    float run = 0;    // 0..1 of the way to the next step
    void on_frame() override {
        run = std::fmod(run + time().delta * speed, 1.0f);
        int k = 0;
        for (SceneObject* drop : object().children()) {
            const float along = float(k++) + run;
            auto* r = drop->get_component<RectWidget>();
            r->anchored_position = from + along * step;
            r->size_delta = vec2(32 - 5 * along);
        }
    }
};

Text* label_of(Button* b) { return b->object().find("Label")->get_component<Text>(); }

// Text colours with at least 4.5:1 against what they sit on: plum on the pet menu's heart, white on
// the lit room tab.
constexpr vec4 kPlum{0.25f, 0.1f, 0.2f, 1};
constexpr vec4 kLitTab{0.62f, 0.3f, 0.04f, 1};

// A room tab: the shorter way round the ring, one SwitchRight or SwitchLeft at a time. A room that
// is none of the four (a fault of the scene) is left alone.
void go_to_room(PlayerManager& pm, int target) {
    const std::string ring[4] = {"office", "kitchen", "shower", "bedroom"};
    int here = -1;
    for (int i = 0; i < 4; ++i)
        if (pm.currentRoom == ring[i]) here = i;
    if (here < 0) return;
    int right = (target - here + 4) % 4;
    if (right == 3) pm.SwitchLeft();
    else
        for (int i = 0; i < right; ++i) pm.SwitchRight();
}

// The office's mini-game over the room: a veil that takes the finger (the room's buttons wait
// under it), the score and the clock, the treats, and the result with its coins.
TreatGame* build_treat_game(SceneObject* canvas, SceneObject* pet, SceneObject* mouth, Animator* petAnimator,
                            GameManagerku* coins) {
    SceneObject* root = engine().create_object("TreatGame", canvas);
    root->add_component<RectWidget>()->stretch();
    auto* game = root->add_component<TreatGame>();
    SceneObject* veil = image(root, "Field", kCenter, {0, 0}, {0, 0}, {0.1f, 0.05f, 0.15f, 0.35f});
    veil->get_component<RectWidget>()->stretch();
    auto* area = veil->add_component<PointerArea>();
    area->down.push_back([game](const PointerEvent& e) { game->FollowFinger(e.position); });
    area->drag.push_back([game](const PointerEvent& e) { game->FollowFinger(e.position); });
    for (int i = 0; i < 8; ++i) {
        SceneObject* t = image(veil, "Treat" + std::to_string(i), kBottomLeft, {0, 0}, {120, 120},
                               {1.0f, 0.55f, 0.75f, 1}, "heart");
        t->get_component<Image>()->raycast_target = false;
        t->set_active(false);
        game->treats.push_back(t->get_component<RectWidget>());
    }
    SceneObject* top = image(root, "Top", kTop, {0, -75}, {760, 110}, Style::panel);
    top->get_component<Image>()->corner_px = 40;
    top->get_component<Image>()->raycast_target = false;
    text(top, "ScoreLabel", "Treats", kLeft, {110, 0}, {200, 80}, 44);
    game->scoreText = text(top, "Score", "0", kLeft, {270, 0}, {120, 90}, 64);
    text(top, "TimeLabel", "Time", kRight, {-250, 0}, {160, 80}, 44);
    game->timeText = text(top, "Time", "30", kRight, {-100, 0}, {120, 90}, 64);
    text(root, "Hint", "Drag the pet under the treats", kBottom, {0, 70}, {1200, 70}, 44)->raycast_target = false;

    SceneObject* result = image(root, "Result", kCenter, {0, 0}, {860, 700}, {0.2f, 0.12f, 0.3f, 0.97f});
    result->get_component<Image>()->corner_px = 30;
    text(result, "Title", "Time's up!", kTop, {0, -80}, {800, 100}, 72);
    game->resultText = text(result, "Caught", "", kTop, {0, -185}, {800, 80}, 52);
    game->coinsText = text(result, "Coins", "", kTop, {0, -265}, {800, 80}, 52);
    game->bestText = text(result, "Best", "", kTop, {0, -340}, {800, 70}, 44);
    Button* twice = button(result, "Double", "Double with a video", kBottom, {0, 275}, {620, Style::touch},
                           [game] { game->DoubleWithVideo(); }, 40);
    button(result, "Collect", "Collect", kBottom, {0, 95}, {360, Style::touch}, [game] { game->Collect(); });
    result->set_active(false);
    root->set_active(false);

    game->player = pet;
    game->playerMouth = mouth;
    game->playerAnimator = petAnimator;
    game->gameManager = coins;
    game->panel = root;
    game->field = veil->get_component<RectWidget>();
    game->resultPanel = result;
    game->doubleButton = &twice->object();
    return game;
}
}  // namespace

void build_pet_menu() {
    // ---- The pet at home: a living room, the pet idle on its rug to the left, the menu to the right.
    SceneObject* lounge = room("Lounge", 0, {0.96f, 0.68f, 0.76f, 1}, {0.62f, 0.44f, 0.3f, 1});
    Material& boards = lounge->find("Floor")->get_component<MeshRenderer>()->material;
    boards.pattern = Pattern::planks;
    boards.accent = {0.5f, 0.34f, 0.22f};
    boards.pattern_size = 0.6f;
    Material& paper = lounge->find("BackWall")->get_component<MeshRenderer>()->material;
    paper.pattern = Pattern::panels;
    paper.accent = {0.98f, 0.9f, 0.92f};
    mesh(lounge, "Rug", MeshKind::cylinder, {-0.95f, 0.01f, 0.4f}, {1.7f, 0.02f, 1.3f}, {0.96f, 0.82f, 0.6f, 1});
    mesh(lounge, "Window", MeshKind::cube, {-1.2f, 2.2f, 4.35f}, {1.8f, 1.3f, 0.05f}, {0.75f, 0.88f, 1, 1}, 0.8f);
    mesh(lounge, "Sill", MeshKind::cube, {-1.2f, 1.5f, 4.3f}, {2.0f, 0.1f, 0.2f}, {1, 0.97f, 0.94f, 1});
    mesh(lounge, "Pot", MeshKind::cylinder, {-3.0f, 0.3f, 3.2f}, {0.6f, 0.6f, 0.6f}, {0.8f, 0.45f, 0.3f, 1});
    mesh(lounge, "Plant", MeshKind::sphere, {-3.0f, 1.0f, 3.2f}, {1.0f, 1.1f, 1.0f}, {0.35f, 0.65f, 0.35f, 1});
    mesh(lounge, "Ball", MeshKind::sphere, {-0.15f, 0.14f, -0.1f}, {0.28f, 0.28f, 0.28f}, {0.3f, 0.6f, 1, 1});

    SceneObject* cameraObject = marker("Main Camera", 0);
    cameraObject->tag = "MainCamera";
    cameraObject->add_component<Camera>()->is_main = true;

    SceneObject* petObject = engine().create_object("Pet");
    petObject->transform.local_position = {-0.95f, 0.55f, 0.4f};
    petObject->transform.local_rotation = euler_degrees(0, 160, 0);
    auto* petMesh = petObject->add_component<MeshRenderer>();
    petMesh->kind = MeshKind::pet;
    petMesh->material.color = {0.98f, 0.7f, 0.35f, 1};
    petMesh->blob_shadow = true;
    petObject->add_component<Animator>();  // breathes and blinks on its own clock

    // ---- The menu
    SceneObject* canvas = make_canvas("Canvas");
    auto* scripts = engine().create_object("ScriptManager")->add_component<ScriptManagerku>();
    auto* ads = engine().create_object("Iklanku")->add_component<Iklanku>();
    engine().create_object("Banner")->add_component<OnStart>()->run = [ads] { ads->ShawBanner(); };
    constexpr float kColumn = 330;  // the menu's middle, right of the pet
    // The heart comes up behind the title as the menu opens.
    SceneObject* heart = image(canvas, "Heart", kTop, {kColumn, -250}, {300, 300}, {1, 0.35f, 0.5f, 1}, "heart");
    heart->get_component<Image>()->raycast_target = false;
    auto* fade_in = heart->add_component<CameraEffect>();
    fade_in->isIntro = true;
    fade_in->effectLife = 1.2f;
    // A deep plum on the heart: white there reads at 3:1.
    text(canvas, "Title", "Pet", kTop, {kColumn, -250}, {1000, 160}, 120)->color = kPlum;
    const float h = Style::touch;
    button(canvas, "Play", "Play", kCenter, {kColumn, -50}, {480, h}, [scripts] { scripts->pindah("019_Pet_House"); });
    // A page cannot end itself: there Privacy stands alone.
    const bool canQuit = engine().device().can_quit();
    button(canvas, "Privacy", "Privacy", kCenter, {canQuit ? kColumn - 190 : kColumn, -230}, {340, h},
           [scripts] { scripts->Privacyku(); });
    back_on_b(button(canvas, "Back", "Back", kTopLeft, {160, -95}, {240, h}, [scripts] { scripts->pindah("01_Start_Menu"); }));
    notice(canvas, kCenter, {kColumn, -400}, 1100);
    if (canQuit) {
        // Quit asks first: it stands beside Privacy, and ends the whole game.
        Button* quit = button(canvas, "Quit", "Quit", kCenter, {kColumn + 190, -230}, {340, h});
        SceneObject* ask = panel(canvas, "QuitConfirm", {0.05f, 0.06f, 0.1f, 0.92f});
        text(ask, "Question", "Quit the game?", kCenter, {0, 120}, {1400, 140}, 84);
        button(ask, "Yes", "Quit", kCenter, {-220, -100}, {360, h}, [scripts] { scripts->keluar(); });
        back_on_b(button(ask, "No", "Keep playing", kCenter, {220, -100}, {420, h}, [ask] { ask->set_active(false); }));
        ask->set_active(false);
        quit->on_click.add_scene_listener([ask] { ask->set_active(true); });
    }
    click_buttons();
}

void build_pet_house() {
    const float office = 0, kitchen = kRoomSpacing, shower = 2 * kRoomSpacing, bedroom = 3 * kRoomSpacing;

    // ---- Hubs first: the coins, the store and the ads are read by what follows.
    SceneObject* hubs = engine().create_object("GameManager");
    auto* coins = hubs->add_component<GameManagerku>();
    coins->startCoinsAmount = 100;
    auto* store = engine().create_object("StoreManager")->add_component<StoreManager>();
    auto* ads = engine().create_object("MyAdsManager")->add_component<MyAdsManager>();
    auto* scripts = engine().create_object("ScriptManager")->add_component<ScriptManagerku>();
    SceneObject* house = engine().create_object("PlayerManager");
    auto* pm = house->add_component<PlayerManager>();
    auto* voice = house->add_component<AudioSource>();  // the recording plays here, a little higher
    voice->play_on_start = false;
    voice->pitch = 1.5f;
    auto* shower_manager = engine().create_object("ShowerManager")->add_component<ShowerManager>();

    // ---- The world: four rooms and their furniture
    SceneObject* officeRoom = room("Office", office, {0.55f, 0.68f, 0.82f, 1}, {0.55f, 0.42f, 0.3f, 1});
    mesh(officeRoom, "Desk", MeshKind::cube, {2.5f, 0.4f, 2.5f}, {2.4f, 0.8f, 1.2f}, {0.45f, 0.3f, 0.2f, 1});
    mesh(officeRoom, "Screen", MeshKind::cube, {2.5f, 1.1f, 2.8f}, {1, 0.6f, 0.08f}, {0.1f, 0.12f, 0.2f, 1}, 0.4f);
    mesh(officeRoom, "Shelf", MeshKind::cube, {-3, 1.2f, 4}, {2, 2.4f, 0.6f}, {0.5f, 0.36f, 0.25f, 1});

    SceneObject* kitchenRoom = room("Kitchen", kitchen, {0.95f, 0.9f, 0.7f, 1}, {0.85f, 0.85f, 0.85f, 1});
    mesh(kitchenRoom, "Counter", MeshKind::cube, {-2.5f, 0.5f, 3.5f}, {4, 1, 1.2f}, {0.8f, 0.75f, 0.7f, 1});
    SceneObject* fridge = mesh(kitchenRoom, "Fridge", MeshKind::cube, {3, 1.1f, 3.4f}, {1.4f, 2.2f, 1.2f},
                               {0.92f, 0.95f, 0.98f, 1});
    SceneObject* doors = engine().create_object("Doors", kitchenRoom);
    doors->transform.local_position = {3, 1.1f, 2.75f};
    SceneObject* leftDoor = mesh(doors, "LeftDoor", MeshKind::cube, {-0.35f, 0, 0}, {0.68f, 2.1f, 0.08f},
                                 {0.85f, 0.9f, 0.95f, 1});
    SceneObject* rightDoor = mesh(doors, "RightDoor", MeshKind::cube, {0.35f, 0, 0}, {0.68f, 2.1f, 0.08f},
                                  {0.85f, 0.9f, 0.95f, 1});
    auto* leftDoorAnimator = leftDoor->add_component<Animator>();
    auto* rightDoorAnimator = rightDoor->add_component<Animator>();
    // Hinged at their outer edges, they swing out towards the room.
    auto* leftSwing = leftDoor->add_component<FridgeDoor>();
    leftSwing->hingeX = -0.34f;
    leftSwing->openDegrees = 110;
    auto* rightSwing = rightDoor->add_component<FridgeDoor>();
    rightSwing->hingeX = 0.34f;
    rightSwing->openDegrees = -110;

    SceneObject* showerRoom = room("Shower", shower, {0.7f, 0.9f, 0.95f, 1}, {0.6f, 0.75f, 0.85f, 1});
    mesh(showerRoom, "Tub", MeshKind::cube, {0, 0.25f, 0.3f}, {2.6f, 0.5f, 1.6f}, {0.95f, 0.97f, 1, 1});
    mesh(showerRoom, "Head", MeshKind::cone, {0, 2.6f, 0.4f}, {0.5f, 0.3f, 0.5f}, {0.7f, 0.72f, 0.75f, 1});

    SceneObject* bedroomRoom = room("Bedroom", bedroom, {0.55f, 0.45f, 0.7f, 1}, {0.45f, 0.32f, 0.25f, 1});
    mesh(bedroomRoom, "Bed", MeshKind::cube, {-2.2f, 0.35f, 2.5f}, {2.2f, 0.7f, 3}, {0.9f, 0.5f, 0.55f, 1});
    SceneObject* lamp = mesh(bedroomRoom, "Lamp", MeshKind::sphere, {2.8f, 2.2f, 3.6f}, {0.5f, 0.5f, 0.5f},
                             {1, 0.92f, 0.6f, 1}, 1.0f);
    // The lamp lights the room while it is on; it goes out with the lamp.
    auto* glow = engine().create_object("Light", lamp)->add_component<PointLight>();
    glow->range = 6;
    glow->intensity = 0.8f;
    SceneObject* window = mesh(bedroomRoom, "Window", MeshKind::cube, {0.5f, 2.2f, 4.35f}, {2, 1.3f, 0.05f},
                               {0.75f, 0.88f, 1, 1}, 0.8f);

    SceneObject* officeCam = marker("OfficeCamera", office);
    SceneObject* kitchenCam = marker("KitchenCamera", kitchen);
    SceneObject* showerCam = marker("ShowerCamera", shower);
    SceneObject* bedroomCam = marker("BedroomCamera", bedroom);

    SceneObject* cameraObject = engine().create_object("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform = officeCam->transform;
    auto* cam = cameraObject->add_component<Camera>();
    cam->is_main = true;
    auto* glide = cameraObject->add_component<CameraController>();
    glide->fridge = fridge;
    glide->offset = {0, 0.2f, -2.4f};
    glide->kitchenCamera = kitchenCam;
    glide->playerManager = pm;

    // The pet faces the camera (its mesh faces +z).
    SceneObject* petObject = engine().create_object("Pet");
    petObject->transform.local_position = {office, 0.55f, 0};
    petObject->transform.local_rotation = euler_degrees(0, 180, 0);
    auto* petMesh = petObject->add_component<MeshRenderer>();
    petMesh->kind = MeshKind::pet;
    petMesh->material.color = {0.98f, 0.7f, 0.35f, 1};
    petMesh->blob_shadow = true;
    auto* petAnimator = petObject->add_component<Animator>();
    SceneObject* mouth = engine().create_object("Mouth", petObject);
    mouth->transform.local_position = {0, 0.05f, 0.45f};
    SceneObject* bodyCenter = engine().create_object("BodyCenter", petObject);

    // ---- The overlay
    SceneObject* canvas = make_canvas("Canvas");

    // Foam sits over the pet and under every control.
    SceneObject* foam = group(canvas, "Foam");
    SceneObject* templates = group(canvas, "Templates");
    templates->set_active(false);
    SceneObject* foamBlob = image(templates, "FoamBlob", kBottomLeft, {0, 0}, {110, 110}, {1, 1, 1, 0.92f}, "circle");
    foamBlob->get_component<Image>()->raycast_target = false;

    // Top bar, one row of thumb-sized controls: coins, the rewarded video, the room tabs, the way back.
    const float barY = -95, h = Style::touch;
    SceneObject* coinsPanel = image(canvas, "CoinsPanel", kTopLeft, {190, barY}, {300, h}, Style::panel);
    coinsPanel->get_component<Image>()->corner_px = 50;
    image(coinsPanel, "Icon", kLeft, {55, 0}, {70, 70}, {1, 0.8f, 0.2f, 1}, "coin");
    // Named: the pet's coins are not the stealth game's cash.
    auto* coinsText = text(coinsPanel, "Coins", "0", kCenter, {35, 14}, {200, 80}, 56);
    text(coinsPanel, "Name", "coins", kCenter, {35, -42}, {200, 44}, 30);
    auto* freeCoins = button(canvas, "FreeCoins", "+50 coins", kTopLeft, {485, barY}, {230, h},
                             [ads] { ads->ShowRewardedVideo(); }, 36);
    auto* back = back_on_b(button(canvas, "Back", "Back", kTopRight, {-160, barY}, {240, h},
                                  [scripts] { scripts->pindah("018_Pet_Menu"); }));

    // The room tabs: a tap walks the ring through the same switches as the arrows, so every rule of
    // a room change holds. The current room's tab is lit (its indicator image is enabled).
    const float tabW = 200, tabPitch = tabW + Style::touch_gap;
    SceneObject* rooms = image(canvas, "Rooms", kTop, {135, barY}, {4 * tabPitch + 10, h + 20}, Style::panel);
    rooms->get_component<Image>()->corner_px = 50;
    const char* roomNames[4] = {"Office", "Kitchen", "Shower", "Bedroom"};
    SceneObject* indicators[4];
    for (int i = 0; i < 4; ++i) {
        vec2 at{(i - 1.5f) * tabPitch, 0};
        Button* tab = button(rooms, roomNames[i], "", kCenter, at, {tabW, h}, [pm, i] { go_to_room(*pm, i); });
        Image* plate = tab->get_component<Image>();
        plate->color = {1, 1, 1, 0.15f};
        plate->corner_px = 38;
        indicators[i] = image(&tab->object(), "Lit", kCenter, {0, 0}, {tabW, h}, kLitTab);
        indicators[i]->get_component<Image>()->corner_px = 38;
        indicators[i]->get_component<Image>()->raycast_target = false;
        indicators[i]->get_component<Image>()->set_enabled(i == 0);
        text(&tab->object(), "Name", roomNames[i], kCenter, {0, 0}, {tabW, h}, 30)->color = Style::text;
    }

    // Above the kitchen's food display, never under it.
    auto* left = button(canvas, "Left", "<", kLeft, {110, 140}, {150, 170}, [pm] { pm->SwitchLeft(); });
    auto* right = button(canvas, "Right", ">", kRight, {-110, 140}, {150, 170}, [pm] { pm->SwitchRight(); });

    // The record button, in every room.
    auto* record = button(canvas, "Record", "Record", kBottomRight, {-170, 105}, {300, h}, [pm] { pm->Record(); });
    Text* recordCaption = label_of(record);
    recordCaption->font_size = 46;
    recordCaption->object().get_component<RectWidget>()->anchored_position = {35, 0};
    SceneObject* recordIcon = image(&record->object(), "Icon", kLeft, {45, 0}, {56, 56}, {0.2f, 0.5f, 0.9f, 1}, "circle");
    recordIcon->get_component<Image>()->raycast_target = false;
    // Above Record, and part of it: it hides wherever Record does.
    auto* playAgain = button(&record->object(), "PlayAgain", "Play again", kTop, {0, Style::touch_gap + h / 2}, {300, h},
                             [pm] { pm->PlayAgain(); }, 42);
    playAgain->object().set_active(false);

    // Office: the mini-game button.
    auto* minigame = button(canvas, "MiniGame", "Play", kBottom, {0, 105}, {340, h}, [pm] { pm->MiniGameku(); });

    // Kitchen: the owned food and the fridge button.
    SceneObject* products = image(canvas, "Products", kBottomLeft, {320, 230}, {560, 400}, Style::panel);
    products->get_component<Image>()->corner_px = 30;
    Image* kitchenBar = bar(products, "FoodBar", kTop, {95, -45}, {310, 34}, {0.4f, 0.85f, 0.35f, 1}, "Food", "apple");
    Text* storeText = text(products, "Empty", "Buy food in the fridge", kCenter, {0, 0}, {460, 120}, 38);
    SceneObject* selected = group(products, "Selected");
    SceneObject* productMiddle = point(selected, "Middle", kCenter, {0, 10});
    SceneObject* maxRight = point(selected, "MaxRight", kCenter, {110, 10});
    SceneObject* food = image(selected, "Food", kCenter, {0, 10}, {170, 170}, {1, 1, 1, 1});
    food->get_component<Image>()->raycast_target = false;
    Text* foodName = text(selected, "Name", "", kBottom, {0, 50}, {460, 70}, 40);
    // Outside the grab square (half-size 110 about the middle).
    auto* previous = button(selected, "Previous", "<", kCenter, {-195, 10}, {h, h});
    auto* next = button(selected, "Next", ">", kCenter, {195, 10}, {h, h});
    previous->on_click.add_scene_listener([store] { store->PreviousProduct(); });
    next->on_click.add_scene_listener([store] { store->NextProduct(); });
    products->set_active(false);
    auto* openFridge = button(canvas, "OpenFridge", "Fridge", kBottomRight, {-510, 105}, {280, h},
                              [pm] { pm->OpenFridge(); });
    openFridge->object().set_active(false);

    // Shower: soap and water at the bottom, the progress at the top.
    SceneObject* showerUI = group(canvas, "ShowerUI");
    // Clear of the room tabs above it.
    Image* showerProgress = bar(showerUI, "Progress", kTop, {100, -245}, {640, 44}, {0.35f, 0.75f, 1, 1}, "Clean", "drop");
    SceneObject* soapMiddle = point(showerUI, "SoapMiddle", kBottom, {-220, 150});
    SceneObject* waterMiddle = point(showerUI, "WaterMiddle", kBottom, {220, 150});
    SceneObject* soap = image(showerUI, "Soap", kBottom, {-220, 150}, {180, 180}, {1, 1, 1, 1}, "soap");
    SceneObject* water = image(showerUI, "Water", kBottom, {220, 150}, {180, 180}, {1, 1, 1, 1}, "shower_head");
    soap->get_component<Image>()->raycast_target = false;
    water->get_component<Image>()->raycast_target = false;
    // Two streams of drops out of the head's face, down and to the left of the finger.
    SceneObject* sprays[2];
    for (int i = 0; i < 2; ++i) {
        sprays[i] = group(water, "Spray" + std::to_string(i + 1));
        auto* stream = sprays[i]->add_component<Stream>();
        // Out of the face (its middle at (-36, 5), looking along (-0.52, -0.85)), a third of the way
        // in from either end.
        stream->step = {-20, -32};
        stream->from = vec2(-36, 5) + (i == 0 ? -27.0f : 27.0f) * vec2(0.85f, -0.52f) + 0.4f * stream->step;
        stream->speed = 3.0f + 0.7f * i;
        for (int k = 0; k < Stream::kDrops; ++k)
            image(sprays[i], "Drop" + std::to_string(k), kCenter, stream->from, {30, 30}, {0.25f, 0.55f, 1, 1}, "drop")
                ->get_component<Image>()->raycast_target = false;
        sprays[i]->set_active(false);
    }
    SceneObject *spray1 = sprays[0], *spray2 = sprays[1];
    showerUI->set_active(false);

    // Bedroom: the sleep button with its bar.
    auto* sleep = button(canvas, "Sleep", "Sleep", kBottom, {0, 105}, {340, h}, [pm] { pm->Sleep(); });
    Image* sleepBar = bar(&sleep->object(), "SleepBar", kCenter, {100, 130}, {520, 40}, {0.55f, 0.5f, 1, 1}, "Rest", "moon");
    sleep->object().set_active(false);

    // The store behind the fridge, and the get-coins panel over it.
    SceneObject* storeUI = image(canvas, "Store", kCenter, {0, -20}, {1100, 700}, {0.12f, 0.16f, 0.26f, 0.95f});
    storeUI->get_component<Image>()->corner_px = 30;
    text(storeUI, "Title", "Food store", kTop, {0, -60}, {800, 100}, 64);
    const std::pair<const char*, int> catalogue[] = {{"Apple", 10}, {"Cake", 25}, {"Fish", 40}};
    const char* pictures[] = {"apple", "cake", "fish"};
    for (int i = 0; i < 3; ++i) {
        store->productsName.push_back(catalogue[i].first);
        store->productsPrices.push_back(catalogue[i].second);
        store->productsImage.push_back(pictures[i]);
        vec2 at{-340.0f + 340.0f * i, 0};
        image(storeUI, std::string("Picture") + std::to_string(i), kCenter, at + vec2(0, 120), {150, 150},
              {1, 1, 1, 1}, pictures[i])
            ->get_component<Image>()->raycast_target = false;
        button(storeUI, "Buy" + std::to_string(i),
               std::string(catalogue[i].first) + ": " + std::to_string(catalogue[i].second) + " coins", kCenter,
               at + vec2(0, -60), {300, h}, [store, i] { store->Buy(i); }, 34);
    }
    Text* bought = text(storeUI, "Bought", "", kBottom, {-380, 95}, {300, 80}, 48);
    bought->color = {0.55f, 1, 0.5f, 1};
    auto* closeFridge = back_on_b(button(storeUI, "CloseFridge", "Close", kBottom, {0, 95}, {280, h},
                                         [pm] { pm->CloseFridge(); }));
    closeFridge->object().set_active(false);
    storeUI->set_active(false);

    SceneObject* getCoins = image(canvas, "GetCoins", kCenter, {0, 0}, {820, 520}, {0.2f, 0.12f, 0.3f, 0.97f});
    getCoins->get_component<Image>()->corner_px = 30;
    text(getCoins, "Title", "Not enough coins", kTop, {0, -70}, {760, 90}, 56);
    button(getCoins, "Watch", "Watch a video: +50 coins", kCenter, {0, 20}, {680, h}, [ads] { ads->ShowRewardedVideo(); }, 44);
    back_on_b(button(getCoins, "Close", "Later", kBottom, {0, 95}, {260, h}, [store] { store->CloseRewardUI(); }));
    getCoins->set_active(false);

    // The mini-game button opens the treat game once the pet is off the camera.
    TreatGame* treatGame = build_treat_game(canvas, petObject, mouth, petAnimator, coins);
    minigame->on_click.add_scene_listener([game = Ref<TreatGame>(treatGame)] {
        if (game) game->Open();
    });
    for (SceneObject* o : {&left->object(), &right->object(), &record->object(), &minigame->object(),
                           &freeCoins->object(), &back->object(), rooms})
        treatGame->hideWhileOpen.push_back(o);

    // ---- Sounds
    SceneObject* audio = engine().create_object("Audio");
    AudioSource* eating = sound(audio, "Eat", "eat", 0.9f);
    AudioSource* switching = sound(audio, "Switch", "whoosh", 0.7f);
    AudioSource* purchase = sound(audio, "Buy", "buy", 0.9f);
    AudioSource* running = sound(audio, "Water", "water", 0.7f, true);

    // ---- Wiring
    coins->currentCoinsText = coinsText;

    store->gameManager = coins;
    store->storeUI = storeUI;
    store->purchaseAudio = purchase;
    store->fillAmount = 0.01f;
    store->selectedProductImage = food->get_component<Image>();
    store->selectedProductText = foodName;
    store->storeText = &storeText->object();
    store->availableProductsUI = products;
    store->myProductUI = selected;
    store->getCoinsUI = getCoins;
    store->hideOnOpen = {&left->object(), &right->object(), &back->object(), &record->object(), rooms};
    store->hideOnClose = {storeUI};
    store->kitchenProgressBar = kitchenBar;
    store->purchaseText = bought;
    store->fallPerSecond = 1.0f / 240;  // a full bar lasts four minutes

    ads->gameManager = coins;
    ads->activateInterstitial = true;
    ads->interstitialTime = 60;
    ads->reward = 50;
    ads->getCoinsUI = getCoins;
    ads->treatGame = treatGame;
    (void)freeCoins;

    pm->myCamera = cameraObject;
    pm->officeCamera = officeCam;
    pm->kitchenCamera = kitchenCam;
    pm->showerCamera = showerCam;
    pm->bedroomCamera = bedroomCam;
    pm->player = petObject;
    pm->playerMouth = mouth;
    pm->buttonMaxRight = maxRight;
    pm->fridgeRightDoorAnimator = rightDoorAnimator;
    pm->fridgeLeftDoorAnimator = leftDoorAnimator;
    pm->minigamekuButton = &minigame->object();
    pm->openFridgeButton = &openFridge->object();
    pm->closeFridgeButton = &closeFridge->object();
    pm->showerBottomUI = showerUI;
    pm->myCameraController = glide;
    pm->storeManager = store;
    pm->showerManager = shower_manager;
    pm->floatingFoodImage = food;
    pm->productMiddle = productMiddle;
    pm->eatingAudio = eating;
    pm->switchAudio = switching;
    pm->playerAnimator = petAnimator;
    pm->officeButton = indicators[0];
    pm->kitchenButton = indicators[1];
    pm->showerButton = indicators[2];
    pm->bedRommButtom = indicators[3];
    pm->sleepBG = lamp;
    pm->sleepBG2 = window;
    pm->sleepButton = &sleep->object();
    pm->sleepButtonText = label_of(sleep);
    pm->sleepProgressBar = sleepBar;
    pm->fillAmount = 0.004f;
    pm->maxRecordTime = 5;
    pm->recordText = recordCaption;
    pm->recordIcon = recordIcon->get_component<Image>();
    pm->playAgainButton = &playAgain->object();

    // The hand that shows the first meal, over everything but the panels.
    SceneObject* hand = image(canvas, "FeedHint", kBottomLeft, {0, 0}, {110, 110}, {1, 1, 1, 1}, "hand");
    hand->get_component<Image>()->raycast_target = false;
    hand->get_component<RectWidget>()->pivot = {0.43f, 0.97f};  // the fingertip
    auto* hint = house->add_component<FeedHint>();  // live while the hand is hidden
    hint->playerManager = pm;
    hint->storeManager = store;
    hint->hand = hand;

    // The light of the house, which the bedroom dims while the pet sleeps.
    auto* lighting = house->add_component<SceneLighting>();
    auto* dimmer = house->add_component<SleepDimmer>();
    dimmer->playerManager = pm;
    dimmer->lighting = lighting;

    shower_manager->playerManager = pm;
    shower_manager->floatingSoapImage = soap;
    shower_manager->floatingWaterImage = water;
    shower_manager->ShowerkuParticles1 = spray1;
    shower_manager->ShowerkuParticles2 = spray2;
    shower_manager->foamPrefab = foamBlob;
    shower_manager->foamParent = foam;
    shower_manager->soapMiddle = soapMiddle;
    shower_manager->waterMiddle = waterMiddle;
    shower_manager->bodyCenter = bodyCenter;
    shower_manager->bodyMinX = -130;
    shower_manager->bodyMaxX = 130;
    shower_manager->bodyMinY = -120;
    shower_manager->bodyMaxY = 120;
    shower_manager->waterAudio = running;
    shower_manager->showerProgressImage = showerProgress;
    shower_manager->maxSoap = 0;
    shower_manager->maxWater = 0;
    shower_manager->fillAmount = 0.05f;
    shower_manager->min = 70;
    shower_manager->fallPerSecond = 1.0f / 300;  // a clean pet stays so for five minutes

    // The rooms' buttons fill the bottom edge: no banner here.
    auto* banner = engine().create_object("Iklanku")->add_component<Iklanku>();
    engine().create_object("Banner")->add_component<OnStart>()->run = [banner] { banner->HideBanner(); };
    click_buttons();
}

}  // namespace scenes
