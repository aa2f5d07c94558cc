// The pet game: its title screen, and the driver of the house of four rooms (office, kitchen, shower,
// bedroom) side by side in the world, one camera moving between them, and the overlay that drives
// the care; the house's parts are built in pet_house_*.cpp.
#include "ads/Iklanku.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/camera/camera.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "run/CameraEffect.h"
#include "scenes/builders.h"
#include "scenes/pet_house_context.h"
#include "scenes/pet_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/sound_cues.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {
// Plum on the pet menu's heart: at least 4.5:1 against it.
constexpr vec4 kPlum{0.25f, 0.1f, 0.2f, 1};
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
    notice(canvas, kCenter, {kColumn, -368}, 1100);  // between the last row and the banner
    if (canQuit) {
        // Quit asks first: it stands beside Privacy, and ends the whole game.
        Button* quit = button(canvas, "Quit", "Quit", kCenter, {kColumn + 190, -230}, {340, h});
        SceneObject* ask = panel(canvas, "QuitConfirm", {0.05f, 0.06f, 0.1f, 0.92f});
        text(ask, "Question", "Quit the game?", kCenter, {0, 120}, {1400, 140}, 84);
        button(ask, "Yes", "Quit", kCenter, {-270, -100}, {360, h}, [scripts] { scripts->keluar(); });
        back_on_b(button(ask, "No", "Keep playing", kCenter, {250, -100}, {460, h}, [ask] { ask->set_active(false); },
                         46));
        ask->set_active(false);
        quit->on_click.add_scene_listener([ask] { ask->set_active(true); });
    }
    click_buttons();
}

void build_pet_house() {
    PetHouseContext ctx;
    build_pet_hubs(ctx);
    build_pet_rooms(ctx);
    build_pet_cameras(ctx);
    build_pet_character(ctx);
    build_pet_overlay(ctx);
    build_pet_top_bar(ctx);
    build_pet_room_controls(ctx);
    build_pet_kitchen_ui(ctx);
    build_pet_shower_ui(ctx);
    build_pet_bedroom_ui(ctx);
    build_pet_store_ui(ctx);
    build_pet_treat_game(ctx);
    build_pet_sounds(ctx);
    wire_pet_store_and_ads(ctx);
    wire_pet_manager(ctx);
    wire_pet_shower(ctx);
    build_pet_hints(ctx);
    build_pet_banner(ctx);
    click_buttons();
}

}  // namespace scenes
