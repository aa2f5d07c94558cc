// A real level scene in play for the tests of this folder: the game started at a chosen screen
// size, a headless runner for the player's hands, and the way into play past the tour and any ad card.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "backend/headless/sim.h"
#include "game_fixture.h"
#include "platform/ads/ads.h"
#include "platform/engine.h"
#include "scenes/MenuChanger.h"

template <class Param>
class LevelPlay : public testing::TestWithParam<Param> {
protected:
    void open(int w, int h) {
        eng.input().set_screen_size(w, h);
        game_fixture::start_game(eng);
        runner = std::make_unique<plat::sim::Runner>(eng, out, "play");
    }
    bool run(const std::string& lines) {
        plat::sim::ParseError error;
        auto cmds = plat::sim::parse(lines, "play", error);
        return cmds && !runner->run(*cmds).error;
    }
    bool shown(const std::string& path) const {
        plat::SceneObject* o = eng.find(path);
        return o && o->active_in_hierarchy();
    }
    void load_level(int n) { ASSERT_TRUE(run("scene " + std::string(MenuChanger::LevelSceneName(n)) + "\nframes 2")); }
    // Into play: past the tour and any ad card, the player's hands off.
    void start_level(int n) {
        load_level(n);
        play_on();
    }
    // From the level's tour into play.
    void play_on() {
        for (int i = 0; i < 400 && !shown("Canvas/Gameplay/Stick"); ++i) {
            if (!close_ad() && shown("Canvas/Intro/Text/Skip")) run("press Canvas/Intro/Text/Skip");
            run("frames 3");
        }
        ASSERT_TRUE(shown("Canvas/Gameplay/Stick"));
    }
    // Presses an ad card's close once it lets the player, as he does; false when no card is up.
    bool close_ad() {
        if (!eng.ads().card_showing()) return false;
        for (int i = 0; i < 400 && eng.ads().card_showing(); ++i) run("press AdCard/Close") || run("frames 3");
        return true;
    }

    plat::Engine eng;
    std::ostringstream out;
    std::unique_ptr<plat::sim::Runner> runner;
};
