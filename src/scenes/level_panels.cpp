// The level's panels over the play: the win panel with its stars and cash, the fail panel, and
// the pause panel with the settings, shop and remove-ads panels it opens, each wired to the level's hubs. Only buttons
// that leave the scene go through MenuChanger.
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "levels/Enemy.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/character/character_input.h"
#include "platform/engine.h"
#include "platform/ui/shortcuts.h"
#include "platform/ui/ui.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "run/canvasmanager.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/panel_effects.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_kit.h"
#include "scenes/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {

// The settings panel's Back, under its switches.
constexpr float kPanelRow = -355;

// The panel starts hidden, so a caller must hook it to an event with show() for it ever to appear.
// The heading keeps the object name "Title" because build_fail_cause looks it up by that name to
// change its words.
SceneObject* full_panel(SceneObject* parent, const std::string& name, const std::string& title) {
    SceneObject* p = panel(parent, name, {0.05f, 0.06f, 0.1f, 0.9f});
    text(p, "Title", title, kTop, {0, -120}, {1400, 140}, 100);
    p->set_active(false);
    return p;
}

// An image no finger stops at: what shows over the panels' buttons must not take their taps.
SceneObject* picture(SceneObject* parent, const std::string& name, vec2 pos, vec2 size, vec4 colour,
                     const std::string& pic) {
    SceneObject* o = image(parent, name, kCenter, pos, size, colour, pic);
    o->get_component<Image>()->raycast_target = false;
    return o;
}

// The win panel's row of three stars: each slot shows, so two stars read as two of three; StarN is
// the earned star and shows once its "Lit" comes on. Two stars light elements 0 and 2, so those
// take the first two places and element 1 the last.
void build_stars(SceneObject* win, canvasmanager* run) {
    SceneObject* stars = group(win, "Stars");
    auto* fill = stars->add_component<StarFill>();
    std::vector<SceneObject*> by_place(3);
    for (int k = 0; k < 3; ++k) {
        const vec2 at{-170.0f + 170.0f * kStarPlace[k], 170};
        picture(stars, "Slot" + std::to_string(k + 1), at, {150, 150}, {1, 1, 1, 0.18f}, "star");
        SceneObject* star = engine().create_object("Star" + std::to_string(k + 1), stars);
        add_rect(star, kCenter, at, {150, 150});
        SceneObject* lit = picture(star, "Lit", {0, 0}, {150, 150}, {1, 0.9f, 0.2f, 1}, "star");
        lit->get_component<RectWidget>()->stretch();
        star->set_active(false);
        run->Stars.push_back(star);
        by_place[kStarPlace[k]] = star;
    }
    for (SceneObject* star : by_place) fill->stars.emplace_back(star);  // they land left to right
    SceneObject* burst = engine().create_object("Burst", win);
    add_rect(burst, kCenter, {0, 170}, {10, 10});
    auto* sparkles = burst->add_component<SparkleBurst>();
    for (int k = 0; k < 16; ++k) {
        const bool gold = k % 2 == 0;
        SceneObject* s =
            picture(burst, "Sparkle" + std::to_string(k + 1), {0, 0}, gold ? vec2{54, 54} : vec2{34, 34},
                    gold ? vec4{1, 0.85f, 0.25f, 1} : vec4{1, 1, 1, 1}, gold ? "star" : "circle");
        s->set_active(false);
        sparkles->sparkles.emplace_back(s->get_component<Image>());
    }
    fill->burst = sparkles;
}

// What ended the level, as the fail panel shows it: the clock, or the guard whose touch it was (the
// one nearest the player then), in his own colours.
std::function<void(bool)> build_fail_cause(LevelContext& ctx, SceneObject* fail) {
    SceneObject* cause = group(fail, "Cause");
    SceneObject* badge = picture(cause, "Guard", {0, 195}, {160, 160}, {0.86f, 0.88f, 0.92f, 1}, "circle");
    SceneObject* look = picture(badge, "Look", {0, 0}, {130, 130}, {0.25f, 0.3f, 0.45f, 1}, "guard");
    look->get_component<RectWidget>()->stretch();
    look->get_component<RectWidget>()->size_delta = {-28, -28};
    SceneObject* clock = picture(cause, "Clock", {0, 195}, {160, 160}, {1, 0.82f, 0.35f, 1}, "clock");
    Text* line = text(cause, "Text", "", kCenter, {0, 78}, {1400, 80}, 52);
    std::vector<Ref<SceneObject>> guards;
    for (const Ref<Enemy>& e : ctx.watch)
        if (e) guards.emplace_back(&e->object());
    if (ctx.pursuer) guards.emplace_back(&ctx.pursuer->object());
    Ref<SceneObject> pursuer(ctx.pursuer ? &ctx.pursuer->object() : nullptr);
    Ref<SceneObject> player(ctx.pc ? &ctx.pc->object() : ctx.pc2 ? &ctx.pc2->object() : nullptr);
    Ref<Text> title(fail->find("Title")->get_component<Text>());
    return [=, badge = Ref<SceneObject>(badge), look = Ref<Image>(look->get_component<Image>()),
            clock = Ref<SceneObject>(clock), line = Ref<Text>(line)](bool timed_out) {
        Ref<SceneObject> by;
        float nearest = std::numeric_limits<float>::max();
        for (const auto& g : guards)
            if (g && player) {
                const float d = glm::length(g->position() - player->position());
                if (d < nearest) nearest = d, by = g;
            }
        const bool guard = !timed_out && by;
        if (title) title->text = timed_out ? "Time's up!" : "Caught!";
        if (clock) clock->set_active(timed_out);
        if (badge) badge->set_active(guard);
        if (guard && look)
            if (auto* body = by->find("Body"))
                if (auto* m = body->get_component<MeshRenderer>()) look->color = m->material.color;
        if (line)
            line->text = timed_out       ? "You ran out of time."
                         : !guard        ? ""
                         : by == pursuer ? "He caught up with you!"
                                         : "A guard reached you!";
    };
}

// The win panel's star line as the clock on screen reads: it counts down, so each star count is
// named by the time left. Stars go by the level run's seconds used, strictly under each limit, so
// the line names the first reading that is sure to earn them. The run's count shows its seconds
// rounded: reading X means at least X - 0.5 left. The event hub's Timer drops a whole second per
// second used (the run's count starts with it). A limit the clock never gets under is any time left
// (the level is lost at zero).
std::string star_rule(const LevelMap& map) {
    const bool timer = map.hub == Hub::GameManager;
    const float clock = timer ? float(map.timer_seconds) : map.TotalAvailableTime;
    auto reading = [&](int limit, bool first) -> std::string {
        if (float(limit) >= clock) return "any time left";
        const int left = timer ? int(clock) - limit + 1 : int(std::floor(clock - float(limit) + 0.5f)) + 1;
        const std::string more = first ? " or more left" : "";
        if (!timer) return std::to_string(left) + " s" + more;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d", left / 60, left % 60);
        return std::string(buf) + more;
    };
    return "Stars: 3 with " + reading(map.TimeFor3star, true) + ", 2 with " + reading(map.TimeFor2star, false) +
           ", 1 with " + reading(map.TimeFor1star, false) + ". More stars, more cash.";
}

// Win and fail, with the hubs' events that show them.
void build_result_panels(LevelContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    MenuChanger* menu = ctx.menu;
    canvasmanager* run = ctx.run;
    GameManager* gm = ctx.gm;
    const int n = ctx.map.level;
    SceneObject* win = full_panel(canvas, "WinPanel", "Level complete!");
    build_stars(win, run);
    // What the stars are for, between the title and the row, in the terms of the clock on screen.
    const LevelMap& map = ctx.map;
    text(win, "StarRule", star_rule(map), kCenter, {0, 298}, {1400, 100}, 34)
        ->color = {1, 0.92f, 0.5f, 1};
    run->LevelCompletecashText = text(win, "Cash", "", kCenter, {160, 20}, {300, 100}, 72);
    run->LevelCompletecashText->align = 0;
    // The prize is cash: its banknote beside it.
    image(win, "CashIcon", kCenter, {-60, 28}, {90, 90}, {1, 1, 1, 1}, "cash")->get_component<Image>()->raycast_target =
        false;
    text(win, "CashName", "cash", kCenter, {-60, -30}, {120, 36}, 26);
    if (n < 15)
        button(win, "Next", "Next level", kCenter, {0, -130}, {480, Style::touch},
               [menu, n] { menu->ToLevel(n + 1); });
    else
        button(win, "Next", "Levels", kCenter, {0, -130}, {480, Style::touch}, [menu] { menu->To_Level_Menu(); });
    button(win, "Retry", "Retry", kCenter, {-420, -310}, {340, Style::touch}, [menu, n] { menu->ToLevel(n); });
    button(win, "Levels", "Levels", kCenter, {0, -310}, {340, Style::touch}, [menu] { menu->To_Level_Menu(); });
    button(win, "Home", "Home", kCenter, {420, -310}, {340, Style::touch}, [menu] { menu->HOME_Button(); });

    SceneObject* fail = full_panel(canvas, "FailPanel", "Caught!");
    auto show_cause = build_fail_cause(ctx, fail);
    button(fail, "Retry", "Retry", kCenter, {0, -70}, {480, Style::touch}, [menu, n] { menu->ToLevel(n); });
    button(fail, "Levels", "Levels", kCenter, {-260, -250}, {340, Style::touch}, [menu] { menu->To_Level_Menu(); });
    button(fail, "Home", "Home", kCenter, {260, -250}, {340, Style::touch}, [menu] { menu->HOME_Button(); });

    run->gameplayPanel = ctx.gameplay;
    run->buttonIteracteble = ctx.interact;
    run->levelTimerText = ctx.timer_text;
    run->levelWinPanel.add(show(win, true));
    run->levelWinPanel.add([run = Ref<canvasmanager>(run)] {
        if (run) run->Win(1);
    });
    run->levelFailPanel.add([show_cause, run = Ref<canvasmanager>(run)] {
        if (run) show_cause(run->TotalAvailableTime <= 0);
    });
    run->levelFailPanel.add(show(fail, true));
    if (gm) {
        gm->Canvas_Buttons = ctx.gameplay;
        gm->buttonIteracteble = ctx.interact;
        gm->OnGameComplete.add(show(win, true));
        gm->OnGameComplete.add([run = Ref<canvasmanager>(run)] {
            if (run) run->Win(1);
        });
        gm->OnGameOver.add(
            [show_cause, timer = Ref<Timer>(ctx.timer)] { show_cause(timer && timer->timeInSeconds < 1); });
        gm->OnGameOver.add(show(fail, true));
    }
}

// A panel the pause panel opens over itself: it opens with the pause panel hidden, and its Close
// (B, Escape) goes back to the pause, the level still frozen.
SceneObject* sub_panel(SceneObject* parent, const std::string& name, const std::string& title, SceneObject* pause) {
    SceneObject* p = full_panel(parent, name, title);
    Button* close = back_on_b(button(p, "Close", "Back", kCenter, {0, -220}, {420, Style::touch},
                                     [hide = show(p, false), back = show(pause, true)] {
                                         hide();
                                         back();
                                     }));
    add_key_shortcut(&close->object(), Key::escape);
    return p;
}

// One pause panel in every level, titled the same, holding all that is not play: Resume and Retry,
// the settings, the level menu, home, the shop and no-ads. The pause button (Escape, a pad's Start)
// opens it through the level's hub: the event hub's pause where there is one, else the level run's
// settings entry, which freezes the level the same way.
void build_menu_panels(LevelContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    MenuChanger* menu = ctx.menu;
    canvasmanager* run = ctx.run;
    GameManager* gm = ctx.gm;
    const int n = ctx.map.level;

    SceneObject* pause_panel = full_panel(canvas, "PausePanel", "Paused");
    std::function<void()> resume = gm ? std::function<void()>([gm] { gm->resume(); })
                                      : std::function<void()>([run] { run->Settings_Exit(); });
    // Resume, the largest, takes a pad's ring first.
    Button* resume_button =
        back_on_b(button(pause_panel, "Resume", "Resume", kCenter, {0, 140}, {580, Style::touch}, resume));
    add_key_shortcut(&resume_button->object(), Key::escape);
    const float row2 = 140 - Style::touch - 30, row3 = row2 - Style::touch - 30, column = 420;
    button(pause_panel, "Retry", "Retry", kCenter, {-column, row2}, {340, Style::touch},
           [menu, n] { menu->ToLevel(n); });
    Button* settings = button(pause_panel, "Settings", "Settings", kCenter, {0, row2}, {340, Style::touch}, {}, 44);
    button(pause_panel, "Levels", "Levels", kCenter, {column, row2}, {340, Style::touch},
           [menu] { menu->To_Level_Menu(); });
    button(pause_panel, "Home", "Home", kCenter, {-column, row3}, {340, Style::touch}, [menu] { menu->HOME_Button(); });
    button(pause_panel, "Shop", "Shop", kCenter, {0, row3}, {340, Style::touch}, [run] { run->Shop_Panel_function(); });
    button(pause_panel, "RemoveAds", "No ads", kCenter, {column, row3}, {340, Style::touch},
           [run] { run->Remove_Ads_enter(); });
    if (gm) {
        ctx.pause->on_click.add_scene_listener([gm] { gm->pause(); });
        gm->OnPauseEvents.add(show(pause_panel, true));
        gm->OnResumeEvents.add(show(pause_panel, false));
    } else {
        ctx.pause->on_click.add_scene_listener([run] { run->Settings_enter(); });
        run->OnSettingsEnterEvents.add(show(pause_panel, true));
        run->OnSettingsExitEvents.add(show(pause_panel, false));
    }

    SettingsParts parts = build_settings_panel(canvas, true);
    SceneObject* settings_panel = parts.panel;
    ctx.input->speedSlider = parts.run_speed;
    ctx.input->RotationSlider = parts.look_speed;
    Button* back = back_on_b(button(settings_panel, "Close", "Back", kCenter, {0, kPanelRow}, {580, Style::touch},
                                    [hide = show(settings_panel, false), back = show(pause_panel, true)] {
                                        hide();
                                        back();
                                    }));
    add_key_shortcut(&back->object(), Key::escape);
    settings->on_click.add_scene_listener(show(pause_panel, false));
    settings->on_click.add_scene_listener(show(settings_panel, true));

    SceneObject* shop_panel = sub_panel(canvas, "ShopPanel", "Shop", pause_panel);
    text(shop_panel, "Body", "New characters are sold in the start menu for the cash you win.", kCenter,
         {0, 40}, {1500, 160}, 48);
    run->Shop_Panel.add(show(pause_panel, false));
    run->Shop_Panel.add(show(shop_panel, true));

    SceneObject* ads_panel = sub_panel(canvas, "RemoveAdsPanel", "Remove ads", pause_panel);
    text(ads_panel, "Body", "Ads keep Tiptoe free. Thank you for playing!", kCenter, {0, 40}, {1500, 160},
         48);
    run->OnRemove_AdsEnterEvents.add(show(pause_panel, false));
    run->OnRemove_AdsEnterEvents.add(show(ads_panel, true));
}

}  // namespace

// ctx must already hold the canvas, menu, run, settings and pause buttons, and the player's input,
// as these are used without a test. The guards and the player's controller must be there too for
// the fail panel to name a culprit.
void build_level_panels(LevelContext& ctx) {
    build_result_panels(ctx);
    build_menu_panels(ctx);
}

}  // namespace scenes
