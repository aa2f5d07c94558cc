// The level's panels over the play: the win panel with its stars and cash, the fail panel, and
// the settings, pause, shop and remove-ads panels, each wired to the level's hubs. Only buttons
// that leave the scene go through MenuChanger.
#include <string>

#include "platform/character/character_input.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "run/canvasmanager.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/settings_panel.h"
#include "scenes/ui_kit.h"
#include "shell/MenuChanger.h"

using namespace plat;

namespace scenes {

namespace {

// The settings panel's row of buttons under its switches; Resume, the largest, takes a pad's ring first.
constexpr float kPanelRow = -310;

SceneObject* full_panel(SceneObject* parent, const std::string& name, const std::string& title) {
    SceneObject* p = panel(parent, name, {0.05f, 0.06f, 0.1f, 0.9f});
    text(p, "Title", title, kTop, {0, -170}, {1400, 150}, 100);
    p->set_active(false);
    return p;
}

// Win and fail, with the hubs' events that show them.
void build_result_panels(LevelContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    MenuChanger* menu = ctx.menu;
    canvasmanager* run = ctx.run;
    GameManager* gm = ctx.gm;
    const int n = ctx.map.level;
    SceneObject* win = full_panel(canvas, "WinPanel", "Level complete!");
    SceneObject* stars = group(win, "Stars");
    for (int k = 0; k < 3; ++k) {
        SceneObject* star = image(stars, "Star" + std::to_string(k + 1), kCenter, {-170.0f + 170.0f * k, 170},
                                  {150, 150}, {1, 0.9f, 0.2f, 1}, "star");
        star->set_active(false);
        run->Stars.push_back(star);
    }
    run->LevelCompletecashText = text(win, "Cash", "", kCenter, {0, 20}, {600, 100}, 72);
    if (n < 15)
        button(win, "Next", "Next level", kCenter, {0, -130}, {480, 130},
               [menu, n] { menu->ToLevel(n + 1); });
    else
        button(win, "Next", "Levels", kCenter, {0, -130}, {480, 130}, [menu] { menu->To_Level_Menu(); });
    button(win, "Retry", "Retry", kCenter, {-420, -300}, {340, 120}, [menu, n] { menu->ToLevel(n); });
    button(win, "Levels", "Levels", kCenter, {0, -300}, {340, 120}, [menu] { menu->To_Level_Menu(); });
    button(win, "Home", "Home", kCenter, {420, -300}, {340, 120}, [menu] { menu->HOME_Button(); });

    SceneObject* fail = full_panel(canvas, "FailPanel", "Caught!");
    // The title says why: the guard's touch, or the clock that ends the level at zero.
    auto title = [t = Ref<Text>(fail->find("Title")->get_component<Text>())](bool timed_out) {
        if (t) t->text = timed_out ? "Time's up!" : "Caught!";
    };
    button(fail, "Retry", "Retry", kCenter, {0, -40}, {480, 130}, [menu, n] { menu->ToLevel(n); });
    button(fail, "Levels", "Levels", kCenter, {-260, -220}, {340, 120}, [menu] { menu->To_Level_Menu(); });
    button(fail, "Home", "Home", kCenter, {260, -220}, {340, 120}, [menu] { menu->HOME_Button(); });

    run->gameplayPanel = ctx.gameplay;
    run->buttonIteracteble = ctx.interact;
    run->levelTimerText = ctx.timer_text;
    run->levelWinPanel.add(show(win, true));
    run->levelWinPanel.add([run = Ref<canvasmanager>(run)] {
        if (run) run->Win(1);
    });
    run->levelFailPanel.add([title, run = Ref<canvasmanager>(run)] {
        if (run) title(run->TotalAvailableTime <= 0);
    });
    run->levelFailPanel.add(show(fail, true));
    if (gm) {
        gm->Canvas_Buttons = ctx.gameplay;
        gm->buttonIteracteble = ctx.interact;
        gm->OnGameComplete.add(show(win, true));
        gm->OnGameComplete.add([run = Ref<canvasmanager>(run)] {
            if (run) run->Win(1);
        });
        gm->OnGameOver.add([title, timer = Ref<Timer>(ctx.timer)] { title(timer && timer->timeInSeconds < 1); });
        gm->OnGameOver.add(show(fail, true));
    }
}

void build_menu_panels(LevelContext& ctx) {
    SceneObject* canvas = ctx.canvas;
    MenuChanger* menu = ctx.menu;
    canvasmanager* run = ctx.run;
    GameManager* gm = ctx.gm;
    Button* settings = ctx.settings;
    Button* pause = ctx.pause;
    SettingsParts parts = build_settings_panel(canvas, true);
    SceneObject* settings_panel = parts.panel;
    ctx.input->speedSlider = parts.run_speed;
    ctx.input->RotationSlider = parts.look_speed;
    if (gm) {
        back_on_b(button(settings_panel, "Close", "Resume", kCenter, {0, kPanelRow}, {380, 120},
                         [gm] { gm->Settings_Exit(); }));
        settings->on_click.add_scene_listener([gm] { gm->Settings_enter(); });
        gm->OnSettingsEnterEvents.add(show(settings_panel, true));
        gm->OnSettingsExitEvents.add(show(settings_panel, false));
        SceneObject* pause_panel = full_panel(canvas, "PausePanel", "Paused");
        back_on_b(button(pause_panel, "Resume", "Resume", kCenter, {0, 0}, {480, 130}, [gm] { gm->resume(); }));
        // The settings are one tap from the pause too: back to play, straight into the settings.
        button(pause_panel, "Settings", "Settings", kCenter, {0, -200}, {300, 120}, [gm] {
            gm->resume();
            gm->Settings_enter();
        }, 40);
        button(pause_panel, "Levels", "Levels", kCenter, {-400, -200}, {300, 120},
               [menu] { menu->To_Level_Menu(); });
        button(pause_panel, "Home", "Home", kCenter, {400, -200}, {300, 120},
               [menu] { menu->HOME_Button(); });
        pause->on_click.add_scene_listener([gm] { gm->pause(); });
        gm->OnPauseEvents.add(show(pause_panel, true));
        gm->OnResumeEvents.add(show(pause_panel, false));
    } else {
        // Without the event hub the level run's settings panel is also the pause screen.
        back_on_b(button(settings_panel, "Close", "Resume", kCenter, {0, kPanelRow}, {380, 120},
                         [run] { run->Settings_Exit(); }));
        settings->on_click.add_scene_listener([run] { run->Settings_enter(); });
        pause->on_click.add_scene_listener([run] { run->Settings_enter(); });
        run->OnSettingsEnterEvents.add(show(settings_panel, true));
        run->OnSettingsExitEvents.add(show(settings_panel, false));
    }
    button(settings_panel, "Levels", "Levels", kCenter, {-400, kPanelRow}, {300, 110},
           [menu] { menu->To_Level_Menu(); });
    button(settings_panel, "Home", "Home", kCenter, {400, kPanelRow}, {300, 110}, [menu] { menu->HOME_Button(); });

    SceneObject* shop_panel = full_panel(canvas, "ShopPanel", "Shop");
    text(shop_panel, "Body", "New characters are sold in the start menu for the cash you win.", kCenter,
         {0, 40}, {1500, 160}, 48);
    back_on_b(button(shop_panel, "Close", "Close", kCenter, {0, -200}, {420, 130},
                     [run] { run->Shop_Panel_function_exit(); }));
    run->Shop_Panel.add(show(shop_panel, true));
    run->Shop_Panel_Exit.add(show(shop_panel, false));

    SceneObject* ads_panel = full_panel(canvas, "RemoveAdsPanel", "Remove ads");
    text(ads_panel, "Body", "Ads keep Tiptoe free. Thank you for playing!", kCenter, {0, 40}, {1500, 160},
         48);
    back_on_b(button(ads_panel, "Close", "Close", kCenter, {0, -200}, {420, 130}, [run] { run->Remove_Ads_Exit(); }));
    run->OnRemove_AdsEnterEvents.add(show(ads_panel, true));
    run->OnRemove_AdsExitEvents.add(show(ads_panel, false));
}

}  // namespace

void build_level_panels(LevelContext& ctx) {
    build_result_panels(ctx);
    build_menu_panels(ctx);
}

}  // namespace scenes
