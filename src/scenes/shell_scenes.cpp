// The splash screen (the menus are in menu_scenes.cpp, the pet game in pet_scenes.cpp).
#include "platform/audio/synth.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "scenes/builders.h"
#include "scenes/scene_kit.h"
#include "scenes/sound_cues.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"
#include "shell/SoundManager.h"
#include "shell/Splash.h"

using namespace plat;

namespace scenes {

namespace {

SceneObject* backdrop(SceneObject* canvas, vec4 color) { return panel(canvas, "Background", color); }
}  // namespace

void build_splash() {
    SceneObject* sound = engine().create_object("SoundManager");
    auto* sm = sound->add_component<SoundManager>();
    // In the order they are first needed: the clips are made in the background in this order.
    const std::pair<const char*, float> list[] = {
        {"click", 0.8f}, {"menu", 0.5f},  {"whoosh", 0.7f}, {"buy", 0.9f},   {"collect_cube", 0.9f},
        {"footstep", 0.5f}, {"box", 0.9f}, {"alert", 0.8f}, {"place", 0.9f}, {"shot", 0.9f},
        {"smash", 0.9f}, {"win", 0.9f},   {"fail", 0.9f},  {"star1", 0.8f}, {"star2", 0.8f},
        {"star3", 0.8f}, {"eat", 0.9f},   {"water", 0.7f}};
    for (auto [name, volume] : list) sm->sounds.push_back({name, volume, synth::clip_by_name(name), 1.0f, nullptr});
    sm->find("menu")->loop = true;
    sound->add_component<PayoutChimes>();  // kept across loads with the sound manager

    SceneObject* canvas = make_canvas("Canvas");
    backdrop(canvas, {0.16f, 0.1f, 0.28f, 1});
    text(canvas, "Title", "Tiptoe", kCenter, {0, 160}, {1200, 230}, 150);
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
    splash->speed = 2.0f;  // three quarters of the bar in 0.375 s, then the menu
}

}  // namespace scenes
