/*
 * Builds a level in one pass over a LevelContext that lives only for the call. The hubs take their
 * numbers from the map, and later builders read the pointers and lists left by earlier ones.
 * Callbacks that run after the build must hold those pieces themselves, not the context.
 */
#include "scenes/level_builder.h"

#include "ads/NetworkAdsScript.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "run/GameManager.h"
#include "run/GuidelineUi.h"
#include "run/Timer.h"
#include "run/UiManager.h"
#include "run/canvasmanager.h"
#include "scenes/level_context.h"
#include "scenes/level_kit.h"
#include "scenes/MenuChanger.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace scenes {

// Hubs first: everything after them finds them.
void build_level_hubs(LevelContext& ctx) {
    const LevelMap& map = ctx.map;
    ctx.menu = engine().create_object("MenuChanger")->add_component<MenuChanger>();
    engine().create_object("NetworkAds")->add_component<NetworkAdsScript>();
    ctx.run = engine().create_object("LevelRun")->add_component<canvasmanager>();
    if (map.hub == Hub::GameManager) {
        ctx.gm = engine().create_object("GameManager")->add_component<GameManager>();
        ctx.timer = engine().create_object("Timer")->add_component<Timer>();
        // No countdown runs during a tour: the Timer starts when it ends.
        ctx.timer->set_enabled(map.intro == IntroKind::none);
    }
    if (map.intro != IntroKind::none) {
        ctx.goal_only = map.tour_beyond_goal() && PlayerPrefHelper::GetTourSeen(map.level);
        // When goal_only holds, a map with four views gets one page and so one intro camera;
        // without an intro, pages stays empty and no intro camera is made.
        ctx.pages = ctx.goal_only ? std::vector<IntroView>{map.goal()} : map.views;
    }
    ctx.guideline = engine().create_object("GuidelineUi")->add_component<GuidelineUi>();
    ctx.icon = engine().create_object("UiManager")->add_component<UiManager>();

    canvasmanager* run = ctx.run;
    run->level = map.level;
    run->TotalAvailableTime = map.TotalAvailableTime;
    run->WinCashPrize = map.WinCashPrize;
    run->TimeFor3star = map.TimeFor3star;
    run->TimeFor2star = map.TimeFor2star;
    run->TimeFor1star = map.TimeFor1star;
    run->startTime = map.intro == IntroKind::none;  // with an intro, the clock starts when the tour ends
    if (ctx.gm) {
        ctx.gm->level = map.level;
        // The HUD clock starts from the same number: 90 shows as 01 and 30.
        ctx.gm->time = map.timer_seconds;
    }
}

void build_level_scene(const LevelMap& map) {
    LevelContext ctx(map);
    build_level_hubs(ctx);
    build_level_geometry(ctx);
    build_level_furniture(ctx);
    build_level_lamps(ctx);
    build_level_cameras(ctx);
    build_level_player(ctx);
    build_level_guards(ctx);
    build_level_props(ctx);
    // The grid is built from ctx.nav as it stands here, so a builder that adds solids has to run
    // above this line.
    navigation().build(ctx.nav);
    // The HUD finds the Player by name and walks the guard, butel and goal lists, so it needs the
    // builders that fill them to have run.
    build_level_hud(ctx);
    build_level_panels(ctx);
    build_level_intro(ctx);
    build_level_sounds(ctx);
}

}  // namespace scenes
