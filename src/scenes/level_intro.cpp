// The level's opening: the tour of intro views with its text panel (Next, Skip), or once the tour
// has been seen the goal page alone (with Tour to see it again), which starts the clock and the
// guards' watch when it ends; and the fade over the level, under the page.
#include <string>

#include "levels/Enemy.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "run/CameraEffect.h"
#include "run/DeviceWords.h"
#include "run/GameManager.h"
#include "run/IntroManager.h"
#include "levels/Intro_Level_8_NewMap.h"
#include "run/Timer.h"
#include "run/canvasmanager.h"
#include "scenes/MenuChanger.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/ui_kit.h"
#include "shell/PlayerPrefHelper.h"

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
    // Room for three lines over the buttons.
    SceneObject* intro_text = image(holder, "Text", kBottomLeft, {960, 230}, {1500, 400}, Style::panel);
    intro_text->get_component<RectWidget>()->anchor_min = {0.5f, 0};
    intro_text->get_component<RectWidget>()->anchor_max = {0.5f, 0};
    intro_text->get_component<RectWidget>()->anchored_position = {0, 230};
    for (size_t k = 0; k < ctx.pages.size(); ++k) {
        Text* t = text(intro_text, "View" + std::to_string(k + 1), "", kTop, {0, -118}, {1440, 210}, 48);
        auto* words = t->object().add_component<DeviceText>();
        words->target = t;
        words->words = ctx.pages[k].text;
        words->show();
        t->object().set_active(k == 0);
        intro->textField.push_back(t);
        if (k + 1 == ctx.pages.size()) {
            // Once before play, on the page the run starts from, on a tab over the panel's top
            // edge: the win panel says the rest.
            SceneObject* tab = image(&t->object(), "Stars", kTop, {0, 78}, {760, 64}, Style::panel);
            tab->get_component<Image>()->raycast_target = false;
            image(tab, "Star", kLeft, {44, 0}, {44, 44}, {1, 0.9f, 0.2f, 1}, "star")->get_component<Image>()->raycast_target =
                false;
            text(tab, "Text", kWinFast, kCenter, {24, 0}, {640, 56}, 34)->color = {1, 0.92f, 0.5f, 1};
        }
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
    auto begin = [run_ref, timer = Ref<Timer>(ctx.timer), watch = ctx.watch, n = map.level] {
        // Seen (or skipped) once, the tour gives way to the goal page on a retry.
        PlayerPrefHelper::SetTourSeen(n, true);
        if (timer) {
            // The Timer on screen starts its count from the next frame; the level run's count, which
            // the stars go by, starts with it, so a reading on the clock is never a frame behind it.
            timer->set_enabled(true);
            if (run_ref) run_ref->call_after(0, [run_ref] {
                if (run_ref) run_ref->StartTimer();
            });
        } else if (run_ref) {
            run_ref->StartTimer();
        }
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
    if (ctx.goal_only) {
        // The tour again, from its first page: the level loads afresh with it.
        button(intro_text, "Tour", "Tour", kBottom, {0, 95}, {260, Style::touch}, [menu = ctx.menu, n = map.level] {
            PlayerPrefHelper::SetTourSeen(n, false);
            if (menu) menu->ToLevel(n);
        });
    }
}

}  // namespace

void build_level_intro(LevelContext& ctx) {
    // Over the level and never in the way of a tap; under the tour's page, which is up at once.
    if (ctx.map.fade_seconds > 0) {
        SceneObject* fade = panel(ctx.canvas, "Fade", {0, 0, 0, 1});
        fade->get_component<Image>()->raycast_target = false;
        fade->add_component<CameraEffect>()->effectLife = ctx.map.fade_seconds;
    }
    if (ctx.map.intro != IntroKind::none) build_tour(ctx);
}

}  // namespace scenes
