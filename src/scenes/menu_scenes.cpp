// The start menu (main menu and character selection joined by a camera move) and the level menu.
#include "ads/Iklanku.h"
#include "menus/Implementation.h"
#include "ads/NetworkAdsScript.h"
#include "menus/LevelSelectButton.h"
#include "menus/MainMenuController.h"
#include "menus/Menu_Cinema.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/builders.h"
#include "scenes/sound_cues.h"
#include "scenes/roster.h"
#include "scenes/scene_kit.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"
#include "shell/Notice.h"
#include "shell/SoundManager.h"

using namespace plat;

namespace scenes {

namespace {

// The menu tune runs on from scene to scene; the start menu only starts it when it is silent
// (first arrival, or back from the pet game, which stops it).
struct MenuMusic : Component {
    void on_start() override {
        SoundManager* sm = SoundManager::instance.get();
        if (!sm) return;
        Sounds* music = sm->find("menu");
        if (music && music->audio && !music->audio->is_playing()) sm->Play("menu");
    }
};
// The menus' banner is a strip 110 units high along the bottom; nothing to press goes under it:
// the lowest a control's bottom edge goes.
constexpr float kAboveBanner = 110 + Style::touch_gap + 10;

// Every menu button clicks.
std::function<void()> clicked(std::function<void()> fn) {
    return [fn = std::move(fn)] {
        if (SoundManager::instance) SoundManager::instance->Play("click");
        fn();
    };
}

Button* menu_button(SceneObject* parent, const std::string& name, const std::string& label, vec2 anchor, vec2 pos,
                    vec2 size, std::function<void()> fn) {
    return button(parent, name, label, anchor, pos, size, clicked(std::move(fn)));
}

VirtualCamera* virtual_camera(const std::string& name, vec3 pos, SceneObject* look_at, float fov) {
    SceneObject* o = engine().create_object(name);
    o->set_position(pos);
    auto* cam = o->add_component<VirtualCamera>();
    cam->look_at = look_at;
    cam->field_of_view = fov;
    return cam;
}

// The room the roster stands in; the character stands on the podium at the origin.
SceneObject* build_stage() {
    SceneObject* stage = engine().create_object("Stage");
    mesh(stage, "Floor", MeshKind::cube, {0, -0.05f, 0}, {30, 0.1f, 30}, {0.42f, 0.46f, 0.55f, 1});
    mesh(stage, "BackWall", MeshKind::cube, {0, 4, -6}, {30, 8, 0.2f}, {0.3f, 0.34f, 0.5f, 1});
    mesh(stage, "Podium", MeshKind::cylinder, {0, 0.1f, 0}, {2.4f, 0.2f, 2.4f}, {0.98f, 0.72f, 0.2f, 1});
    mesh(stage, "Crate", MeshKind::cube, {-3.2f, 0.6f, -2.5f}, {1.2f, 1.2f, 1.2f}, {0.62f, 0.44f, 0.26f, 1});
    mesh(stage, "Crate2", MeshKind::cube, {-2.1f, 0.4f, -3.4f}, {0.8f, 0.8f, 0.8f}, {0.58f, 0.4f, 0.22f, 1});
    mesh(stage, "Box", MeshKind::cube, {3.0f, 0.5f, -2.0f}, {1.0f, 1.0f, 1.0f}, {0.72f, 0.6f, 0.42f, 1});
    return stage;
}

// A drawn copy of an in-play button, for the help page: it looks like the real one and takes no tap.
void sample_button(SceneObject* parent, const std::string& name, const std::string& label, vec2 pos, vec2 size) {
    SceneObject* o = image(parent, name, kCenter, pos, size, Style::button);
    o->get_component<Image>()->corner_px = 18;
    o->get_component<Image>()->raycast_target = false;
    text(o, "Label", label, kCenter, {0, 0}, size, size.y * 0.4f)->color = Style::dark_text;
}

// How to play speaks of what is in the player's hand: the on-screen controls on a touch screen,
// the keys in a window, a pad's buttons once one is used. Read again each frame it shows, so a
// pad picked up with the panel open changes it.
struct DeviceTexts : Component {
    struct Line {
        Ref<Text> text;
        std::string touch, keys, pad;
    };
    std::vector<Line> lines;
    void on_enable() override { show(); }
    void on_frame() override { show(); }
    void show() {
        const InputDevice d = engine().input().device();
        for (const Line& l : lines)
            if (l.text) l.text->text = d == InputDevice::touch ? l.touch : d == InputDevice::pad ? l.pad : l.keys;
    }
};

// How to play: the controls as they look in a level, each with what it does, and the goal. Its
// Close is at the top right, clear of the menus' banner on every phone; opaque, so nothing of the
// menu under it shows through its title.
void build_help(SceneObject* canvas, HowtoPanel* howto) {
    SceneObject* help = panel(canvas, "HelpPanel", {0.05f, 0.06f, 0.1f, 1});
    howto->Panel = help;
    text(help, "Title", "How to play", kTop, {0, -90}, {900, 120}, 84);
    SceneObject* stick = image(help, "Stick", kCenter, {-560, 150}, {200, 200}, {1, 1, 1, 0.25f}, "circle");
    stick->get_component<Image>()->raycast_target = false;
    image(stick, "Handle", kCenter, {0, 0}, {90, 90}, {1, 1, 1, 0.6f}, "circle")->get_component<Image>()->raycast_target =
        false;
    sample_button(help, "Use", "Use", {0, 150}, {170, 170});
    sample_button(help, "Hide", "Hide", {560, 150}, {170, 140});
    const float font = 34;
    auto* by_device = help->add_component<DeviceTexts>();
    by_device->lines = {
        {text(help, "StickText", "", kCenter, {-560, -40}, {540, 170}, font),
         "Move: push the stick\nwith your thumb.\nDrag to look around.",
         "Move: W A S D or\nthe arrows. Drag the\nmouse to look around.",
         "Move: the left stick.\nLook around with\nthe right stick."},
        {text(help, "UseText", "", kCenter, {0, -40}, {540, 170}, font),
         "Use: take the bottle,\nput it on its stand,\npress a switch.",
         "Use (E): take the\nbottle to its stand,\npress a switch.",
         "Use (X): take the\nbottle to its stand,\npress a switch."},
        {text(help, "HideText", "", kCenter, {560, -40}, {540, 170}, font),
         "Hide: get in your box.\nWhen its bar fills,\nguards freeze.",
         "Hide (Space): get in\nyour box. When its bar\nfills, guards freeze.",
         "Hide (A): get in your\nbox. When its bar\nfills, guards freeze."},
        {text(help, "PauseText", "", kCenter, {0, -140}, {1760, 60}, font),
         "II at the top right pauses. With the gun: Aim, then Fire.",
         "Escape pauses. With the gun: Q aims, F fires.",
         "Start pauses. With the gun: LT aims, RT fires."},
    };
    by_device->show();
    Text* goal = text(help, "Goal",
                      "Goal: bring the bottle to its stand, or out through the exit, in time.\n"
                      "Inside a guard's ring he comes for you (red !): hide and walk by.",
                      kCenter, {0, -240}, {1760, 110}, font);
    goal->color = {1, 0.92f, 0.5f, 1};
    back_on_b(menu_button(help, "Close", "Close", kTopRight, {-180, -95}, {280, Style::touch}, [howto] { howto->OpenPanel(); }));
    help->set_active(false);
}

// What the start menu's parts hand on: its hubs, made first, and the pieces later parts wire to.
struct StartMenu {
    MenuChanger* menu = nullptr;
    ScriptManagerku* scripts = nullptr;
    MainMenuController* roster = nullptr;
    Menu_Cinema* cinema = nullptr;
    HowtoPanel* howto = nullptr;
    Implementation* ads = nullptr;
    std::vector<SceneObject*> models;  // one a roster entry
    SceneObject* canvas = nullptr;
    SceneObject* main = nullptr;  // the main menu's group
};

// Hubs first: navigation, ads and the menu's own components; their fields are set by the parts.
void build_start_hubs(StartMenu& m) {
    m.menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    engine().create_object("MenuMusic")->add_component<MenuMusic>();
    m.scripts = engine().create_object("ScriptManager")->add_component<ScriptManagerku>();
    engine().create_object("NetworkAds")->add_component<NetworkAdsScript>();
    m.roster = engine().create_object("MainMenuController")->add_component<MainMenuController>();
    m.cinema = engine().create_object("Menu_Cinema")->add_component<Menu_Cinema>();
    m.howto = engine().create_object("HowtoPanel")->add_component<HowtoPanel>();
    Implementation* ads = m.ads = engine().create_object("Implementation")->add_component<Implementation>();
    ads->main = m.roster;
    engine().create_object("Banner")->add_component<OnStart>()->run = [ads] { ads->ShawBanner(); };
}

// The 3D view: two virtual cameras the brain blends between.
void build_start_view(StartMenu& m) {
    SceneObject* stage = build_stage();
    SceneObject* characters = engine().create_object("Characters", stage);
    characters->transform.local_position = {0, 0.2f, 0};
    m.models = make_roster_models(characters, 0);
    SceneObject* focus_wide = engine().create_object("FocusWide", stage);
    focus_wide->transform.local_position = {-1.4f, 1.4f, 0};
    SceneObject* focus_close = engine().create_object("FocusClose", stage);
    focus_close->transform.local_position = {0.6f, 1.3f, 0};
    m.cinema->Cams = {virtual_camera("CM_MainMenu", {-3.5f, 3.2f, 10}, focus_wide, 55),
                      virtual_camera("CM_Selection", {1.4f, 1.8f, 4.2f}, focus_close, 45)};
    SceneObject* main_camera = engine().create_object("Main Camera");
    main_camera->tag = "MainCamera";
    main_camera->set_position({-3.5f, 3.2f, 10});
    main_camera->add_component<Camera>();
    main_camera->add_component<CameraBrain>()->default_blend_seconds = 2.0f;  // over before the panel shows
}

void build_main_menu(StartMenu& m) {
    MenuChanger* menu = m.menu;
    Menu_Cinema* cinema = m.cinema;
    Implementation* ads = m.ads;
    ScriptManagerku* scripts = m.scripts;
    HowtoPanel* howto = m.howto;
    SceneObject* main = m.main = group(m.canvas, "MainMenu");
    cinema->MainMenu = main;
    // The strip behind the menu runs the screen's full height, however tall the window.
    auto* strip = image(main, "Strip", kLeft, {320, 0}, {640, 0}, Style::panel)->get_component<RectWidget>();
    strip->anchor_min.y = 0;
    strip->anchor_max.y = 1;
    strip->bleed = true;
    text(main, "Title", "Tiptoe", kTopLeft, {330, -90}, {600, 150}, 100);
    // Thumb-sized rows (Style::touch) that fit a phone's safe area of about 900 units above the
    // banner; How to play sits at the top right beside Settings.
    const float x = 330, w = 500, h = Style::touch;
    // Play, the widest, is where a pad's ring starts.
    menu_button(main, "Play", "Play", kLeft, {x, 210}, {w + 40, h}, [menu] { menu->To_Level_Menu(); });
    // The banner belongs to the main view; the character selection's buttons sit where it would be.
    menu_button(main, "Characters", "Characters", kLeft, {x, 30}, {w, h}, [cinema, ads] {
        ads->HideBanner();
        cinema->GoTo_playerSelection();
        play_sound("whoosh")();  // the camera's move to the roster
    });
    menu_button(main, "Pet", "Pet game", kLeft, {x, -150}, {w, h}, [scripts] { scripts->pindah("018_Pet_Menu"); });
    menu_button(main, "Help", "How to play", kTopRight, {-610, -95}, {520, h}, [howto] { howto->OpenPanel(); });
    // The bottom row stands above the banner.
    const float above = kAboveBanner + h / 2;
    // Right of the strip on a 4:3 screen (1670 units wide), a touch gap apart and from Reset.
    menu_button(main, "Rate", "Rate", kBottomRight, {-850, above}, {280, h}, [menu] { menu->RateUs(); });
    menu_button(main, "Privacy", "Privacy", kBottomRight, {-530, above}, {300, h}, [menu] { menu->PrivacyButton2(); });
}

// Character selection, shown by the camera move.
void build_character_selection(StartMenu& m) {
    MenuChanger* menu = m.menu;
    Menu_Cinema* cinema = m.cinema;
    Implementation* ads = m.ads;
    MainMenuController* roster = m.roster;
    SceneObject* selection = group(m.canvas, "CharacterSelection");
    cinema->TimerSelection = selection;
    // The stealth game's cash, a banknote and its name: not the pet's coins.
    image(selection, "CashBox", kTopRight, {-260, -90}, {420, 140}, Style::panel);
    image(selection, "CashIcon", kTopRight, {-410, -90}, {90, 90}, {1, 1, 1, 1}, "cash");
    roster->AvailableCashText = text(selection, "Cash", "0", kTopRight, {-230, -72}, {240, 80}, 50);
    text(selection, "CashName", "cash", kTopRight, {-230, -132}, {240, 40}, 26);
    // Back to the main menu with the character in use on show, not the last one browsed.
    back_on_b(menu_button(selection, "Back", "Back", kTopLeft, {160, -95}, {240, Style::touch}, [cinema, ads, roster] {
        roster->SetPlayer();
        cinema->Go_back_toMenu();
        ads->ShawBanner();
        play_sound("whoosh")();
    }));
    roster->CharacterNameText = text(selection, "Name", "", kBottom, {-520, 330}, {700, 110}, 84);
    image(selection, "PriceIcon", kBottom, {-650, 230}, {70, 70}, {1, 1, 1, 1}, "cash");
    roster->CharacterPriceText = text(selection, "Price", "", kBottom, {-500, 230}, {240, 80}, 60);
    Button* previous = menu_button(selection, "Previous", "", kLeft, {140, -60}, {150, 150}, [roster] { roster->PreviousPlayer(); });
    image(&previous->object(), "Arrow", kCenter, {0, 0}, {90, 90}, Style::dark_text, "arrow_left");
    Button* next = menu_button(selection, "Next", "", kRight, {-140, -60}, {150, 150}, [roster] { roster->NextPlayer(); });
    image(&next->object(), "Arrow", kCenter, {0, 0}, {90, 90}, Style::dark_text, "arrow_right");
    roster->PreviousButton = previous;
    roster->NextButton = next;
    SceneObject* in_use = image(selection, "InUse", kBottom, {-520, 105}, {420, Style::touch}, {0.3f, 0.75f, 0.4f, 1});
    text(in_use, "Label", "In use", kCenter, {0, 0}, {400, 110}, 56)->color = Style::dark_text;
    roster->SelectedButton = in_use;
    // Select and Buy share one place: the roster shows one of them at a time.
    roster->SelectButton = &menu_button(selection, "Select", "Select", kBottom, {-520, 105}, {420, Style::touch},
                                        [roster] { roster->OnClickSelectButton(); })->object();
    roster->BuyButton = &menu_button(selection, "Buy", "Buy", kBottom, {-520, 105}, {420, Style::touch},
                                     [roster] { roster->OnClickBuyButton(); })->object();
    roster->SelectButton->set_active(false);
    roster->BuyButton->set_active(false);
    // Under the cash it speaks of, clear of the name and price and of the character's face.
    SceneObject* not_enough =
        image(selection, "NotEnoughCash", kTopRight, {-380, -235}, {700, 110}, {0.85f, 0.2f, 0.2f, 0.95f});
    text(not_enough, "Label", "Not enough cash!", kCenter, {0, 0}, {680, 100}, 52);
    not_enough->set_active(false);
    roster->Flos_Walo = not_enough;
    Button* video = menu_button(selection, "WatchVideo", "Video: +150 cash", kBottomRight, {-330, 105},
                                {560, Style::touch}, [menu] { menu->watchAds10Coins(); });
    video->object().find("Label")->get_component<Text>()->font_size = 40;
    for (size_t i = 0; i < kRoster.size(); ++i)
        roster->PlayerInfo.push_back({int(i) + 1, kRoster[i].free, kRoster[i].price, kRoster[i].name, m.models[i]});
    roster->OnBuySuccessfullEvents.add([] {
        if (SoundManager::instance) SoundManager::instance->Play("buy");
    });
}

// Help, settings and the reset confirmation, over both views.
void build_start_overlays(StartMenu& m) {
    MenuChanger* menu = m.menu;
    MainMenuController* roster = m.roster;
    SceneObject* canvas = m.canvas;
    SceneObject* main = m.main;
    // Over the bottom row: a link that could not open says so there.
    notice(canvas, kBottomRight, {-640, kAboveBanner + Style::touch + 100}, 1100);
    build_help(canvas, m.howto);
    SettingsParts settings = build_settings_panel(canvas, false);
    SceneObject* settings_panel = settings.panel;
    back_on_b(menu_button(settings_panel, "Close", "Close", kTopRight, {-180, -95}, {280, Style::touch},
                          [settings_panel] { settings_panel->set_active(false); }));
    button(main, "Settings", "Settings", kTopRight, {-180, -95}, {280, Style::touch},
           clicked([settings_panel] { settings_panel->set_active(true); }), 40);

    SceneObject* confirm = panel(canvas, "ResetConfirm", {0.05f, 0.06f, 0.1f, 0.92f});
    text(confirm, "Question", "Delete all progress?", kCenter, {0, 180}, {1400, 140}, 84);
    text(confirm, "Detail",
         "Cash, characters, levels and stars,\nthe pet's coins and food, the best treat score\nand the settings "
         "all start again.",
         kCenter, {0, 10}, {1600, 180}, 40);
    menu_button(confirm, "Yes", "Delete", kCenter, {-220, -170}, {360, Style::touch}, [menu, roster, confirm] {
        menu->Delete_All();
        roster->SetPlayer();  // back to the default character and no cash
        confirm->set_active(false);
    });
    menu_button(confirm, "No", "Keep", kCenter, {220, -170}, {360, Style::touch}, [confirm] { confirm->set_active(false); });
    confirm->set_active(false);
    menu_button(main, "Reset", "Reset", kBottomRight, {-190, kAboveBanner + Style::touch / 2}, {320, Style::touch},
                [confirm] { confirm->set_active(true); });

    // A second game on one save plays on, but its player must know nothing of it is kept.
    const std::string notice = engine().store().notice();
    if (!notice.empty()) {
        const size_t colon = notice.find(": ");
        SceneObject* box = image(main, "NotSaved", kBottomLeft, {330, kAboveBanner + 70}, {620, 140},
                                 {0.75f, 0.18f, 0.18f, 0.95f});
        text(box, "Line1", notice.substr(0, colon + 1), kCenter, {0, 30}, {600, 60}, 36);
        text(box, "Line2", colon == std::string::npos ? "" : notice.substr(colon + 2), kCenter, {0, -30}, {600, 60}, 26);
    }
}

}  // namespace

void build_start_menu() {
    StartMenu m;
    build_start_hubs(m);
    build_start_view(m);
    m.canvas = make_canvas("Canvas");
    build_main_menu(m);
    build_character_selection(m);
    build_start_overlays(m);
}

void build_levels_menu() {
    auto* menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    auto* ads = engine().create_object("Iklanku")->add_component<Iklanku>();
    engine().create_object("Banner")->add_component<OnStart>()->run = [ads] { ads->ShawBanner(); };
    SceneObject* canvas = make_canvas("Canvas");
    panel(canvas, "Background", {0.12f, 0.42f, 0.34f, 1});  // dark enough for white text (6:1)
    text(canvas, "Title", "Levels", kTop, {0, -75}, {1000, 120}, 80);
    // Under the rows, above the banner.
    Notice* locked = notice(canvas, kBottom, {0, kAboveBanner + 70});
    // Three rows from the top, clear of the banner on a phone's 900-unit safe area.
    for (int n = 1; n <= 15; ++n) {
        int col = (n - 1) % 5, row = (n - 1) / 5;
        // On a 4:3 screen level 1 stands below Home; Home stays within a pad's reach up from it and
        // smaller than a level button (a pad's ring starts on the largest).
        Button* b = button(canvas, "Level" + std::to_string(n), "", kTop,
                           {-480.0f + col * 240.0f, -270.0f - row * 215.0f}, {190, 190});
        SceneObject* o = &b->object();
        auto* level = o->add_component<LevelSelectButton>();
        level->Level = n;
        level->SceneToLoad = n + 2;  // a scene's number in its name is its build index
        // The lock dims the whole button under its number, and takes the stars' place below it.
        SceneObject* lock = image(o, "Lock", kCenter, {0, 0}, {190, 190}, {0.1f, 0.1f, 0.14f, 0.55f});
        lock->get_component<Image>()->corner_px = 18;
        image(lock, "Icon", kBottom, {0, 38}, {60, 60}, {0.12f, 0.12f, 0.16f, 1}, "lock");
        level->LockImage = lock;
        level->LockedNotice = locked;
        // The lock takes the tap the locked button refuses, and answers it.
        lock->add_component<PointerArea>()->up.push_back([level = Ref<LevelSelectButton>(level)](const PointerEvent& e) {
            if (!e.canceled && level) level->OnLockedTap();
        });
        level->LevelNameText = text(o, "Number", "", kCenter, {0, 24}, {190, 120}, 90);
        level->LevelNameText->color = Style::dark_text;
        SceneObject* stars = group(o, "Stars");
        for (int k = 0; k < 3; ++k) {
            SceneObject* star = image(stars, "Star" + std::to_string(k + 1), kBottom, {-58.0f + kStarPlace[k] * 58.0f, 38},
                                      {54, 54}, {1, 0.9f, 0.2f, 1}, "star");
            star->get_component<Image>()->raycast_target = false;
            star->set_active(false);  // the button only switches stars on
            level->Stars.push_back(star);
        }
        level->StarsParent = stars;
        // Built locked, look and tap alike: a store value the button does not know keeps this state.
        stars->set_active(false);
        b->interactable = false;
        b->on_click.add_scene_listener([] {
            if (SoundManager::instance) SoundManager::instance->Play("click");
        });
    }
    // Smaller than a level button (a pad's ring starts on the largest) and within a pad's reach
    // upwards from level 1.
    menu_button(canvas, "Home", "Home", kTopLeft, {155, -95}, {230, Style::touch}, [menu] { menu->HOME_Button(); });
}

}  // namespace scenes
