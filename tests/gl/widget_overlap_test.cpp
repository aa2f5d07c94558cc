// No text or control of any screen a player can reach covers another: every scene, and the panels
// its buttons open, at each screen shape the game supports and at both text sizes. A text counts by
// the ink the UI font draws, a control by its tap area, a picture by its drawn rect; closer than a
// pixel is touching.
//
// A picture counts only where it is drawn over a text or a control (a lock on a number, a dot on its
// word, a panel over a button); whatever sits on a picture sits on its background. Also allowed: a
// widget on an ancestor, or on a tap field drawn beneath it that holds it whole; a tap area drawn as
// at most a veil over what takes no taps. A widget wholly under a later opaque panel that takes the
// finger (a dialog over the screen it covers) is out of sight and takes no part.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/gl/font_data.h"
#include "backend/headless/sim.h"
#include "game_fixture.h"
#include "platform/ads/ads.h"
#include "platform/device/device.h"
#include "platform/ui/ui.h"
#include "run/canvasmanager.h"
#include "scenes/MenuChanger.h"
#include "scenes/ui_kit.h"
#include "shell/GameSettings.h"
#include "text_ink.h"

using namespace plat;

namespace {

struct Screen {
    const char* name;
    int w, h;
};
constexpr Screen kScreens[] = {
    {"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080}};

enum class Kind { text, tap, picture };

struct Widget {
    Graphic* g;
    Kind kind;
    Rect rect;  // on the screen: a text's ink, a control's tap area, a picture's drawn rect
};

std::string str(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "[%.0f,%.0f..%.0f,%.0f]", r.min.x, r.min.y, r.max.x, r.max.y);
    return b;
}

bool takes_taps(const Graphic& g) {
    if (!g.raycast_target) return false;
    for (auto& c : g.object().components())
        if (c->live() && (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) ||
                          dynamic_cast<PointerArea*>(c.get())))
            return true;
    return false;
}

bool holds(const Rect& outer, const Rect& inner) {
    return outer.min.x <= inner.min.x + 0.5f && outer.min.y <= inner.min.y + 0.5f &&
           outer.max.x >= inner.max.x - 0.5f && outer.max.y >= inner.max.y - 0.5f;
}

// Closer than a pixel counts: a text touching a picture reads as cut by it.
bool overlap(const Rect& a, const Rect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > -1.0f &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > -1.0f;
}

bool ancestor_or_self(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* o = b; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// Marks the game keeps over a guard or at the play area's edge pointing to him or the goal: they
// follow the world, over the controls by design, and are no part of the layout.
bool follows_the_world(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->name.rfind("ChaseMark_", 0) == 0 || p->name == "GuardMarker" || p->name == "GoalMarker")
            return true;
    return false;
}

// One screen a player can reach: a scene, and what the player does in it to get there.
struct View {
    std::string name;
    std::string scene;
    std::function<void(class WidgetOverlap&)> open;
};

class WidgetOverlap : public ::testing::Test {
public:
    // Plays sim commands; a view that cannot be reached fails once and is not looked at.
    void run(const std::string& lines) {
        if (broken) return;
        sim::ParseError error;
        auto cmds = sim::parse(lines, "overlap", error);
        if (!cmds) {
            broken = true;
            ADD_FAILURE() << view << ": " << error.message();
            return;
        }
        const sim::Result r = runner->run(*cmds);
        if (r.error || r.failed) {
            broken = true;
            ADD_FAILURE() << view << ": " << out.str();
        }
    }
    void fail(const std::string& why) {
        if (!broken) ADD_FAILURE() << view << ": " << why;
        broken = true;
    }
    bool shown(const std::string& path) {
        SceneObject* o = eng().find(path);
        return o && o->active_in_hierarchy();
    }
    // Any interstitial a panel brought up, closed as a player closes it.
    void close_card() {
        for (int i = 0; i < 10 && eng().ads().card_showing(); ++i) {
            run("seconds 1");
            if (shown("AdCard/Close") && eng().find("AdCard/Close")->get_component<Button>()->usable())
                run("press AdCard/Close\nframes 1");
        }
        if (eng().ads().card_showing()) fail("the ad card does not close");
    }
    // Into a level's play: past its tour, if it has one.
    void into_play() {
        run("seconds 2.5");
        if (shown("Canvas/Intro/Text/Skip")) run("press Canvas/Intro/Text/Skip\nframes 2");
        run("seconds 1");
    }

    Engine& eng() { return *engine; }
    std::unique_ptr<Engine> engine;
    std::string view;
    bool broken = false;

protected:
    void SetUp() override {
        font.load(gl::baked_font());
        ASSERT_TRUE(font.ready());
    }

    std::vector<Widget> widgets() {
        std::vector<Widget> out;
        const vec2 screen = eng().input().screen_size();
        for (Graphic* g : eng().system<UiSystem>().draw_order()) {
            auto* r = g->rect();
            if (!r || follows_the_world(g->object())) continue;
            Widget w{g, Kind::picture, r->drawn_rect()};
            if (auto* t = dynamic_cast<Text*>(g)) {
                const TextInk ink = text_ink(font, *t);
                if (ink.empty || g->color.w < 0.05f) continue;
                w.kind = Kind::text, w.rect = ink.box;
            } else if (takes_taps(*g)) {
                w.kind = Kind::tap, w.rect = r->screen_rect();
            } else if (g->color.w < 0.05f) {
                continue;
            }
            w.rect.min = glm::max(w.rect.min, vec2(0)), w.rect.max = glm::min(w.rect.max, screen);
            if (w.rect.max.x - w.rect.min.x < 0.5f || w.rect.max.y - w.rect.min.y < 0.5f) continue;
            out.push_back(w);
        }
        return out;
    }

    // Every overlap on the screen as it is now, one line each.
    std::vector<std::string> overlaps() {
        std::vector<Widget> all = widgets();
        std::vector<bool> hidden(all.size(), false);
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size() && !hidden[i]; ++j) {
                const Widget& cover = all[j];
                hidden[i] = cover.kind == Kind::picture && cover.g->raycast_target &&
                            cover.g->color.w >= 0.5f && holds(cover.rect, all[i].rect);
            }
        std::vector<std::string> found;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Widget& under = all[i];
                const Widget& over = all[j];
                if (hidden[i] || hidden[j]) continue;
                // A picture counts where it is drawn over a text or a control, not under one.
                if (under.kind == Kind::picture) continue;
                if (!overlap(under.rect, over.rect)) continue;
                if (ancestor_or_self(&under.g->object(), &over.g->object()) ||
                    ancestor_or_self(&over.g->object(), &under.g->object()))
                    continue;
                if (under.kind == Kind::tap && holds(under.rect, over.rect)) continue;
                // A tap area that draws at most a veil hides nothing of what takes no taps.
                if (over.kind == Kind::tap && over.g->color.w < 0.5f && under.kind != Kind::tap) continue;
                found.push_back(over.g->object().path() + " " + str(over.rect) + " over " +
                                under.g->object().path() + " " + str(under.rect));
            }
        return found;
    }

    // Opens `v` once per text size and looks at it on every screen shape.
    void check(const View& v) {
        for (bool large : {false, true}) {
            runner.reset();
            engine.reset();
            engine = std::make_unique<Engine>();
            game_fixture::start_game(eng());
            out.str("");
            runner = std::make_unique<sim::Runner>(eng(), out, "overlap");
            eng().input().set_screen_size(1280, 720);
            eng().store().set(GameSettings::LargeTextKey, large ? 1 : 0);
            view = v.name;
            broken = false;
            run("scene " + v.scene + "\nframes 2");
            v.open(*this);
            if (broken) return;
            for (const Screen& s : kScreens) {
                eng().input().set_screen_size(s.w, s.h);
                eng().frame(1.0 / 64.0);
                const auto w = widgets();
                EXPECT_FALSE(w.empty()) << v.name << ": nothing to see";
                for (const auto& line : overlaps())
                    ADD_FAILURE() << v.name << " / " << s.name << " / text x" << (large ? "1.2" : "1") << ": "
                                  << line;
            }
        }
    }

    gl::FontAtlas font;
    std::ostringstream out;
    std::unique_ptr<sim::Runner> runner;
};

void nothing(WidgetOverlap&) {}
auto step(std::string lines) {
    return [lines = std::move(lines)](WidgetOverlap& t) { t.run(lines); };
}

// A link pressed on a machine with no browser: the screen says it could not open.
auto no_browser(std::string lines) {
    return [lines = std::move(lines)](WidgetOverlap& t) {
        static_cast<RecordingDevice&>(t.eng().device()).links_fail = true;
        t.run(lines + "\nframes 30\nexpect active Canvas/Notice/Strip true");
    };
}

std::vector<View> views() {
    std::vector<View> v = {
        {"splash", "00_Splash", nothing},
        {"start menu", "01_Start_Menu", step("frames 30")},
        {"start menu: how to play", "01_Start_Menu",
         step("frames 30\npress Canvas/MainMenu/Help\nframes 30")},
        {"start menu: settings", "01_Start_Menu",
         step("frames 30\npress Canvas/MainMenu/Settings\nframes 30")},
        {"start menu: reset", "01_Start_Menu", step("frames 30\npress Canvas/MainMenu/Reset\nframes 30")},
        {"characters", "01_Start_Menu", step("frames 30\npress Canvas/MainMenu/Characters\nseconds 2.6")},
        {"characters: not enough cash", "01_Start_Menu",
         step("frames 30\npress Canvas/MainMenu/Characters\nseconds 2.6\npress "
              "Canvas/CharacterSelection/Next\n"
              "press Canvas/CharacterSelection/Buy\nframes 30")},
        {"characters: the last", "01_Start_Menu",
         step("frames 30\npress Canvas/MainMenu/Characters\nseconds 2.6\npress "
              "Canvas/CharacterSelection/Next\n"
              "press Canvas/CharacterSelection/Next\npress Canvas/CharacterSelection/Next\nframes 30")},
        {"level menu", "02_Levels_Menu", step("frames 30")},
        {"level menu, levels won", "02_Levels_Menu", step("store Level 6\nscene 02_Levels_Menu\nframes 30")},
        {"start menu: a link that cannot open", "01_Start_Menu",
         no_browser("frames 30\npress Canvas/MainMenu/Rate")},
        {"level menu: a locked level", "02_Levels_Menu",
         [](WidgetOverlap& t) {
             t.run("frames 30");
             const vec2 at =
                 t.eng().find("Canvas/Level2")->get_component<RectWidget>()->screen_rect().center();
             t.run("tap " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) +
                   "\nframes 10\nexpect active Canvas/Notice/Strip true");
         }},
        {"pet menu", "018_Pet_Menu", step("frames 90")},
        {"pet menu: a link that cannot open", "018_Pet_Menu", no_browser("frames 90\npress Canvas/Privacy")},
        {"pet menu: quit", "018_Pet_Menu",
         step("frames 90\npress Canvas/Quit\nframes 30\nexpect active Canvas/QuitConfirm true")},
        {"pet house", "019_Pet_House", step("frames 30")},
        {"pet house: kitchen", "019_Pet_House", step("frames 30\npress Canvas/Rooms/Kitchen\nframes 60")},
        {"pet house: store", "019_Pet_House",
         step("frames 30\npress Canvas/Rooms/Kitchen\nframes 30\npress Canvas/OpenFridge\nframes 60")},
        {"pet house: food to give", "019_Pet_House",
         step(
             "frames 30\npress Canvas/Rooms/Kitchen\nframes 30\npress Canvas/OpenFridge\nframes 60\n"
             "press Canvas/Store/Buy0\npress Canvas/Store/Buy1\npress Canvas/Store/CloseFridge\nframes 120")},
        {"pet house: not enough coins", "019_Pet_House",
         step("store currentCoins 0\nscene 019_Pet_House\nframes 30\npress Canvas/Rooms/Kitchen\nframes 30\n"
              "press Canvas/OpenFridge\nframes 60\npress Canvas/Store/Buy2\nframes 30")},
        {"pet house: shower", "019_Pet_House", step("frames 30\npress Canvas/Rooms/Shower\nframes 60")},
        {"pet house: bedroom", "019_Pet_House", step("frames 30\npress Canvas/Rooms/Bedroom\nframes 60")},
        {"pet house: asleep", "019_Pet_House",
         step("frames 30\npress Canvas/Rooms/Bedroom\nframes 60\npress Canvas/Sleep\nframes 60")},
        {"pet house: recording", "019_Pet_House", step("frames 30\npress Canvas/Record\nframes 30")},
        {"pet house: recorded", "019_Pet_House", step("frames 30\npress Canvas/Record\nseconds 8")},
        {"treat game", "019_Pet_House", step("frames 30\npress Canvas/MiniGame\nframes 60")},
        {"treat game: a new best", "019_Pet_House",
         step("frames 30\npress Canvas/MiniGame\nframes 2\ndrag Canvas/TreatGame/Field -250 0\nseconds 31")},
        {"treat game: short of the best", "019_Pet_House",
         step("store TreatGameBest 36\nscene 019_Pet_House\nframes 30\npress Canvas/MiniGame\nseconds 31")},
    };
    for (int n = 1; n <= 15; ++n) {
        const std::string scene = MenuChanger::LevelSceneName(n);
        const std::string level = "level " + std::to_string(n);
        v.push_back({level + ": tour", scene, step("seconds 2.5")});
        v.push_back({level, scene, [](WidgetOverlap& t) { t.into_play(); }});
        v.push_back({level + ": paused", scene, [](WidgetOverlap& t) {
                         t.into_play();
                         t.run("press Canvas/Gameplay/Pause\nframes 2");
                         t.close_card();
                     }});
        for (const char* button : {"Settings", "Shop", "RemoveAds"})
            v.push_back({level + ": paused, " + button, scene, [button](WidgetOverlap& t) {
                             t.into_play();
                             t.run("press Canvas/Gameplay/Pause\nframes 2");
                             t.close_card();
                             t.run(std::string("press Canvas/PausePanel/") + button + "\nframes 2");
                         }});
        v.push_back({level + ": won", scene, [](WidgetOverlap& t) {
                         t.into_play();
                         if (!canvasmanager::Instance) return t.fail("no level run");
                         canvasmanager::Instance->Winmethod();
                         t.close_card();
                         t.run("seconds 4");  // the stars lit and their sparkles gone
                     }});
        if (n == 1)  // the clock's loss, with its own title and line
            v.push_back({level + ": out of time", scene, [](WidgetOverlap& t) {
                             t.into_play();
                             if (!canvasmanager::Instance) return t.fail("no level run");
                             canvasmanager::Instance->TotalAvailableTime = 0.5f;
                             t.run("seconds 1.5\nexpect text Canvas/FailPanel/Title \"Time's up!\"");
                             t.close_card();
                             t.run("seconds 1");
                         }});
        v.push_back({level + ": caught", scene, [](WidgetOverlap& t) {
                         t.into_play();
                         if (!canvasmanager::Instance) return t.fail("no level run");
                         canvasmanager::Instance->Failmethod();
                         t.close_card();
                         t.run("seconds 1");
                     }});
    }
    return v;
}

// The rules on a screen made for them: a label on its button and a button on its panel pass; an icon
// over part of a text, and a dialog's button over a button it does not hide, are found; a button the
// dialog covers whole is out of sight.
TEST_F(WidgetOverlap, FindsWhatCoversAndPassesWhatSitsOnItsBackground) {
    engine = std::make_unique<Engine>();
    eng().input().set_screen_size(1280, 720);
    eng().open_empty_scene("Rules");
    eng().build([] {
        SceneObject* canvas = make_canvas("Canvas");
        SceneObject* panel =
            scenes::image(canvas, "Panel", {0.5f, 0.5f}, {-400, 0}, {800, 800}, {0, 0, 0, 1});
        scenes::button(panel, "Ok", "Ok", {0.5f, 0.5f}, {0, 200}, {300, 150});
        scenes::text(panel, "Name", "Name", {0.5f, 0.5f}, {0, 0}, {400, 100}, 60);
        scenes::image(panel, "Icon", {0.5f, 0.5f}, {100, 0}, {60, 60}, {1, 1, 1, 1});
        scenes::button(canvas, "Hidden", "Hidden", {0.5f, 0.5f}, {400, 200}, {300, 150});
        scenes::button(canvas, "Out", "Out", {0.5f, 0.5f}, {400, -300}, {300, 150});
        SceneObject* dialog =
            scenes::image(canvas, "Dialog", {0.5f, 0.5f}, {400, 0}, {600, 600}, {0, 0, 0, 0.95f});
        scenes::button(dialog, "Close", "Close", {0.5f, 0.5f}, {0, -250}, {300, 150});
    });
    // Who is over whom, without the rects.
    std::vector<std::string> found;
    for (const std::string& line : overlaps()) {
        const size_t over = line.find(" over ");
        found.push_back(line.substr(0, line.find(' ')) + " over " +
                        line.substr(over + 6, line.find(' ', over + 6) - over - 6));
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Canvas/Panel/Icon over Canvas/Panel/Name", "Canvas/Dialog over Canvas/Out",
                         "Canvas/Dialog/Close over Canvas/Out", "Canvas/Dialog over Canvas/Out/Label",
                         "Canvas/Dialog/Close over Canvas/Out/Label"}));
}

TEST_F(WidgetOverlap, NoTextOrControlCoversAnotherOnAnyScreen) {
    for (const View& v : views()) check(v);
}

}  // namespace
