// The splash and the menus.
#include "platform/audio/synth.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/builders.h"
#include "scenes/ui_kit.h"
#include "shell/MenuChanger.h"
#include "shell/SoundManager.h"
#include "shell/Splash.h"

using namespace plat;

namespace scenes {

namespace {
constexpr vec2 kCenter{0.5f, 0.5f};
constexpr vec2 kTop{0.5f, 1.0f};
constexpr vec2 kBottom{0.5f, 0.0f};
constexpr vec2 kTopLeft{0.0f, 1.0f};

SceneObject* backdrop(SceneObject* canvas, vec4 color) { return panel(canvas, "Background", color); }
}  // namespace

void build_splash() {
    SceneObject* sound = engine().create_object("SoundManager");
    auto* sm = sound->add_component<SoundManager>();
    const std::pair<const char*, float> list[] = {{"menu", 0.5f},  {"click", 0.8f}, {"collect_cube", 0.9f},
                                                  {"footstep", 0.6f}, {"box", 0.9f}, {"eat", 0.9f},
                                                  {"water", 0.7f}, {"shot", 0.9f},  {"buy", 0.9f},
                                                  {"win", 0.9f},  {"fail", 0.9f}, {"whoosh", 0.7f}};
    for (auto [name, volume] : list) sm->sounds.push_back({name, volume, synth::clip_by_name(name), 1.0f, nullptr});

    SceneObject* canvas = make_canvas("Canvas");
    backdrop(canvas, {0.16f, 0.1f, 0.28f, 1});
    text(canvas, "Title", "Tiptoe", kCenter, {0, 160}, {1200, 200}, 150);
    SceneObject* bar = engine().create_object("LoadingBar", canvas);
    add_rect(bar, kCenter, {0, -180}, {900, 40});
    auto* track = bar->add_component<Image>();
    track->color = {0.05f, 0.05f, 0.08f, 1};
    track->corner_px = 20;
    SceneObject* fill = engine().create_object("Fill", bar);
    fill->add_component<RectWidget>()->stretch();
    auto* fill_img = fill->add_component<Image>();
    fill_img->color = Style::button;
    fill_img->filled = true;
    fill_img->set_fill_amount(0);
    fill_img->corner_px = 20;
    auto* slider = bar->add_component<Slider>();
    slider->min_value = 0;
    slider->max_value = 1;
    slider->interactable = false;
    slider->on_value_changed = [fill_img](float v) { fill_img->set_fill_amount(v); };

    auto* splash = engine().create_object("Splash")->add_component<Splash>();
    splash->slide = slider;
    splash->speed = 0.5f;
}

void build_start_menu() {
    SceneObject* canvas = make_canvas("Canvas");
    auto* menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    SceneObject* main = panel(canvas, "MainMenu", {0.2f, 0.45f, 0.75f, 1});
    text(main, "Title", "Tiptoe", kTop, {0, -140}, {1200, 180}, 130);
    button(main, "Play", "Play", kCenter, {0, 40}, {520, 140}, [menu] { menu->To_Level_Menu(); });
    button(main, "Rate", "Rate", kBottom, {-300, 120}, {260, 100}, [menu] { menu->RateUs(); });
    button(main, "Privacy", "Privacy", kBottom, {0, 120}, {260, 100}, [menu] { menu->PrivacyButton2(); });
}

void build_levels_menu() {
    SceneObject* canvas = make_canvas("Canvas");
    auto* menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    backdrop(canvas, {0.18f, 0.55f, 0.45f, 1});
    text(canvas, "Title", "Levels", kTop, {0, -100}, {1000, 140}, 100);
    for (int n = 1; n <= 15; ++n) {
        int col = (n - 1) % 5, row = (n - 1) / 5;
        button(canvas, "Level" + std::to_string(n), std::to_string(n), kCenter,
               {-520.0f + col * 260.0f, 200.0f - row * 230.0f}, {200, 200}, [menu, n] { menu->ToLevel(n); });
    }
    button(canvas, "Home", "Home", kTopLeft, {160, -90}, {240, 110}, [menu] { menu->HOME_Button(); });
}

}  // namespace scenes
