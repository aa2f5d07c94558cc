// Every level played to its win through the real scenes, with the player's own controls only: the
// on-screen stick, the look drag and button presses go through the headless runner's fingers, and the
// player is steered closed-loop along a route found on the level's map, watching the screen (where the
// player, the guards and the bottles are, which buttons show) the way a person would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/headless/sim.h"
#include "game_fixture.h"
#include "levels/CameraFraming.h"
#include "levels/Coach.h"
#include "platform/ads/ads.h"
#include "platform/audio/recording_audio.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/store.h"
#include "platform/ui/ui.h"
#include "run/canvasmanager.h"
#include "scenes/level_map.h"
#include "scenes/scene_list.h"
#include "scenes/MenuChanger.h"

using namespace plat;
using scenes::LevelMap;

namespace {

using Cell = scenes::Cell;  // the map's cells (the navigation grid has its own)

// How a run sets out to win.
enum class Plan { target, goal, hint, shoot };

struct Case {
    int level;
    Plan plan;
    char item = 0;  // the butel's letter, or the hint's digit
};

std::string case_name(const testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    static const char* plans[] = {"Target", "Goal", "Hint", "Shoot"};
    std::string s = "Level" + std::to_string(c.level) + "_" + plans[int(c.plan)];
    if (c.item) s += std::string("_") + c.item;
    return s;
}

// The player: hands through the runner, eyes on the screen.
class LevelPlayer {
public:
    explicit LevelPlayer(Engine& e) : eng(e), runner(e, out, "play") {}

    // Runs script lines as a player would do them; false when one could not be done.
    bool run(const std::string& lines) {
        sim::ParseError error;
        auto cmds = sim::parse(lines, "play", error);
        if (!cmds) {
            ADD_FAILURE() << error.message();
            return false;
        }
        out.str("");
        sim::Result r = runner.run(*cmds);
        // A press a player could not make does nothing: the script leaves it out.
        if (!r.error) recorded += lines + "\n";
        return !r.error && r.failed == 0;
    }
    void frames(int n) { run("frames " + std::to_string(n)); }
    bool press(const std::string& path) { return run("press " + path); }
    void stick(vec2 v) {
        if (v == vec2(0, 0) && !stick_held) return;
        char buf[96];
        std::snprintf(buf, sizeof buf, "stick %.4f %.4f", double(v.x), double(v.y));
        run(buf);
        stick_held = v != vec2(0, 0);
    }
    void drag(const std::string& path, vec2 d) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "drag %s %.3f %.3f", path.c_str(), double(d.x), double(d.y));
        run(buf);
    }
    std::string last_output() const { return out.str(); }
    // Adds lines to the recording that do nothing to the game (comments, expectations).
    void note(const std::string& lines) { recorded += lines + "\n"; }
    // Everything the hands did, as a script for `tiptoe sim`.
    void save(const std::string& path) const { write_script(path, recorded); }
    // Script lines to `path`, runs of frames joined.
    static void write_script(const std::string& path, const std::string& lines) {
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return;
        std::istringstream in(lines);
        std::string line;
        int pending = 0;
        while (std::getline(in, line)) {
            if (line.rfind("frames ", 0) == 0 && line.find(' ', 7) == std::string::npos) {
                pending += std::atoi(line.c_str() + 7);
                continue;
            }
            if (pending) std::fprintf(f, "frames %d\n", pending);
            pending = 0;
            if (!line.empty()) std::fprintf(f, "%s\n", line.c_str());
        }
        if (pending) std::fprintf(f, "frames %d\n", pending);
        std::fclose(f);
    }
    // What the hands did since begin_part(), taken out of the recording.
    void begin_part() { part_from = recorded.size(); }
    std::string take_part() {
        std::string part = recorded.substr(part_from);
        recorded.resize(part_from);
        return part;
    }
    size_t part_from = 0;
    std::string recorded;

    bool shown(const std::string& path) const {
        SceneObject* o = eng.find(path);
        return o && o->active_in_hierarchy();
    }
    bool usable(const std::string& path) const {
        SceneObject* o = eng.find(path);
        auto* b = o ? o->get_component<Button>() : nullptr;
        return b && b->usable();
    }

    Engine& eng;
    std::ostringstream out;
    sim::Runner runner;
    bool stick_held = false;
};

vec2 xz(vec3 p) { return {p.x, p.z}; }

// A player at a person's pace, seeded: what the screen shows reaches the hands a reaction time
// later (at least 250 ms), the thumb on the stick wanders, and only a guard seen on the screen
// makes them hide.
struct Person {
    explicit Person(unsigned seed) : rng(seed) {
        reaction = std::uniform_real_distribution<double>(0.25, 0.4)(rng);
    }
    // Game time at which something decided now is done.
    double when(double now) {
        double at = now + reaction + std::uniform_real_distribution<double>(0.0, 0.08)(rng);
        return last_at = std::max(at, last_at);  // in the order decided
    }
    // The stick as a thumb holds it: a slow drift and a tremble off the wanted direction, pushed
    // not quite to the half of its range where it reads full.
    vec2 thumb(vec2 v) {
        if (v == vec2(0, 0)) return v;
        drift = std::clamp(drift + std::normal_distribution<float>(0, 1.5f)(rng), -15.0f, 15.0f);
        float a = glm::radians(drift + std::normal_distribution<float>(0, 4.0f)(rng));
        float tilt = std::uniform_real_distribution<float>(0.4f, 0.5f)(rng);
        return vec2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)) * tilt;
    }
    double seconds(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    std::mt19937 rng;
    double reaction = 0.3;
    double last_at = 0;
    float drift = 0;
    std::deque<std::pair<double, std::function<void()>>> pending;  // what the hands do, and when
    bool hide_pending = false;
};

class LevelPlaythrough : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        start_engine();
        auto m = scenes::load_level_map(GetParam().level);
        ASSERT_TRUE(m) << "level " << GetParam().level << " has no map";
        map = *m;
    }
    void start_engine() {
        game_fixture::start_game(eng);
        hands = std::make_unique<LevelPlayer>(eng);
    }

    // ---- Seeing the level

    vec3 player_pos() const { return eng.find("Player")->position(); }
    bool hidden() const { return hands->shown("Player/Box"); }
    Cell cell_at(vec2 p) const {
        int col = int(std::floor(p.x / scenes::kLevelCellSize));
        int row = map.rows - 1 - int(std::floor(p.y / scenes::kLevelCellSize));
        return {col, row};
    }
    vec2 centre(Cell c) const { return xz(map.world(c)); }

    // Guards that walk: all of them where the level's controller is the one they chase.
    std::vector<vec3> threats() const {
        std::vector<vec3> out;
        if (map.controller == scenes::Controller::PlayerController2) return out;
        for (size_t i = 1; i <= map.guards.size(); ++i)
            if (SceneObject* g = eng.find("Guard" + std::to_string(i))) out.push_back(g->position());
        if (SceneObject* p = eng.find("Pursuer")) out.push_back(p->position());
        return out;
    }
    // The guards a person reacts to: those in the clear part of the screen.
    std::vector<vec3> seen_threats() const {
        std::vector<vec3> out;
        SceneObject* area = eng.find("Canvas/Gameplay/PlayArea");
        auto* framing = area ? area->get_component<CameraFraming>() : nullptr;
        for (vec3 g : threats())
            if (framing && framing->Seen(g + vec3(0, 0.8f, 0))) out.push_back(g);
        return out;
    }
    float nearest_threat() const {
        float best = std::numeric_limits<float>::infinity();
        for (vec3 g : threats()) best = std::min(best, glm::distance(xz(g), xz(player_pos())));
        return best;
    }

    // Cells a player keeps out of: solid ones, the bottles' stands, and standing guards.
    bool blocked(Cell c) const {
        if (!map.walkable(c)) return true;
        for (Cell b : map.bottles)
            if (b == c) return true;
        if (map.controller == scenes::Controller::PlayerController2)
            for (Cell g : map.guards)
                if (g == c) return true;
        return false;
    }
    bool point_clear(vec2 p, float margin) const {
        for (vec2 o : {vec2(0, 0), vec2(margin, 0), vec2(-margin, 0), vec2(0, margin), vec2(0, -margin),
                       vec2(margin, margin) * 0.7f, vec2(-margin, margin) * 0.7f, vec2(margin, -margin) * 0.7f,
                       vec2(-margin, -margin) * 0.7f})
            if (blocked(cell_at(p + o))) return false;
        return true;
    }
    bool segment_clear(vec2 a, vec2 b, float margin) const {
        float len = glm::length(b - a);
        int steps = std::max(1, int(len / 0.2f));
        for (int i = 1; i <= steps; ++i)
            if (!point_clear(a + (b - a) * (float(i) / float(steps)), margin)) return false;
        return true;
    }
    // A clear sight line over crates: only walls and tall props stop it.
    bool sight_clear(vec2 a, vec2 b) const {
        float len = glm::length(b - a);
        int steps = std::max(1, int(len / 0.2f));
        for (int i = 1; i < steps; ++i)
            if (map.tall(cell_at(a + (b - a) * (float(i) / float(steps))))) return false;
        return true;
    }

    // Breadth-first route over the grid (diagonals only past two free sides).
    std::vector<Cell> route(Cell from, Cell to) const {
        std::vector<int> prev(size_t(map.cols * map.rows), -1);
        auto idx = [&](Cell c) { return c.row * map.cols + c.col; };
        std::deque<Cell> q{from};
        prev[size_t(idx(from))] = idx(from);
        while (!q.empty()) {
            Cell c = q.front();
            q.pop_front();
            if (c == to) break;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if (!dr && !dc) continue;
                    Cell nx{c.col + dc, c.row + dr};
                    if (!map.inside(nx) || prev[size_t(idx(nx))] >= 0) continue;
                    if (blocked(nx) && !(nx == to)) continue;
                    if (dr && dc && (blocked({c.col + dc, c.row}) || blocked({c.col, c.row + dr}))) continue;
                    prev[size_t(idx(nx))] = idx(c);
                    q.push_back(nx);
                }
        }
        std::vector<Cell> path;
        if (prev[size_t(idx(to))] < 0) return path;
        for (int i = idx(to);; i = prev[size_t(i)]) {
            path.push_back({i % map.cols, i / map.cols});
            if (i == idx(from)) break;
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    // The stick value that walks toward world direction `d` (x, z), from the camera's facing.
    vec2 stick_for(vec2 d) const {
        Camera* cam = main_camera();
        vec3 f = cam ? cam->object().forward() : vec3(0, 0, 1);
        vec2 fw = glm::normalize(vec2(f.x, f.z));
        vec2 right{fw.y, -fw.x};
        vec2 v{glm::dot(d, right), glm::dot(d, fw)};
        float len = glm::length(v);
        return len > 1e-4f ? v / len : vec2(0, 0);
    }

    // ---- Doing

    // Keeps the player out of reach: into the box when a guard comes close ahead of it, out again
    // when none is near in front. A guard behind a walking player never catches up (it is slower).
    bool danger(float near, float ahead_range) const {
        vec2 p = xz(player_pos());
        for (vec3 g3 : person ? seen_threats() : threats()) {
            vec2 rel = xz(g3) - p;
            float d = glm::length(rel);
            if (d < near) return true;
            if (d < ahead_range && (glm::length(heading) < 0.5f || glm::dot(rel, heading) > -0.3f * d)) return true;
        }
        return false;
    }
    void mind_guards(bool may_leave_box) {
        if (person && person->hide_pending) return;
        if (coached) return mind_the_coach();
        if (!hidden() && danger(2.2f, 4.5f) && game_time() - last_hide >= 0.7) {
            press_hide();
        } else if (hidden() && may_leave_box && !danger(keep_clear ? 8.0f : 2.5f, 6.5f) &&
                   game_time() - last_hide > 0.7) {
            press_hide();
        }
    }
    // As a new player does who knows only what the hint line says: into the box when it says he
    // comes, out when it says he is far enough behind; walking on meanwhile.
    void mind_the_coach() {
        Coach* coach = eng.find_first<Coach>();
        const std::string said = coach ? coach->line : std::string();
        if (!hidden() && said == Coach::kHide && game_time() - last_hide >= 0.7) press_hide();
        if (hidden() && (said == Coach::kComeOut || said == Coach::kFrozenFar) && game_time() - last_hide > 0.7)
            press_hide();
    }
    void press_hide() {
        if (!person) {
            if (hands->press("Canvas/Gameplay/Hide")) last_hide = game_time();
            return;
        }
        person->hide_pending = true;
        person->pending.emplace_back(person->when(game_time()), [this] {
            if (hands->press("Canvas/Gameplay/Hide")) last_hide = game_time();
            person->hide_pending = false;
        });
    }
    // The stick, at once or as a person's thumb a reaction time later.
    void steer(vec2 v) {
        if (!person) return hands->stick(v);
        vec2 held = person->thumb(v);
        person->pending.emplace_back(person->when(game_time()), [this, held] { hands->stick(held); });
    }
    // A person's hands do what is due; the frames pass.
    void step(int frames) {
        hands->frames(frames);
        while (person && !person->pending.empty() && person->pending.front().first <= game_time()) {
            auto act = std::move(person->pending.front().second);
            person->pending.pop_front();
            act();
        }
    }
    // A person waits a reaction time before a deliberate press.
    void react() {
        if (!person) return;
        for (double until = game_time() + person->seconds(0.25, 0.4); game_time() < until && !over();) step(1);
    }
    void fail(const std::string& why) {
        if (!person) ADD_FAILURE() << why;
    }
    void leave_box() {
        if (!hidden()) return;
        while (game_time() - last_hide <= 0.7) hands->frames(1);
        hands->press("Canvas/Gameplay/Hide");
        last_hide = game_time();
        hands->frames(1);
    }
    double game_time() { return eng.time().clock; }

    // Handles what stands between the player and the level: the intro tour and ad cards. True if
    // it did something this step.
    bool screens() {
        if (eng.ads().card_showing()) {
            hands->stick({0, 0});
            if (!hands->press("AdCard/Close")) hands->frames(6);
            return true;
        }
        if (hands->shown("Canvas/Intro/Text/Next")) {
            if (person)  // reads the tour's text
                for (double until = game_time() + person->seconds(1.0, 2.0); game_time() < until;) hands->frames(3);
            hands->press("Canvas/Intro/Text/Next");
            hands->frames(1);
            return true;
        }
        if (!hands->shown("Canvas/Gameplay")) {
            hands->frames(3);
            return true;
        }
        return false;
    }
    // What the screen showed, for a failure's message.
    std::string state() {
        std::ostringstream o;
        vec3 p = player_pos();
        Cell c = cell_at(xz(p));
        o << "t=" << game_time() << " player (" << p.x << "," << p.y << "," << p.z << ") cell (" << c.col << ","
          << c.row << ") hidden " << hidden() << " threat " << nearest_threat() << " win "
          << hands->shown("Canvas/WinPanel") << " fail " << hands->shown("Canvas/FailPanel") << " gameplay "
          << hands->shown("Canvas/Gameplay") << " card " << eng.ads().card_showing();
        int shot = 0;
        for (size_t i = 1; i <= map.bottles.size(); ++i) shot += eng.find("Bottle" + std::to_string(i))->tag != "Butel";
        o << " shot " << shot << "\n";
        const auto& lines = log().lines();
        for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i) o << "  " << lines[i].text << "\n";
        return o.str();
    }
    bool over() const { return hands->shown("Canvas/WinPanel") || hands->shown("Canvas/FailPanel"); }

    // Walks to cell `to` (or until `arrived` says so). False if the level ended or time ran out.
    bool walk_to(Cell to, const std::function<bool()>& arrived, bool stay_hidden_ok = true) {
        const double give_up = game_time() + 400.0;
        const bool trace = std::getenv("TIPTOE_PLAY_TRACE") != nullptr;
        int n = 0;
        while (!over() && game_time() < give_up) {
            if (screens()) continue;
            if (trace && ++n % 30 == 0) std::printf("%s", state().c_str());

            vec2 p = xz(player_pos());
            if (arrived()) {
                if (person) person->pending.clear(), person->hide_pending = false;
                hands->stick({0, 0});
                heading = {0, 0};
                return true;
            }
            mind_guards(stay_hidden_ok);
            std::vector<Cell> path = route(cell_at(p), to);
            if (path.empty()) {
                fail("no route from (" + std::to_string(cell_at(p).col) + "," + std::to_string(cell_at(p).row) +
                     ") to (" + std::to_string(to.col) + "," + std::to_string(to.row) + ")");
                return false;
            }
            // The furthest of the next few cells in a clear straight line.
            vec2 aim = centre(path.size() > 1 ? path[1] : to);
            for (size_t k = std::min<size_t>(path.size() - 1, 5); k >= 1; --k) {
                vec2 c = centre(path[k]);
                if (segment_clear(p, c, 0.5f)) {
                    aim = c;
                    break;
                }
            }
            if (path.size() == 1) aim = centre(to);
            vec2 d = aim - p;
            if (glm::length(d) < 1e-3f) d = {0, 1};
            heading = glm::normalize(d);
            if (trace && n % 30 == 0) {
                std::printf("  aim %.2f %.2f path", double(aim.x), double(aim.y));
                for (Cell c : path) std::printf(" (%d,%d)", c.col, c.row);
                std::printf("\n");
            }
            steer(stick_for(heading));
            step(2);
        }
        if (person) person->pending.clear(), person->hide_pending = false;
        hands->stick({0, 0});
        heading = {0, 0};
        if (hands->shown("Canvas/WinPanel")) return true;
        fail("did not reach (" + std::to_string(to.col) + "," + std::to_string(to.row) + "): " + state());
        return false;
    }

    // Walks into an interactable's cell and uses it.
    bool use(Cell at) {
        vec2 c = centre(at);
        if (!walk_to(at, [&] { return glm::distance(xz(player_pos()), c) < 0.7f; })) return false;
        leave_box();
        for (int i = 0; i < 30 && !hands->usable("Canvas/Gameplay/Interact"); ++i) {
            if (screens()) continue;
            hands->frames(1);
        }
        while (screens()) {
        }
        react();
        if (!hands->press("Canvas/Gameplay/Interact")) {
            fail("the interact button could not be pressed at (" + std::to_string(at.col) + "," +
                 std::to_string(at.row) + "): " + hands->last_output());
            return false;
        }
        hands->frames(2);
        return true;
    }

    // Turns the camera with the look drag until the bottle sits under the crosshair, then fires.
    bool shoot_bottle(const std::string& name) {
        SceneObject* bottle = eng.find(name);
        leave_box();
        if (!hands->shown("Canvas/Gameplay/Crosshair")) hands->press("Canvas/Gameplay/Aim");
        hands->frames(40);  // the aim camera blends in
        // How far the view moves per pixel of drag, as a player learns it from his last drags.
        float follows = 1.0f;
        for (int tries = 0; tries < 80; ++tries) {
            if (over()) return false;
            if (screens()) continue;
            if (nearest_threat() < 2.5f) return false;  // too close: move on and come back
            Camera* cam = main_camera();
            vec3 s = cam->world_to_screen_point(bottle->position());
            vec2 half = eng.input().screen_size() * 0.5f;
            if (s.z <= 0) {
                hands->drag("Canvas/Gameplay/TouchArea", {200, 0});
                continue;
            }
            vec2 e = vec2(s.x, s.y) - half;
            if (glm::length(e) < 6.0f) {
                hands->press("Canvas/Gameplay/Shoot");
                hands->frames(3);
                if (bottle->tag != "Butel") return true;
            }
            vec2 step = glm::clamp(e * (0.8f / follows), vec2(-250), vec2(250));
            if (glm::length(step) < 1.0f) step = glm::normalize(e);
            hands->drag("Canvas/Gameplay/TouchArea", step);
            hands->frames(2);
            const vec3 after = main_camera()->world_to_screen_point(bottle->position());
            if (after.z > 0 && glm::length(step) > 4.0f)
                follows = std::clamp(glm::length(vec2(after.x, after.y) - vec2(s.x, s.y)) / glm::length(step), 0.25f, 8.0f);
        }
        return false;
    }

    // A cell to shoot `b` from: a sight line, not too far, out of the guards' reach for the moment
    // a shot takes, and the shortest way there.
    std::optional<Cell> shooting_cell(Cell b, float guard_room) const {
        std::optional<Cell> best;
        size_t best_len = std::numeric_limits<size_t>::max();
        Cell from = cell_at(xz(player_pos()));
        std::vector<vec3> guards = threats();
        for (int r = 0; r < map.rows; ++r)
            for (int c = 0; c < map.cols; ++c) {
                Cell x{c, r};
                int dist = std::max(std::abs(c - b.col), std::abs(r - b.row));
                if (dist < 2 || dist > 6 || blocked(x)) continue;
                if (!sight_clear(centre(x), centre(b))) continue;
                bool roomy = true;
                for (vec3 g : guards)
                    if (glm::distance(xz(g), centre(x)) < guard_room) roomy = false;
                if (!roomy) continue;
                size_t len = route(from, x).size();
                if (len && len < best_len) {
                    best_len = len;
                    best = x;
                }
            }
        return best;
    }

    bool shoot_all() {
        keep_clear = true;
        for (int round = 0; round < 40; ++round) {
            if (over()) return hands->shown("Canvas/WinPanel");
            // The nearest bottle still standing.
            int pick = -1;
            size_t pick_len = std::numeric_limits<size_t>::max();
            for (size_t i = 0; i < map.bottles.size(); ++i) {
                if (eng.find("Bottle" + std::to_string(i + 1))->tag != "Butel") continue;
                size_t len = route(cell_at(xz(player_pos())), map.bottles[i]).size();
                if (len < pick_len) {
                    pick_len = len;
                    pick = int(i);
                }
            }
            if (pick < 0) break;
            std::string name = "Bottle" + std::to_string(pick + 1);
            std::optional<Cell> at;
            for (float room : {8.0f, 6.5f, 5.0f})
                if (!at) at = shooting_cell(map.bottles[size_t(pick)], room);
            if (!at) {
                hands->frames(10);
                continue;
            }
            if (hands->shown("Canvas/Gameplay/Crosshair")) hands->press("Canvas/Gameplay/Aim");
            vec2 c = centre(*at);
            if (!walk_to(*at, [&] { return glm::distance(xz(player_pos()), c) < 0.6f; }))
                return hands->shown("Canvas/WinPanel");
            if (nearest_threat() > 5.0f) shoot_bottle(name);
        }
        return hands->shown("Canvas/WinPanel");
    }

    // Plays the loaded level by `c`'s way, up to its end.
    void play(const Case& c) {
        last_hide = -10;
        heading = {0, 0};
        keep_clear = false;
        switch (c.plan) {
            case Plan::target:
            case Plan::goal: {
                const scenes::ButelItem* b = nullptr;
                for (auto& x : map.butels)
                    if (x.link == c.item) b = &x;
                ASSERT_TRUE(b) << "no butel " << c.item;
                if (!use(b->cell)) return;
                if (c.plan == Plan::target) {
                    const scenes::TargetItem* t = map.target_of(*b);
                    ASSERT_TRUE(t);
                    if (!use(t->cell)) return;
                } else {
                    Cell g = map.goals.front();
                    vec2 gc = centre(g);
                    walk_to(g, [&] { return over() || glm::distance(xz(player_pos()), gc) < 0.5f; });
                }
                break;
            }
            case Plan::hint: {
                const scenes::HintItem* h = nullptr;
                for (auto& x : map.hints)
                    if (x.number == c.item - '0') h = &x;
                ASSERT_TRUE(h);
                if (!use(h->cell)) return;
                break;
            }
            case Plan::shoot:
                ASSERT_TRUE(map.gun);
                if (!use(*map.gun)) return;
                ASSERT_TRUE(hands->shown("Canvas/Gameplay/Aim")) << "taking the gun shows the aim button";
                shoot_all();
                break;
        }
        hands->stick({0, 0});
        hands->frames(2);
    }
    void close_ads() {
        for (int i = 0; i < 100 && eng.ads().card_showing(); ++i)
            if (!hands->press("AdCard/Close")) hands->frames(10);
    }

    Engine eng;
    LevelMap map;
    std::unique_ptr<LevelPlayer> hands;
    double last_hide = -10;
    vec2 heading{0, 0};  // where the player is walking, while it walks
    bool coached = false;     // hides and leaves the box only as the coach says (the first levels)
    bool keep_clear = false;  // out of the box only with every guard far off (to stand and shoot)
    std::optional<Person> person;  // set: the player plays at a person's pace
};

// Each level's main way.
const Case kMainWays[] = {{1, Plan::target, 'a'}, {2, Plan::goal, 'b'},   {3, Plan::hint, '1'},  {4, Plan::shoot},
                          {5, Plan::hint, '1'},   {6, Plan::target, 'c'}, {7, Plan::target, 'a'}, {8, Plan::target, 'd'},
                          {9, Plan::shoot},       {10, Plan::hint, '1'},  {11, Plan::goal, 'e'}, {12, Plan::hint, '1'},
                          {13, Plan::target, 'g'}, {14, Plan::shoot},     {15, Plan::target, 'k'}};

class WholeGame : public LevelPlaythrough {
protected:
    void SetUp() override { start_engine(); }
};

// True for the way each level is played in the whole game (and recorded as its own script).
bool main_way(const Case& c) {
    for (const Case& m : kMainWays)
        if (m.level == c.level && m.plan == c.plan && m.item == c.item) return true;
    return false;
}

// Each level's play (play/levelNN.sim) and the script around it (levelNN.sim), from the run below;
// level01.sim is written by hand, so only its play is recorded.
const char* record_dir(const Case& c) {
    const char* dir = std::getenv("TIPTOE_PLAY_RECORD_DIR");
    return dir && main_way(c) ? dir : nullptr;
}

std::string expect_win(int level, int stars, int cash, const bool (&lit)[3]) {
    const int index = level + 2;
    std::string s = "expect played win\nexpect active Canvas/WinPanel true\nexpect active Canvas/Gameplay false\n"
                    "expect timescale 0\n"
                    "expect store Level " + std::to_string(level) + "\nexpect store Level" + std::to_string(index + 1) +
                    " 1\nexpect store LevelStars" + std::to_string(index) + " " + std::to_string(stars) +
                    "\nexpect store cash " + std::to_string(cash);
    for (int k = 1; k <= 3; ++k)
        s += "\nexpect active Canvas/WinPanel/Stars/Star" + std::to_string(k) + (lit[k - 1] ? " true" : " false");
    return s;
}

TEST_P(LevelPlaythrough, IsWonWithThePlayersOwnControls) {
    const Case& c = GetParam();
    const int index = c.level + 2;  // build index
    static const char* ways[] = {"the butel carried to its stand", "the butel carried to the goal",
                                 "using its hint object (the switch)", "the gun, every bottle shot"};
    const int prizes = c.plan == Plan::shoot ? 1 : 2;  // GameComplete pays once, Winmethod and Win twice
    hands->note("# Level " + std::to_string(c.level) + " on a fresh install, won by " + ways[int(c.plan)] +
                ". The win pays " + std::to_string(prizes) + " x WinCashPrize (" + std::to_string(map.WinCashPrize) +
                ") and the star prize,\n"
                "# stores the level, its stars and the next level's unlock; nothing left on screen changes the\n"
                "# cash, and Next opens the next level at full speed.\n"
                "# Recorded from the closed-loop player (stick, look drag and buttons only); to record again:\n"
                "#   TIPTOE_PLAY_RECORD_DIR=tests/scenes build/dev/test_levels_play --gtest_filter='Levels/*'\n"
                "expect store cash 0\nexpect store Level" + std::to_string(index + 1) + " 0");
    ASSERT_TRUE(hands->run("scene " + std::string(MenuChanger::LevelSceneName(c.level)) + "\nframes 2"));
    ASSERT_EQ(eng.active_scene().name, MenuChanger::LevelSceneName(c.level));

    // The play itself goes to a script of its own, which game.sim runs too.
    hands->begin_part();
    play(c);
    const std::string played = hands->take_part();
    char play_name[32];
    std::snprintf(play_name, sizeof play_name, "play/level%02d.sim", c.level);
    hands->note(std::string("include ") + play_name);
    hands->stick({0, 0});
    hands->frames(2);
    const bool won = hands->shown("Canvas/WinPanel");
    ASSERT_TRUE(won) << "level " << c.level << " was not won (fail panel: " << hands->shown("Canvas/FailPanel")
                     << ", game time " << game_time() << ")";

    // What the win wrote.
    ProgressStore& st = eng.store();
    EXPECT_EQ(st.get("Level", 0), c.level);
    EXPECT_EQ(st.get("Level" + std::to_string(index + 1), 0), 1) << "the next level opens";
    const int stars = st.get("LevelStars" + std::to_string(index), -1);
    EXPECT_GE(stars, 1) << "any win earns a star";
    EXPECT_LE(stars, 3);
    const int cash = prizes * map.WinCashPrize + map.star_prize(stars);
    EXPECT_EQ(st.get("cash", 0), cash);
    EXPECT_EQ(eng.time().scale, 0.0f);
    int lit = 0;
    bool star_shown[3];
    for (int k = 1; k <= 3; ++k) lit += star_shown[k - 1] = hands->shown("Canvas/WinPanel/Stars/Star" + std::to_string(k));
    EXPECT_EQ(lit, stars) << "the panel shows the stars recorded";
    hands->note(expect_win(c.level, stars, cash, star_shown));

    // What the player heard on the way.
    const auto& heard = static_cast<RecordingAudio&>(eng.audio());
    EXPECT_GT(heard.count("footstep"), 0);
    EXPECT_GT(heard.count("click"), 0);
    EXPECT_EQ(heard.count("win"), 1);
    EXPECT_EQ(heard.count("fail"), 0);
    // Guards chase only the first controller's player; with the second they stand as hazards.
    if ((!map.guards.empty() || map.pursuer) && map.controller == scenes::Controller::PlayerController) {
        EXPECT_GT(heard.count("alert"), 0) << "a guard set off after the player";
    }
    if (c.plan == Plan::shoot) {
        EXPECT_GT(heard.count("shot"), 0);
        EXPECT_GT(heard.count("smash"), 0);
        EXPECT_GT(heard.count("collect_cube"), 0) << "the gun's pick-up";
    }
    if (c.plan == Plan::target || c.plan == Plan::goal) {
        EXPECT_GT(heard.count("collect_cube"), 0) << "the butel's pick-up";
    }
    if (c.plan == Plan::target) {
        EXPECT_EQ(heard.count("place"), 1);
    }

    // Nothing left on screen but ways out of the scene, and waiting changes nothing.
    for (auto* b : eng.find_all<Button>()) {
        if (!b->usable()) continue;
        std::string path = b->object().path();
        EXPECT_TRUE(path.rfind("Canvas/WinPanel/", 0) == 0 || path.rfind("AdCard", 0) == 0)
            << path << " is still pressable after the win";
    }
    EXPECT_FALSE(hands->shown("Canvas/Gameplay/Stick"));
    EXPECT_FALSE(hands->shown("Canvas/Gameplay/TouchArea"));
    hands->run("seconds 5");
    EXPECT_EQ(st.get("cash", 0), cash);
    hands->note("expect store cash " + std::to_string(cash));

    // Once the card is gone the earned stars light in turn, each with the next chime up.
    while (eng.ads().card_showing()) {
        if (!hands->press("AdCard/Close")) hands->frames(10);
    }
    const size_t heard_before = heard.played.size();
    hands->run("seconds 2");
    std::string chimes;
    for (size_t i = heard_before; i < heard.played.size(); ++i)
        if (heard.played[i].clip.rfind("star", 0) == 0) chimes += heard.played[i].clip + " ";
    EXPECT_EQ(chimes, std::string(stars >= 1 ? "star1 " : "") + (stars >= 2 ? "star2 " : "") + (stars >= 3 ? "star3 " : ""));
    for (int k = 1; k <= 3; ++k) {
        const std::string lit = "Canvas/WinPanel/Stars/Star" + std::to_string(k) + "/Lit";
        EXPECT_EQ(hands->shown(lit), star_shown[k - 1]) << lit;
        hands->note("expect active " + lit + (star_shown[k - 1] ? " true" : " false"));
    }

    // The next level (or the level menu after the last) opens from the win panel at full speed.
    ASSERT_TRUE(hands->press("Canvas/WinPanel/Next")) << hands->last_output();
    hands->frames(2);
    EXPECT_EQ(eng.active_scene().name, c.level < 15 ? MenuChanger::LevelSceneName(c.level + 1) : "02_Levels_Menu");
    EXPECT_EQ(eng.time().scale, 1.0f);
    EXPECT_EQ(st.get("cash", 0), cash);
    hands->note(std::string("expect scene ") +
                (c.level < 15 ? MenuChanger::LevelSceneName(c.level + 1) : "02_Levels_Menu") +
                "\nexpect timescale 1\nexpect store cash " + std::to_string(cash));
    if (const char* dir = record_dir(c)) {
        LevelPlayer::write_script(dir + std::string("/") + play_name,
                                  "# Level " + std::to_string(c.level) + " from its first frames to the win, " +
                                      ways[int(c.plan)] + ": the closed-loop player's hands (stick, look\n"
                                      "# drag and buttons only). level" + (c.level < 10 ? "0" : "") +
                                      std::to_string(c.level) + ".sim runs it on a fresh install, game.sim after the "
                                      "levels before it.\n"
                                      "# To record again: TIPTOE_PLAY_RECORD_DIR=tests/scenes build/dev/test_levels_play "
                                      "--gtest_filter='Levels/*'\n" + played);
        // level01.sim is written by hand.
        if (c.level > 1) {
            char name[32];
            std::snprintf(name, sizeof name, "/level%02d.sim", c.level);
            hands->save(dir + std::string(name));
        }
    }
}

// Every level by its main way, and the levels with more than one way by each of them.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPlaythrough,
                         testing::Values(Case{1, Plan::target, 'a'}, Case{2, Plan::goal, 'b'}, Case{3, Plan::hint, '1'},
                                         Case{4, Plan::shoot}, Case{5, Plan::hint, '1'}, Case{6, Plan::target, 'c'},
                                         Case{7, Plan::target, 'a'}, Case{7, Plan::goal, 'b'},
                                         Case{8, Plan::target, 'd'}, Case{9, Plan::shoot},
                                         Case{10, Plan::hint, '1'}, Case{11, Plan::goal, 'e'},
                                         Case{12, Plan::hint, '1'}, Case{12, Plan::hint, '2'},
                                         Case{13, Plan::target, 'g'}, Case{14, Plan::shoot},
                                         Case{15, Plan::target, 'k'}, Case{15, Plan::goal, 'j'},
                                         Case{15, Plan::hint, '1'}),
                         case_name);

// Walking into a guard where guards stand as hazards (the event hub's levels) ends the level, and
// the fail panel says a guard saw the player.
using CaughtByAGuard = LevelPlaythrough;
TEST_P(CaughtByAGuard, TheFailPanelSaysAGuardSawThePlayer) {
    ASSERT_TRUE(hands->run("scene " + std::string(MenuChanger::LevelSceneName(GetParam().level)) + "\nframes 2"));
    ASSERT_FALSE(map.guards.empty());
    // The guard with the shortest way to him.
    Cell guard = map.guards.front();
    for (Cell g : map.guards)
        if (route(cell_at(xz(player_pos())), g).size() < route(cell_at(xz(player_pos())), guard).size()) guard = g;
    const vec2 at = centre(guard);
    ASSERT_TRUE(walk_to(guard, [&] { return glm::distance(xz(player_pos()), at) < 1.3f; }));
    for (int i = 0; i < 120 && !hands->shown("Canvas/FailPanel"); ++i) {
        steer(stick_for(glm::normalize(at - xz(player_pos()))));
        step(2);
    }
    hands->stick({0, 0});
    ASSERT_TRUE(hands->shown("Canvas/FailPanel"));
    EXPECT_TRUE(hands->run("expect log Over\nexpect text Canvas/FailPanel/Title Caught!\n"
                           "expect text Canvas/FailPanel/Cause/Text \"A guard reached you!\"\n"
                           "expect active Canvas/FailPanel/Cause/Guard/Look true\n"
                           "expect active Canvas/FailPanel/Cause/Clock false"))
        << hands->last_output();
}
INSTANTIATE_TEST_SUITE_P(EventHub, CaughtByAGuard, testing::Values(Case{5, Plan::hint, '1'}), case_name);

// The whole game in one run, as a new player would go: the splash, the start menu, the level menu,
// then each level from the one before through the win panel's Next, and back to the level menu.
// The closed loop plays each level here; tests/scenes/game.sim replays the recorded plays.
TEST_F(WholeGame, FromTheSplashThroughEveryLevel) {
    ASSERT_EQ(eng.active_scene().name, "00_Splash");
    ASSERT_TRUE(hands->run("until log Load 10\nframes 5"));
    ASSERT_EQ(eng.active_scene().name, "01_Start_Menu");
    ASSERT_TRUE(hands->run("press Canvas/MainMenu/Play\nframes 2"));
    ASSERT_EQ(eng.active_scene().name, "02_Levels_Menu");
    ASSERT_TRUE(hands->run("press Canvas/Level1\nframes 2"));
    int cash = 0;
    for (const Case& c : kMainWays) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ASSERT_EQ(eng.active_scene().name, MenuChanger::LevelSceneName(c.level));
        auto m = scenes::load_level_map(c.level);
        ASSERT_TRUE(m);
        map = *m;
        play(c);
        ASSERT_TRUE(hands->shown("Canvas/WinPanel")) << state();
        const int stars = eng.store().get("LevelStars" + std::to_string(c.level + 2), 0);
        cash += (c.plan == Plan::shoot ? 1 : 2) * map.WinCashPrize + map.star_prize(stars);
        EXPECT_EQ(eng.store().get("cash", 0), cash);
        close_ads();
        ASSERT_TRUE(hands->press("Canvas/WinPanel/Next")) << hands->last_output();
        hands->frames(2);
    }
    EXPECT_EQ(eng.active_scene().name, "02_Levels_Menu");
    EXPECT_EQ(eng.store().get("Level", 0), 15);
    hands->frames(2);
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(hands->shown("Canvas/Level" + std::to_string(n) + "/Lock")) << n;
}

// The player at a person's pace plays each level by its main way TIPTOE_HUMAN_RUNS times, each run
// with its own seed, and appends "level run won seconds stars" lines to TIPTOE_HUMAN_REPORT (the
// sweep of `scripts/bench human`). Without TIPTOE_HUMAN_RUNS only level 1 is played, once, and the
// other levels are not instances at all.
class HumanPace : public LevelPlaythrough {};

TEST_P(HumanPace, PlaysEachLevel) {
    const Case& c = GetParam();
    const char* env = std::getenv("TIPTOE_HUMAN_RUNS");
    const int runs = env ? std::max(1, std::atoi(env)) : 1;
    const char* report_path = std::getenv("TIPTOE_HUMAN_REPORT");
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (run) start_engine();
        person.emplace(unsigned(c.level * 1000 + run));
        ASSERT_TRUE(hands->run("scene " + std::string(MenuChanger::LevelSceneName(c.level)) + "\nframes 2"));
        play(c);
        const bool won = hands->shown("Canvas/WinPanel");
        const int stars = won ? eng.store().get("LevelStars" + std::to_string(c.level + 2), 0) : 0;
        canvasmanager* level_run = canvasmanager::Instance.get();
        const float seconds = level_run ? level_run->timeAtStart() - level_run->TotalAvailableTime : 0;
        if (report_path) {
            if (FILE* f = std::fopen(report_path, "a")) {
                std::fprintf(f, "%d %d %d %.2f %d\n", c.level, run, won ? 1 : 0, double(seconds), stars);
                std::fclose(f);
            }
        }
        // The first level teaches: a person at their own pace wins it every time.
        if (c.level == 1) {
            EXPECT_TRUE(won) << "seed " << c.level * 1000 + run << ": " << state();
        }
    }
}

// The first levels as a new player goes, at a person's pace and hiding only when the hint line says
// so: into the box whenever a guard comes, creeping on past him, out once it says he is far enough
// behind. The slow way, and each level's clock leaves room for it: a 40 % margin.
class CoachedPace : public LevelPlaythrough {};

TEST_P(CoachedPace, WinsWithTheClockToSpare) {
    const Case& c = GetParam();
    person.emplace(unsigned(c.level * 1000));
    coached = true;
    ASSERT_TRUE(hands->run("scene " + std::string(MenuChanger::LevelSceneName(c.level)) + "\nframes 2"));
    play(c);
    ASSERT_TRUE(hands->shown("Canvas/WinPanel")) << state();
    canvasmanager* level_run = canvasmanager::Instance.get();
    ASSERT_TRUE(level_run);
    const float clock = level_run->timeAtStart(), used = clock - level_run->TotalAvailableTime;
    std::printf("level %d: won in %.1f s of %.0f (%.0f %% to spare)\n", c.level, double(used), double(clock),
                100.0 * double(1 - used / clock));
    EXPECT_LE(used, 0.6f * clock) << "level " << c.level << "'s clock leaves under 40 % for the box's way";
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, CoachedPace, testing::Values(kMainWays[0], kMainWays[1], kMainWays[2]),
                         case_name);

// Level 1 in every test run; the other levels only in the sweep, which sets TIPTOE_HUMAN_RUNS.
std::vector<Case> human_cases() {
    if (std::getenv("TIPTOE_HUMAN_RUNS")) return {std::begin(kMainWays), std::end(kMainWays)};
    return {kMainWays[0]};
}

INSTANTIATE_TEST_SUITE_P(Human, HumanPace, testing::ValuesIn(human_cases()), case_name);

}  // namespace
