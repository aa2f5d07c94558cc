// What a new player is told and shown, through the real level scenes: every level opens on a page
// (its tour, or one page naming its goal) and its run starts only when that closes; Use lights from
// a step away on every open side of what it acts on, which says so by its outline and the hint
// line; and a hide shows from its press that it is under way, then when it counts, while the
// guard's mark says he comes, then that he is frozen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "level_play.h"
#include "levels/Enemy.h"
#include "levels/Interactable.h"
#include "levels/PlayerController.h"
#include "levels/interact_script.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "levels/ChaseMark.h"
#include "levels/Coach.h"
#include "run/DeviceWords.h"
#include "run/HideCue.h"
#include "run/Timer.h"
#include "run/canvasmanager.h"
#include "scenes/level_kit.h"
#include "scenes/level_map.h"
#include "shell/PlayerPrefHelper.h"

using namespace plat;

namespace {

// ---- The opening page of every level

struct PageCase {
    int level;
    const char* goal;  // words one of its pages says
};

class OpeningPage : public LevelPlay<PageCase> {
protected:
    void SetUp() override { open(1280, 720); }
};

TEST_P(OpeningPage, NamesTheGoalAndHoldsTheRunUntilItCloses) {
    const PageCase& c = GetParam();
    load_level(c.level);
    auto map = scenes::load_level_map(c.level);
    ASSERT_TRUE(map);
    ASSERT_NE(map->intro, scenes::IntroKind::none) << "every level opens on a page";
    // The first page is up with the level, over any fade.
    ASSERT_TRUE(run("seconds 0.5"));
    EXPECT_TRUE(shown("Canvas/Intro/Text/View1"));
    EXPECT_FALSE(shown("Canvas/Gameplay"));
    if (SceneObject* fade = eng.find("Canvas/Fade")) {
        const auto& layers = eng.find("Canvas")->children();
        EXPECT_LT(std::find(layers.begin(), layers.end(), fade), std::find(layers.begin(), layers.end(), eng.find("Canvas/Intro")))
            << "the fade is drawn over the page";
    }
    std::string pages;
    for (size_t k = 1; k <= map->views.size(); ++k)
        pages += eng.find("Canvas/Intro/Text/View" + std::to_string(k))->get_component<Text>()->text + "\n";
    EXPECT_NE(pages.find(c.goal), std::string::npos) << pages;

    // Read slowly: nothing runs behind the page.
    ASSERT_TRUE(run("seconds 20"));
    EXPECT_FALSE(canvasmanager::Instance->startTime);
    if (Timer::instance) {
        EXPECT_FALSE(Timer::instance->enabled());
    }
    for (Enemy* e : eng.find_all<Enemy>()) EXPECT_FALSE(e->enabled()) << e->object().name;
    EXPECT_FALSE(shown("Canvas/FailPanel"));

    // Page on to the end: the run starts.
    for (int i = 0; i < 20 && shown("Canvas/Intro/Text/Next"); ++i) ASSERT_TRUE(run("press Canvas/Intro/Text/Next\nseconds 2.5"));
    close_ad();
    ASSERT_TRUE(run("frames 2"));
    EXPECT_TRUE(shown("Canvas/Gameplay"));
    EXPECT_TRUE(canvasmanager::Instance->startTime);
    if (Timer::instance) {
        EXPECT_TRUE(Timer::instance->enabled());
    }
    for (Enemy* e : eng.find_all<Enemy>()) EXPECT_TRUE(e->enabled()) << e->object().name;
}

INSTANTIATE_TEST_SUITE_P(Levels, OpeningPage,
                         testing::Values(PageCase{1, "put the bottle down"}, PageCase{2, "out through the door"},
                                         PageCase{3, "switch"}, PageCase{4, "every bottle"},
                                         PageCase{5, "Reach the radio"}, PageCase{6, "to its stand"},
                                         PageCase{7, "Either bottle wins"}, PageCase{8, "Its stand"},
                                         PageCase{9, "shoot every bottle"}, PageCase{10, "Reach the panel"},
                                         PageCase{11, "Carry the bottle out through the door"},
                                         PageCase{12, "lift switch"}, PageCase{13, "Its stand"},
                                         PageCase{14, "shoot every bottle"}, PageCase{15, "to its stand"}),
                         [](const testing::TestParamInfo<PageCase>& i) { return "Level" + std::to_string(i.param.level); });

// ---- No blank pan between the tour's pages

class TourPages : public LevelPlay<int> {
protected:
    void SetUp() override { open(1280, 720); }
};

// A page left blank while the camera moves read as the tour's end: after each Next the next page's
// words are on screen within half a second, in every level with a tour.
TEST_P(TourPages, EachNextShowsTheNextPagesWordsWithinHalfASecond) {
    const int level = GetParam();
    auto map = scenes::load_level_map(level);
    ASSERT_TRUE(map);
    load_level(level);
    const Rect screen{{0, 0}, eng.input().screen_size() + vec2(1)};
    for (size_t k = 2; k <= map->views.size(); ++k) {
        SCOPED_TRACE("to page " + std::to_string(k));
        const std::string page = "Canvas/Intro/Text/View" + std::to_string(k);
        ASSERT_TRUE(run("seconds 1\npress Canvas/Intro/Text/Next"));
        const double from = plat::time().clock;
        for (int i = 0; i < 600 && !shown(page); ++i) ASSERT_TRUE(run("frames 1"));
        ASSERT_TRUE(shown(page));
        EXPECT_LE(plat::time().clock - from, 0.5);
        EXPECT_EQ(eng.find(page)->get_component<Text>()->text, device_words(map->views[k - 1].text));
        EXPECT_EQ(shown(page + "/Stars"), k == map->views.size()) << "the stars are said once, on the last page";
        const Rect at = eng.find("Canvas/Intro/Text")->get_component<RectWidget>()->screen_rect();
        EXPECT_TRUE(screen.contains(at.min) && screen.contains(at.max)) << "the page is on screen";
    }
}

// The levels whose tour has a second page: the only ones with a Next that leads to another page.
std::vector<int> levels_with_a_second_page() {
    std::vector<int> out;
    for (int level = 1; level <= 15; ++level)
        if (auto map = scenes::load_level_map(level); map && map->intro != scenes::IntroKind::none && map->views.size() >= 2)
            out.push_back(level);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, TourPages, testing::ValuesIn(levels_with_a_second_page()),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// ---- A retry opens on the goal page, and the tour is a button away

struct RetryCase {
    int level;
    const char* pause;  // the way to the pause panel's Retry
};

class RetryPage : public LevelPlay<RetryCase> {
protected:
    void SetUp() override { open(1280, 720); }
    void retry(const char* pause) {
        ASSERT_TRUE(run(std::string("press ") + pause + "\nframes 2"));
        close_ad();  // the event hub's pause asks for one
        ASSERT_TRUE(run("press Canvas/PausePanel/Retry\nframes 2"));
    }
    int pages() const {
        int n = 0;
        while (eng.find("Canvas/Intro/Text/View" + std::to_string(n + 1))) ++n;
        return n;
    }
    void run_held(bool held) {
        EXPECT_EQ(canvasmanager::Instance->startTime, !held);
        if (Timer::instance) {
            EXPECT_EQ(Timer::instance->enabled(), !held);
        }
        for (Enemy* e : eng.find_all<Enemy>()) EXPECT_EQ(e->enabled(), !held) << e->object().name;
    }
};

TEST_P(RetryPage, OpensOnTheGoalPageWhoseCloseStartsTheRunAndTourShowsTheTourAgain) {
    const RetryCase& c = GetParam();
    auto map = scenes::load_level_map(c.level);
    ASSERT_TRUE(map);
    start_level(c.level);
    retry(c.pause);

    // At once, one page naming the goal, and nothing runs behind it.
    ASSERT_TRUE(run("seconds 0.5"));
    EXPECT_TRUE(shown("Canvas/Intro/Text/View1"));
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(eng.find("Canvas/Intro/Text/View1")->get_component<Text>()->text, device_words(map->goal().text));
    ASSERT_TRUE(shown("Canvas/Intro/Text/View1/Stars/Text")) << "and once before play what the stars are for";
    EXPECT_EQ(eng.find("Canvas/Intro/Text/View1/Stars/Text")->get_component<Text>()->text, scenes::kWinFast);
    EXPECT_EQ(shown("Canvas/Intro/Text/Tour"), map->tour_beyond_goal()) << "a Tour button where there is more to see";
    ASSERT_TRUE(run("seconds 10"));
    run_held(true);

    // Its close starts the run.
    ASSERT_TRUE(run("press Canvas/Intro/Text/Next\nframes 2"));
    close_ad();
    ASSERT_TRUE(run("frames 2"));
    EXPECT_TRUE(shown("Canvas/Gameplay"));
    run_held(false);

    if (!map->tour_beyond_goal()) return;
    // Again the goal page; Tour brings the whole tour back, and its end the goal page after it.
    retry(c.pause);
    ASSERT_TRUE(run("press Canvas/Intro/Text/Tour\nframes 3"));
    EXPECT_EQ(pages(), int(map->views.size()));
    EXPECT_TRUE(shown("Canvas/Intro/Text/View1"));
    EXPECT_EQ(eng.find("Canvas/Intro/Text/View1")->get_component<Text>()->text, device_words(map->views[0].text));
    EXPECT_FALSE(shown("Canvas/Intro/Text/Tour"));
    run_held(true);
    ASSERT_TRUE(run("press Canvas/Intro/Text/Skip\nframes 2"));
    close_ad();
    retry(c.pause);
    EXPECT_EQ(pages(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, RetryPage,
                         testing::Values(RetryCase{1, "Canvas/Gameplay/Pause"}, RetryCase{4, "Canvas/Gameplay/Pause"},
                                         RetryCase{8, "Canvas/Gameplay/Pause"},
                                         RetryCase{11, "Canvas/Gameplay/Pause"}),
                         [](const testing::TestParamInfo<RetryCase>& i) { return "Level" + std::to_string(i.param.level); });

// ---- Pages and the hint line in the words of the device in hand

struct DeviceCase {
    const char* name;
    std::vector<std::string> says, never;
};

class DeviceWordsInPlay : public LevelPlay<DeviceCase> {
protected:
    void SetUp() override { open(1280, 720); }
    // The player picks up the device: a finger, the mouse, a pad's right stick (which only looks).
    void pick_up(const std::string& device) {
        Input& in = eng.input();
        in.set_touch_screen(device != "keys");
        if (device == "touch") {
            in.set_touches({Touch{0, {1, 1}, {0, 0}, TouchPhase::began}});
            ASSERT_TRUE(run("frames 1"));
            in.set_touches({});
        } else if (device == "keys") {
            in.set_pointer({1, 1}, true);
            ASSERT_TRUE(run("frames 1"));
            in.set_pointer({1, 1}, false);
        } else {
            ASSERT_TRUE(run("pad stick right 0.8 0\nframes 1\npad stick right 0 0"));
        }
        ASSERT_TRUE(run("frames 2"));
    }
    std::string said(const std::string& path) const {
        return shown(path) ? eng.find(path)->get_component<Text>()->text : std::string("(hidden)");
    }
};

TEST_P(DeviceWordsInPlay, TourGoalPageAndHintNameTheControlsInHand) {
    const DeviceCase& c = GetParam();
    std::string all;
    // Level 1's first page, the device picked up while it shows.
    load_level(1);
    pick_up(c.name);
    all += said("Canvas/Intro/Text/View1") + "\n";
    // Its goal page, once the tour has been seen.
    PlayerPrefHelper::SetTourSeen(1, true);
    load_level(1);
    pick_up(c.name);
    all += said("Canvas/Intro/Text/View1") + "\n";
    // The hint line at level 3's switch.
    start_level(3);
    auto map = scenes::load_level_map(3);
    ASSERT_TRUE(map);
    const scenes::Cell at = map->hints[0].cell;
    for (scenes::Cell d : {scenes::Cell{-1, 0}, scenes::Cell{1, 0}, scenes::Cell{0, 1}, scenes::Cell{0, -1}}) {
        const scenes::Cell next{at.col + d.col, at.row + d.row};
        if (!map->walkable(next)) continue;
        SceneObject* p = eng.find("Player");
        p->set_position({map->world(next).x, p->position().y, map->world(next).z});
        break;
    }
    pick_up(c.name);
    all += said("Canvas/Hint/Text") + "\n";
    for (const auto& s : c.says) EXPECT_NE(all.find(s), std::string::npos) << "no '" << s << "' in\n" << all;
    for (const auto& s : c.never) EXPECT_EQ(all.find(s), std::string::npos) << "'" << s << "' in\n" << all;
    EXPECT_EQ(all.find('{'), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceWordsInPlay,
    testing::Values(DeviceCase{"touch",
                               {"Walk with the stick.", "comes, Hide and walk", "press Use and you win"},
                               {"W A S D", "(Space)", "(E)", "(A)", "(X)"}},
                    DeviceCase{"keys",
                               {"Walk with W A S D.", "comes, Hide (Space) and walk", "press Use (E) and you win"},
                               {"the stick", "(A)", "(X)"}},
                    DeviceCase{"pad",
                               {"Walk with the left stick.", "comes, Hide (A) and walk", "press Use (X) and you win"},
                               {"W A S D", "(Space)", "(E)"}}),
    [](const testing::TestParamInfo<DeviceCase>& i) { return std::string(i.param.name); });

// ---- The win panel says what its stars are for, as the clock on screen reads, and keeps to it

// The reading the star line names for `stars` ("66 s", "00:51"), or "" for "any time left".
std::string star_reading(const std::string& line, int stars) {
    const std::string from = std::to_string(stars) + " with ";
    size_t at = line.find(from);
    if (at == std::string::npos) return "?";
    at += from.size();
    if (line.compare(at, 13, "any time left") == 0) return "";
    const size_t end = line.find_first_of(",.", at);
    std::string r = end == std::string::npos ? "?" : line.substr(at, end - at);
    const size_t more = r.find(" or more left");
    return more == std::string::npos ? r : r.substr(0, more);
}

// Whole seconds of a reading, "66 s" or "01:05".
int reading_seconds(const std::string& r) {
    int m = 0, s = 0;
    if (std::sscanf(r.c_str(), "%d:%d", &m, &s) == 2) return m * 60 + s;
    return std::sscanf(r.c_str(), "%d s", &s) == 1 ? s : -1;
}

int lit_stars() {
    int lit = 0;
    for (const auto& s : canvasmanager::Instance->Stars) lit += s && s->active_self();
    return lit;
}

struct StarCase {
    int level;
    int stars;  // won with the clock reading just what the line names for this many
};

class StarRule : public LevelPlay<StarCase> {
protected:
    void SetUp() override { open(1280, 720); }
};

// The level run's count is the clock on screen: a win at the reading the line names lights that
// many stars, and one a second later fewer.
TEST_P(StarRule, AWinAtTheReadingTheLineNamesEarnsThatManyAndASecondLaterFewer) {
    const StarCase& c = GetParam();
    for (int late = 0; late <= 1; ++late) {
        SCOPED_TRACE(late ? "a second later" : "at the reading");
        start_level(c.level);
        canvasmanager* run_ = canvasmanager::Instance.get();
        ASSERT_TRUE(run_);
        const std::string line = eng.find("Canvas/WinPanel/StarRule")->get_component<Text>()->text;
        EXPECT_EQ(line.find("under"), std::string::npos) << "in the clock's terms, not seconds used: " << line;
        EXPECT_NE(line.find(" left"), std::string::npos) << line;
        EXPECT_NE(line.find("cash"), std::string::npos) << "what they pay";
        const std::string r = star_reading(line, c.stars);
        ASSERT_NE(r, "?") << line;
        if (r.empty() && late) break;  // any time left: there is no later
        const int left = r.empty() ? 1 : reading_seconds(r) - late;
        ASSERT_GT(left, 0) << line;
        run_->TotalAvailableTime = float(left);
        ASSERT_TRUE(run("frames 1"));
        EXPECT_EQ(run_->levelTimerText->text, std::to_string(left)) << "the clock reads it";
        run_->Winmethod();
        ASSERT_TRUE(run("seconds 2"));
        close_ad();
        ASSERT_TRUE(shown("Canvas/WinPanel/StarRule"));
        EXPECT_EQ(lit_stars(), c.stars - late) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Wins, StarRule,
                         testing::Values(StarCase{1, 3}, StarCase{1, 2}, StarCase{1, 1}, StarCase{3, 2}),
                         [](const testing::TestParamInfo<StarCase>& i) {
                             return "Level" + std::to_string(i.param.level) + "Stars" + std::to_string(i.param.stars);
                         });

// Where the event hub's Timer is the clock (mm:ss), it and the level run's count both start when the
// tour closes: played out on the real clocks, every frame whose Timer reads at least what the line
// names for a count of stars is inside that count's limit, and a win there lights them.
class TimerStarRule : public LevelPlay<int> {
protected:
    void SetUp() override { open(1280, 720); }
};

TEST_P(TimerStarRule, EveryFrameAtTheNamedReadingIsInsideItsLimitAndAWinThereEarnsIt) {
    const int level = GetParam();
    auto map = scenes::load_level_map(level);
    ASSERT_TRUE(map);
    start_level(level);
    close_ad();
    canvasmanager* run_ = canvasmanager::Instance.get();
    ASSERT_TRUE(run_ && Timer::instance);
    const std::string line = eng.find("Canvas/WinPanel/StarRule")->get_component<Text>()->text;
    const int limits[4] = {0, map->TimeFor1star, map->TimeFor2star, map->TimeFor3star};
    int at[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k) {
        const std::string r = star_reading(line, k);
        ASSERT_NE(r, "?") << line;
        ASSERT_TRUE(r.empty() || r.find(':') != std::string::npos) << "as the Timer reads: " << line;
        at[k] = r.empty() ? 1 : reading_seconds(r);
    }
    // Played out, each frame: a reading at or above what the line names is inside that limit.
    for (int i = 0; i < 20000 && Timer::instance->timeInSeconds >= at[1] && !shown("Canvas/FailPanel"); ++i) {
        const float used = run_->timeAtStart() - run_->TotalAvailableTime;
        for (int k = 1; k <= 3; ++k)
            if (Timer::instance->timeInSeconds >= at[k]) {
                ASSERT_LT(used, float(limits[k])) << "reads " << Timer::instance->timeInSeconds << " s, " << k
                                                  << " stars named: " << line;
            }
        ASSERT_TRUE(run("frames 1"));
    }
    // Again, won at the first frame that reads the 3-star time.
    start_level(level);
    close_ad();
    run_ = canvasmanager::Instance.get();
    for (int i = 0; i < 20000 && Timer::instance->timeInSeconds > at[3]; ++i) ASSERT_TRUE(run("frames 1"));
    ASSERT_EQ(Timer::instance->timeInSeconds, at[3]);
    run_->Winmethod();
    ASSERT_TRUE(run("seconds 2"));
    close_ad();
    EXPECT_EQ(lit_stars(), 3) << line;
}

INSTANTIATE_TEST_SUITE_P(Levels, TimerStarRule, testing::Values(4, 5),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// ---- What wins at Use looks like what its words call it, and the words say it wins

struct LookCase {
    int level;
    const char* item;
    const char* part;  // the part that makes its look (a radio's aerial, a switch's post)
};

class HintLooks : public LevelPlay<LookCase> {
protected:
    void SetUp() override { open(1280, 720); }
};

TEST_P(HintLooks, EachHasItsOwnLookAndItsWordsSayUseWins) {
    const LookCase& c = GetParam();
    load_level(c.level);
    SceneObject* look = eng.find(std::string(c.item) + "/Look");
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->find(c.part)) << c.item << " has no " << c.part;
    static const char* const kLooks[] = {"Switch", "Radio", "Panel", "PostLeft", "Alarm"};
    int looks = 0;
    for (const char* l : kLooks) looks += look->find(l) != nullptr;
    EXPECT_EQ(looks, 1) << "one look, not a switch under a radio";
    auto* hint = eng.find(c.item)->get_component<interact_script>();
    ASSERT_TRUE(hint);
    const std::string words = hint->canInterct ? hint->Text_1 : hint->Text_2;
    EXPECT_NE(words.find("win"), std::string::npos) << "Use on it wins at once, and it says so: " << words;
}

INSTANTIATE_TEST_SUITE_P(Levels, HintLooks,
                         testing::Values(LookCase{3, "Hint_1", "Switch"}, LookCase{5, "Hint_1", "Aerial"},
                                         LookCase{10, "Hint_1", "Screen"}, LookCase{12, "Hint_1", "Switch"},
                                         LookCase{12, "Hint_2", "Bar1"}, LookCase{15, "Hint_1", "Light"}),
                         [](const testing::TestParamInfo<LookCase>& i) {
                             return "Level" + std::to_string(i.param.level) + "_" + i.param.item;
                         });

// ---- Use from a step away, on every side

struct ReachCase {
    int level;
    const char* item;  // the object Use acts on
    char symbol;       // its cell on the map
    const char* hint;  // what the hint line says there ("" for a switch's own text)
};

class UseReach : public LevelPlay<ReachCase> {
protected:
    void SetUp() override { open(1280, 720); }
    void stand_at(vec3 floor_point) {
        SceneObject* p = eng.find("Player");
        p->set_position({floor_point.x, p->position().y, floor_point.z});
        ASSERT_TRUE(run("frames 3"));
    }
    std::string hint_text() const { return eng.find("Canvas/Hint/Text")->get_component<Text>()->text; }
    bool use_lit() const { return eng.find("Canvas/Gameplay/Interact")->get_component<Button>()->interactable; }
};

// The cell the map puts an item on, by its symbol.
std::optional<scenes::Cell> item_cell(const scenes::LevelMap& map, char symbol) {
    for (const auto& b : map.butels)
        if (b.link == symbol) return b.cell;
    for (const auto& t : map.targets)
        if (t.link == symbol) return t.cell;
    for (const auto& h : map.hints)
        if (char('0' + h.number) == symbol) return h.cell;
    if (symbol == '^' && map.gun) return *map.gun;
    return std::nullopt;
}

TEST_P(UseReach, LightsFromTheNextCellOnEveryOpenSideAndNotFurther) {
    const ReachCase& c = GetParam();
    start_level(c.level);
    auto map = scenes::load_level_map(c.level);
    ASSERT_TRUE(map);
    const std::optional<scenes::Cell> at = item_cell(*map, c.symbol);
    ASSERT_TRUE(at);
    auto* thing = eng.find(c.item)->get_component<Interactable>();
    ASSERT_TRUE(thing);
    auto* pc = eng.find("Player")->get_component<PlayerController>();
    const scenes::Cell steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int sides = 0;
    for (scenes::Cell d : steps) {
        const scenes::Cell next{at->col + d.col, at->row + d.row}, beyond{at->col + 2 * d.col, at->row + 2 * d.row};
        if (!map->walkable(next)) continue;  // nobody stands there
        ++sides;
        SCOPED_TRACE("from the cell at (" + std::to_string(next.col) + "," + std::to_string(next.row) + ")");
        if (map->walkable(beyond)) {
            stand_at(map->world(beyond));
            EXPECT_FALSE(use_lit()) << "two cells off is not at it";
        }
        stand_at(map->world(next));
        EXPECT_TRUE(use_lit());
        EXPECT_EQ(pc->interactable.get(), thing);
        if (thing->outline) {
            EXPECT_EQ(thing->outline->color, Interactable::kGreen) << "what Use acts on shows it";
        }
        EXPECT_TRUE(shown("Canvas/Hint"));
        const std::string said = hint_text();
        if (*c.hint) {
            EXPECT_EQ(said, c.hint);
        }
        stand_at(map->world(map->player));
        EXPECT_FALSE(use_lit());
        EXPECT_TRUE(!shown("Canvas/Hint") || hint_text() != said) << "the hint goes with the player";
        if (thing->outline) {
            EXPECT_EQ(thing->outline->color, Interactable::kRed);
        }
    }
    EXPECT_GE(sides, 2) << "the map leaves it open on more than one side";
}

INSTANTIATE_TEST_SUITE_P(Things, UseReach,
                         testing::Values(ReachCase{1, "Butel_a", 'a', "Pick up the bottle"},
                                         ReachCase{1, "Target_A", 'A', "Bring the bottle to this stand"},
                                         ReachCase{3, "Hint_1", '1', ""},
                                         ReachCase{4, "GunPickup", '^', "Take the gun"}),
                         [](const testing::TestParamInfo<ReachCase>& i) { return std::string(i.param.item); });

class UseReachFromTheBox : public UseReach {};

// In the box Use does nothing, and the hint line says to come out first.
TEST_F(UseReachFromTheBox, SaysToComeOutAndUsesNothingUntilThen) {
    start_level(1);
    auto map = scenes::load_level_map(1);
    ASSERT_TRUE(map);
    const std::optional<scenes::Cell> at = item_cell(*map, 'a');
    ASSERT_TRUE(at);
    auto* pc = eng.find("Player")->get_component<PlayerController>();
    ASSERT_TRUE(run("press Canvas/Gameplay/Hide\nseconds 1"));
    ASSERT_TRUE(pc->isHiden);
    ASSERT_TRUE(pc->canShow);
    stand_at(map->world({at->col + 1, at->row}));
    EXPECT_FALSE(use_lit());
    EXPECT_TRUE(shown("Canvas/Hint"));
    EXPECT_EQ(hint_text(), PlayerController::kOutToPickUp);
    EXPECT_FALSE(run("press Canvas/Gameplay/Interact")) << "Use takes no press in the box";
    ASSERT_TRUE(run("frames 2"));
    EXPECT_FALSE(pc->holdingButel());

    ASSERT_TRUE(run("press Canvas/Gameplay/Hide\nframes 2"));
    ASSERT_FALSE(pc->isHiden);
    EXPECT_TRUE(use_lit());
    EXPECT_EQ(hint_text(), "Pick up the bottle");
    ASSERT_TRUE(run("press Canvas/Gameplay/Interact\nframes 2"));
    EXPECT_TRUE(pc->holdingButel());
}

// ---- The hide, from its press, and the guard's mark through it

class Level1Hide : public LevelPlay<int> {
protected:
    void SetUp() override { open(1280, 720); }
};

TEST_F(Level1Hide, ShowsAtOnceThatItIsUnderWayThenWhenItCountsAndTheGuardSaysSo) {
    start_level(1);
    SceneObject* player = eng.find("Player");
    SceneObject* guard = eng.find("Guard1");
    auto* cue = player->get_component<HideCue>();
    auto* mark = guard->get_component<ChaseMark>();
    ASSERT_TRUE(cue && mark);
    auto label = [&] { return eng.find("Canvas/Gameplay/HideCue/Label")->get_component<Text>()->text; };
    auto running = [&] { return guard->get_component<Animator>()->get_bool("Run"); };
    // The first levels' coach speaks on the hint line.
    auto says = [&] {
        return shown("Canvas/Hint/Text") ? eng.find("Canvas/Hint/Text")->get_component<Text>()->text : std::string();
    };
    EXPECT_EQ(says(), "");

    // Well inside his reach: he comes, and his mark says so.
    player->set_position({guard->position().x - 14, player->position().y, guard->position().z});
    ASSERT_TRUE(run("frames 2"));
    ASSERT_TRUE(running());
    // (The camera eases back to show him: a few seconds.)
    for (int i = 0; i < 360 && mark->state != ChaseMark::State::coming; ++i) run("frames 1");
    EXPECT_EQ(mark->state, ChaseMark::State::coming);
    EXPECT_FALSE(shown("Canvas/Gameplay/HideCue"));
    EXPECT_EQ(says(), device_words(Coach::kHide));

    // The press: under way at once, not yet counted, and he still comes.
    ASSERT_TRUE(run("press Canvas/Gameplay/Hide\nframes 1"));
    EXPECT_TRUE(shown("Canvas/Gameplay/HideCue"));
    EXPECT_EQ(label(), "Hiding");
    EXPECT_GT(cue->progress, 0.0f);
    EXPECT_LT(cue->progress, 1.0f);
    EXPECT_FALSE(cue->counts);
    EXPECT_EQ(cue->fill->color, cue->gettingInColour);
    EXPECT_TRUE(running());
    EXPECT_EQ(mark->state, ChaseMark::State::coming);
    EXPECT_EQ(says(), "") << "the bar says the rest";

    // A second press before it counts starts the wait again, and the bar with it.
    ASSERT_TRUE(run("seconds 0.2"));
    const float before = cue->progress;
    EXPECT_GT(before, 0.5f);
    ASSERT_TRUE(run("press Canvas/Gameplay/Hide\nframes 1"));
    EXPECT_LT(cue->progress, 0.25f);
    EXPECT_FALSE(cue->counts);

    // Full when it counts: the box is on, he is frozen, and his mark says that.
    ASSERT_TRUE(run("seconds 0.35"));
    EXPECT_TRUE(cue->counts);
    EXPECT_EQ(cue->progress, 1.0f);
    EXPECT_EQ(label(), "Hidden");
    EXPECT_EQ(cue->fill->color, cue->hiddenColour);
    EXPECT_TRUE(shown("Player/Box"));
    EXPECT_FALSE(running());
    EXPECT_EQ(mark->state, ChaseMark::State::frozen);
    // Still some way off: no creeping by him yet, and he is no matter until he is near.
    ASSERT_GT(glm::distance(player->position(), guard->position()), Coach::nearGuard);
    EXPECT_EQ(says(), device_words(Coach::kFrozenFar));

    // Out again: the bar goes and he comes on.
    ASSERT_TRUE(run("seconds 0.5\npress Canvas/Gameplay/Hide\nframes 2"));
    EXPECT_FALSE(shown("Player/Box"));
    EXPECT_FALSE(shown("Canvas/Gameplay/HideCue"));
    EXPECT_TRUE(running());
    EXPECT_EQ(says(), Coach::kRunOn);
    // (The camera eases back to show him: a few seconds.)
    for (int i = 0; i < 360 && mark->state != ChaseMark::State::coming; ++i) run("frames 1");
    EXPECT_EQ(mark->state, ChaseMark::State::coming);
    ASSERT_TRUE(run("seconds 3.5"));
    EXPECT_EQ(says(), device_words(Coach::kHide)) << "after a while out, the first line again";
}

// ---- Out of the box past a frozen guard, as the tour says

struct OutCase {
    float past;   // how far past the frozen guard, along the way on, the player comes out
    bool caught;  // whether he catches the player walking on to the stand
};

// Walking the player by the stick toward world points, as the camera faces.
template <class Param>
class WalkPlay : public LevelPlay<Param> {
protected:
    using LevelPlay<Param>::eng;
    using LevelPlay<Param>::run;
    using LevelPlay<Param>::shown;
    void SetUp() override { this->open(1280, 720); }
    static vec2 xz(vec3 p) { return {p.x, p.z}; }
    // The stick that walks toward `to` from where the camera faces now.
    // False once the stick is gone (the player was caught while it was held).
    // `push` is how far the stick is pushed, in its radii.
    bool steer_to(vec2 to, float push = 1.0f) {
        const vec2 d = to - xz(eng.find("Player")->position());
        const vec3 f = main_camera()->object().forward();
        const vec2 fw = glm::normalize(vec2(f.x, f.z)), right{fw.y, -fw.x};
        vec2 v{glm::dot(d, right), glm::dot(d, fw)};
        v = glm::length(v) > 1e-4f ? glm::normalize(v) * push : vec2(0);
        char buf[64];
        std::snprintf(buf, sizeof buf, "stick %.4f %.4f\nframes 1", double(v.x), double(v.y));
        return run(buf);
    }
    // The loss takes the play controls away in the frame it happens; its panel follows.
    bool caught() const { return !shown("Canvas/Gameplay/Stick") || shown("Canvas/FailPanel"); }
    std::string says() const {
        return shown("Canvas/Hint/Text") ? eng.find("Canvas/Hint/Text")->template get_component<Text>()->text : std::string();
    }
};

using OutOfTheBox = WalkPlay<OutCase>;

TEST_P(OutOfTheBox, GetsAwayOnlyFromFarEnoughPastHim) {
    const OutCase& c = GetParam();
    start_level(1);
    SceneObject* player = eng.find("Player");
    SceneObject* guard = eng.find("Guard1");
    auto* pc = player->get_component<PlayerController>();
    const vec2 stand = xz(eng.find("Target_A")->position());

    // He comes; the player hides a few steps short of him and he freezes.
    player->set_position({guard->position().x - 3.5f, player->position().y, guard->position().z});
    ASSERT_TRUE(run("frames 2\npress Canvas/Gameplay/Hide\nseconds 0.5"));
    ASSERT_TRUE(pc->isHiden);
    ASSERT_FALSE(guard->get_component<Animator>()->get_bool("Run"));
    const vec2 g = xz(guard->position());

    // Creep by beside him inside the box, then on past him, toward the stand.
    const vec2 beside{g.x, g.y + 1.3f}, out{g.x + c.past, g.y + 1.3f};
    for (int i = 0; i < 600 && glm::distance(xz(player->position()), beside) > 0.3f; ++i) ASSERT_TRUE(steer_to(beside));
    EXPECT_EQ(says(), Coach::kWalkOn) << "beside him: creep on";
    for (int i = 0; i < 600 && player->position().x < out.x; ++i) ASSERT_TRUE(steer_to(out));
    ASSERT_TRUE(pc->isHiden);
    ASSERT_FALSE(caught());
    ASSERT_GE(player->position().x - guard->position().x, c.past - 0.05f);
    // The coach's word matches what happens next.
    EXPECT_EQ(says(), device_words(c.caught ? Coach::kWalkOn : Coach::kComeOut));

    // Out, and the moment a new player stands still before he walks on to the stand.
    ASSERT_TRUE(run("stick 0 0\npress Canvas/Gameplay/Hide\nframes 1"));
    ASSERT_FALSE(pc->isHiden);
    ASSERT_TRUE(run("seconds 0.75"));
    if (!c.caught) {
        EXPECT_EQ(says(), Coach::kRunOn);
    }
    int hide_said = 0;  // frames on which the coach called for the box while the player got away
    for (int i = 0; i < 600 && !caught() && glm::distance(xz(player->position()), stand) > 1.5f; ++i) {
        if (!steer_to(stand)) break;
        if (says() == device_words(Coach::kHide)) ++hide_said;
    }
    EXPECT_EQ(caught(), c.caught) << "came out " << c.past << " past him; "
                                  << glm::distance(xz(player->position()), xz(guard->position())) << " apart at the end";
    if (!c.caught) {
        EXPECT_LE(glm::distance(xz(player->position()), stand), 1.5f) << "walked on to the stand";
        EXPECT_EQ(hide_said, 0) << "he fell behind: no call for the box";
    }
}

INSTANTIATE_TEST_SUITE_P(Level1, OutOfTheBox, testing::Values(OutCase{0.5f, true}, OutCase{2.8f, false}),
                         [](const testing::TestParamInfo<OutCase>& i) {
                             return i.param.caught ? std::string("BesideHimIsCaught") : std::string("PastHimGetsAway");
                         });

// ---- A moment to look: levels 2 and 3 open with every guard out of reach

class CalmOpening : public LevelPlay<int> {
protected:
    void SetUp() override { open(1280, 720); }
};

TEST_P(CalmOpening, NoGuardComesInTheFirstSecondsAfterTheGoalPage) {
    start_level(GetParam());
    SceneObject* player = eng.find("Player");
    const std::vector<Enemy*> guards = eng.find_all<Enemy>();
    ASSERT_FALSE(guards.empty());
    for (const Enemy* g : guards) {
        const vec3 d = player->position() - g->object().position();
        EXPECT_GT(glm::length(vec2(d.x, d.z)), Enemy::chaseDistance + 1) << g->object().name << " reaches the start";
    }
    for (int i = 0; i < 3 * 60; ++i) {
        ASSERT_TRUE(run("frames 1"));
        for (Enemy* g : guards) ASSERT_FALSE(g->anim && g->anim->get_bool("Run")) << g->object().name << " set off";
    }
    EXPECT_FALSE(shown("Canvas/Hint/Text")) << "nothing to tell yet";
}

INSTANTIATE_TEST_SUITE_P(Levels, CalmOpening, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// ---- Out in the open, at a thumb's push

using InTheOpen = WalkPlay<int>;

// A thumb pushed half way walks at full pace: the chasing guard falls behind, and the coach, while
// the gap grows, says to walk on rather than to hide.
TEST_F(InTheOpen, AStickHeldHalfWayOutwalksAChasingGuard) {
    start_level(1);
    SceneObject* player = eng.find("Player");
    SceneObject* guard = eng.find("Guard1");
    auto running = [&] { return guard->get_component<Animator>()->get_bool("Run"); };
    // A row clear of crates up to the far wall.
    player->set_position({guard->position().x + 6, player->position().y, guard->position().z + 2});
    ASSERT_TRUE(run("frames 2"));
    ASSERT_TRUE(running());
    const vec2 away = xz(guard->position()) + vec2(30, 2);
    auto gap = [&] { return glm::distance(xz(player->position()), xz(guard->position())); };
    const float start = gap();
    int hide_said = 0;
    for (int i = 0; i < 200; ++i) {  // short of the far wall
        ASSERT_TRUE(steer_to(away, 0.5f)) << "caught " << i / 60.0 << " s into the walk";
        if (i > 90 && says() == device_words(Coach::kHide)) ++hide_said;
    }
    ASSERT_TRUE(running()) << "he still comes";
    EXPECT_GT(gap(), start + 2.0f) << "from " << start << " apart";
    EXPECT_EQ(hide_said, 0) << "frames on which the coach called for the box while the gap grew";
    EXPECT_EQ(says(), Coach::kRunOn);
}

// Walking on and standing by turns, a few frames each, as a thumb does at a corner: the two calls in
// the open follow the gap, but neither gives way to the other before it has stood a moment.
TEST_F(InTheOpen, TheCallsInTheOpenNeverFlicker) {
    start_level(1);
    SceneObject* player = eng.find("Player");
    SceneObject* guard = eng.find("Guard1");
    player->set_position({guard->position().x + 6, player->position().y, guard->position().z + 2});
    ASSERT_TRUE(run("frames 2"));
    const vec2 away = xz(guard->position()) + vec2(30, 2);
    std::string last = says();
    double changed_at = plat::time().clock, shortest = 1e9;
    int changes = 0;
    for (int i = 0; i < 360; ++i) {
        if ((i / 20) % 2 == 0) {
            ASSERT_TRUE(steer_to(away, 1.0f)) << "caught " << i / 60.0 << " s in";
        } else {
            ASSERT_TRUE(run("stick 0 0\nframes 1"));
        }
        const std::string now = says();
        const bool calls = (now == Coach::kRunOn || now == device_words(Coach::kHide)) &&
                           (last == Coach::kRunOn || last == device_words(Coach::kHide));
        if (now != last && calls) {
            shortest = std::min(shortest, plat::time().clock - changed_at);
            ++changes;
        }
        if (now != last) changed_at = plat::time().clock;
        last = now;
    }
    EXPECT_GT(changes, 0) << "the walk and the stops turn the calls over";
    EXPECT_GE(shortest, 1.5 - 1e-3) << "seconds between two of " << changes << " changes between the calls";
}

// ---- Level 2's ways into the middle room: the box gets by a guard frozen in one

using Level2Gap = WalkPlay<int>;

TEST_P(Level2Gap, TheBoxGetsByAGuardFrozenInIt) {
    const int col = GetParam();  // the wall column the way goes through
    start_level(2);
    auto map = scenes::load_level_map(2);
    ASSERT_TRUE(map);
    // The way's cells in that wall, above the corridor at the bottom.
    vec3 mid{0};
    int cells = 0;
    for (int row = 1; row < 7; ++row)
        if (map->walkable({col, row})) {
            mid += map->world({col, row});
            ++cells;
        }
    ASSERT_GT(cells, 0);
    mid /= float(cells);
    SceneObject* player = eng.find("Player");
    SceneObject* guard = eng.find("Guard1");
    auto* pc = player->get_component<PlayerController>();
    player->set_position({mid.x - 4, player->position().y, mid.z});
    ASSERT_TRUE(run("press Canvas/Gameplay/Hide\nseconds 0.5"));
    ASSERT_TRUE(pc->isHiden);
    guard->set_position({mid.x, guard->position().y, mid.z});  // frozen right in the way
    ASSERT_TRUE(run("frames 2"));
    ASSERT_FALSE(guard->get_component<Animator>()->get_bool("Run"));

    const vec2 beyond{mid.x + 4, mid.z};
    // The way has room for the box beside him: he is moved aside, never walked through.
    float closest = 1e9f;
    for (int i = 0; i < 900 && glm::distance(xz(player->position()), beyond) > 0.5f; ++i) {
        ASSERT_TRUE(steer_to(beyond));
        closest = std::min(closest, glm::distance(xz(player->position()), xz(guard->position())));
    }
    EXPECT_GE(closest, 1.1f) << "the box went through him";
    EXPECT_LE(glm::distance(xz(player->position()), beyond), 0.5f)
        << "stuck at (" << player->position().x << ", " << player->position().z << "), the guard at ("
        << guard->position().x << ", " << guard->position().z << ")";
    EXPECT_TRUE(pc->isHiden);
}

INSTANTIATE_TEST_SUITE_P(Level2, Level2Gap, testing::Values(7, 15),
                         [](const testing::TestParamInfo<int>& i) {
                             return "WallColumn" + std::to_string(i.param);
                         });

}  // namespace
