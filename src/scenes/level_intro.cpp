// The level's opening: the tour of intro views with its text panel (Next, Skip), which starts the
// clock and the guards' watch when it ends, and the fade over everything.
#include <string>

#include "levels/Enemy.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "run/CameraEffect.h"
#include "run/GameManager.h"
#include "run/IntroManager.h"
#include "levels/Intro_Level_8_NewMap.h"
#include "run/Timer.h"
#include "run/canvasmanager.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/ui_kit.h"

using namespace plat;

namespace scenes {

namespace {

void build_tour(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    SceneObject* canvas = ctx.canvas;
    IntroManager* intro = nullptr;
    SceneObject* intro_object = engine().create_object("Intro");
    if (map.intro == IntroKind::level8) {
        auto* l8 = intro_object->add_component<Intro_Level_8_NewMap>();
        l8->enmy = ctx.pursuer;
        intro = l8;
    } else {
        intro = intro_object->add_component<IntroManager>();
    }
    intro->Cams.push_back(ctx.play_cam);
    for (auto* cam : ctx.intro_cams) intro->Cams.push_back(cam);
    intro->CanvasInputs = ctx.gameplay;
    SceneObject* holder = group(canvas, "Intro");
    SceneObject* intro_text = image(holder, "Text", kBottomLeft, {960, 200}, {1500, 340}, Style::panel);
    intro_text->get_component<RectWidget>()->anchor_min = {0.5f, 0};
    intro_text->get_component<RectWidget>()->anchor_max = {0.5f, 0};
    intro_text->get_component<RectWidget>()->anchored_position = {0, 200};
    for (size_t k = 0; k < map.views.size(); ++k) {
        Text* t = text(intro_text, "View" + std::to_string(k + 1), map.views[k].text, kTop, {0, -90},
                       {1440, 150}, 48);
        t->object().set_active(k == 0);
        intro->textField.push_back(t);
    }
    intro_text->set_active(false);
    intro->IntroText = intro_text;
    // A level that ends takes the tour with it: nothing of it stays over the result.
    ctx.run->levelWinPanel.add(show(holder, false));
    ctx.run->levelFailPanel.add(show(holder, false));
    if (ctx.gm) {
        ctx.gm->OnGameComplete.add(show(holder, false));
        ctx.gm->OnGameOver.add(show(holder, false));
    }
    Ref<IntroManager> intro_ref(intro);
    Ref<canvasmanager> run_ref(ctx.run);
    auto begin = [run_ref, timer = Ref<Timer>(ctx.timer), watch = ctx.watch] {
        if (run_ref) run_ref->StartTimer();
        if (timer) timer->set_enabled(true);
        for (auto& e : watch)
            if (e) e->set_enabled(true);
    };
    button(intro_text, "Next", "Next", kBottomRight, {-170, 95}, {260, Style::touch}, [intro_ref, begin] {
        if (!intro_ref) return;
        const bool last = size_t(intro_ref->step) + 1 >= intro_ref->Cams.size();
        intro_ref->Next();
        if (last) begin();
    });
    button(intro_text, "Skip", "Skip", kBottomLeft, {170, 95}, {260, Style::touch}, [intro_ref, begin] {
        if (intro_ref) intro_ref->Skip_button();
        begin();
    });
}

}  // namespace

void build_level_intro(LevelContext& ctx) {
    if (ctx.map.intro != IntroKind::none) build_tour(ctx);
    // Over everything and never in the way of a tap.
    if (ctx.map.fade_seconds > 0) {
        SceneObject* fade = panel(ctx.canvas, "Fade", {0, 0, 0, 1});
        fade->get_component<Image>()->raycast_target = false;
        fade->add_component<CameraEffect>()->effectLife = ctx.map.fade_seconds;
    }
}

}  // namespace scenes
