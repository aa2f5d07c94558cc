// A level's run controller wired as a level scene wires it: in-play panel with the interact button,
// win and fail panels shown by their event lists, the timer and cash texts, three stars.
#pragma once

#include <string>

#include "engine_fixture.h"
#include "platform/ads/ads.h"
#include "platform/ui/ui.h"
#include "run/canvasmanager.h"

// The pointers refer to objects of the scene they were built in. They are of no use once another
// scene is opened, so build the parts again then.
struct LevelRunParts {
    canvasmanager* run = nullptr;
    plat::SceneObject* gameplay = nullptr;
    plat::SceneObject* winPanel = nullptr;
    plat::SceneObject* failPanel = nullptr;
    plat::Button* interactButton = nullptr;
    plat::Text* timerText = nullptr;
    plat::Text* cashText = nullptr;
    plat::SceneObject* stars[3] = {};
};

// Call inside a scene builder.
inline LevelRunParts make_level_run(int level = 1) {
    using namespace plat;
    LevelRunParts p;
    SceneObject* canvas = make_canvas("Canvas");
    p.run = engine().create_object("canvasmanager")->add_component<canvasmanager>();
    p.gameplay = engine().create_object("Gameplay", canvas);
    p.gameplay->add_component<RectWidget>()->stretch();
    auto* interact = engine().create_object("Interact", p.gameplay);
    add_rect(interact, {0.9f, 0.1f}, {0, 0}, {200, 200});
    interact->add_component<Image>();
    p.interactButton = interact->add_component<Button>();
    p.timerText = engine().create_object("Timer", p.gameplay)->add_component<Text>();
    p.winPanel = engine().create_object("WinPanel", canvas);
    p.winPanel->set_active(false);
    p.cashText = engine().create_object("Cash", p.winPanel)->add_component<Text>();
    for (int i = 0; i < 3; ++i) {
        p.stars[i] = engine().create_object("Star" + std::to_string(i), p.winPanel);
        // The stars start hidden, so an active one was turned on by the code under test.
        // `Stars[i]` and `stars[i]` are the same object, which the star checks rely on.
        p.stars[i]->set_active(false);
        p.run->Stars.push_back(p.stars[i]);
    }
    p.failPanel = engine().create_object("FailPanel", canvas);
    p.failPanel->set_active(false);

    p.run->level = level;
    p.run->gameplayPanel = p.gameplay;
    p.run->buttonIteracteble = p.interactButton;
    p.run->levelTimerText = p.timerText;
    p.run->LevelCompletecashText = p.cashText;
    // The lists outlive this function, so the lambdas copy the two pointers. Capturing `p` by
    // reference would dangle after the return.
    SceneObject* win = p.winPanel;
    SceneObject* fail = p.failPanel;
    p.run->levelWinPanel.add([win] { win->set_active(true); });
    p.run->levelFailPanel.add([fail] { fail->set_active(true); });
    return p;
}

// The cast is unchecked: it holds only while the engine was given a `ScriptedAds`, and is
// undefined behaviour with another implementation.
inline plat::ScriptedAds& scripted_ads() { return static_cast<plat::ScriptedAds&>(plat::engine().ads()); }

// Lines at error level containing `text`.
inline int error_lines(const std::string& text) {
    // Counts lines, not occurrences, since each comparison adds 0 or 1. The log is not cleared
    // when a scene is opened, so lines from an earlier scene of the same test count too.
    int n = 0;
    for (auto& l : plat::log().lines())
        n += l.level == plat::LogLevel::error && l.text.find(text) != std::string::npos;
    return n;
}
