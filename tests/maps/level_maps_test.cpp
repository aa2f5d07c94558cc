/*
 * Plays the level maps on paper and pins down what their parser accepts and refuses. The first
 * half measures walks over the grid breadth first, joins them into the ways a map can be won, and
 * holds the star times and time limits of the embedded maps against the quickest of these. The
 * second half parses texts written in the tests and compares the resulting fields, or the exact
 * error message with its line and column. Most of those texts come from one helper that keeps the
 * header at a fixed length, so the line numbers expected in the messages depend on its layout.
 */
#include <gtest/gtest.h>

#include "levels/Enemy.h"

#include <algorithm>
#include <deque>
#include <set>

#include "platform/log.h"
#include "scenes/level_map.h"

namespace scenes {
namespace {

// --- Walking the grid ---

// Steps from `from` to every cell, over floor and around guards (a guard's post is no way through);
// -1 where there is no way.
std::vector<int> distances(const LevelMap& m, Cell from) {
    // The grid is kept as one flat array, row after row: in a map 8 cells wide, column 3 of row 2
    // sits at 2 * 8 + 3 = 19. The -1 also marks a cell as not yet visited, which the search below
    // relies on.
    std::vector<int> d(size_t(m.cols * m.rows), -1);
    std::set<std::pair<int, int>> posts;
    for (Cell g : m.guards) posts.insert({g.col, g.row});
    // Guards are not part of the tile grid, so walkable() alone would let the walk pass through
    // them; their posts are looked up separately.
    auto open = [&](Cell c) { return m.walkable(c) && !posts.count({c.col, c.row}); };
    // A walk that begins on a blocked cell or on a guard's post reaches nothing, not even its own
    // cell, so the whole result stays -1.
    if (!open(from)) return d;
    std::deque<Cell> queue{from};
    d[size_t(from.row * m.cols + from.col)] = 0;
    // Cells leave the queue in order of their distance, and a move always costs one step, so the
    // first time a cell is reached is also the shortest way to it. No cell needs a second look.
    while (!queue.empty()) {
        Cell c = queue.front();
        queue.pop_front();
        const Cell next[] = {{c.col + 1, c.row}, {c.col - 1, c.row}, {c.col, c.row + 1}, {c.col, c.row - 1}};
        for (Cell n : next) {
            // open() has to come before the array read, because a neighbour may lie outside the
            // grid, where its index would be wrong or out of range. A value of 0 or more means the
            // cell was reached earlier by a walk at least as short.
            if (!open(n) || d[size_t(n.row * m.cols + n.col)] >= 0) continue;
            d[size_t(n.row * m.cols + n.col)] = d[size_t(c.row * m.cols + c.col)] + 1;
            queue.push_back(n);
        }
    }
    return d;
}

// There is no bounds check here: the cell must lie inside the map, and the distances must come
// from the same map, since its width forms the index.
int at(const LevelMap& m, const std::vector<int>& d, Cell c) { return d[size_t(c.row * m.cols + c.col)]; }

// Steps to stand at an item: on its cell or next to it (its trigger volume reaches the neighbours).
int steps_to_use(const LevelMap& m, const std::vector<int>& d, Cell item) {
    // Stays -1 when neither the item's cell nor one of its four neighbours can be reached, the
    // same mark for "no way" that distances() uses.
    int best = -1;
    const Cell around[] = {item, {item.col + 1, item.row}, {item.col - 1, item.row}, {item.col, item.row + 1},
                           {item.col, item.row - 1}};
    // The item's own cell counts along with the four beside it, but not the diagonals. With the
    // item 7 steps away and a neighbour on the way at 6, the answer is 6. inside() is tested first
    // because an item at the edge has neighbours beyond the grid, which at() must not read.
    for (Cell c : around)
        if (m.inside(c) && at(m, d, c) >= 0 && (best < 0 || at(m, d, c) < best)) best = at(m, d, c);
    return best;
}

// Cells that see `bottle` along its row or column with no wall or tall prop between (crates are
// waist high).
bool sees(const LevelMap& m, Cell from, Cell bottle) {
    // The loop below depends on this test. From (0, 0) to (3, 1) it would step diagonally through
    // (1, 1) and (2, 2), pass the bottle by and never end.
    if (from.row != bottle.row && from.col != bottle.col) return false;
    // Each difference of two comparisons gives -1, 0 or 1, the direction of one step. From (2, 3)
    // to (6, 3) that is dc = 1 and dr = 0.
    int dc = (bottle.col > from.col) - (bottle.col < from.col), dr = (bottle.row > from.row) - (bottle.row < from.row);
    // The viewer's own cell is tested too, the bottle's cell is not. When both are the same cell
    // the loop does not run and the bottle counts as seen.
    for (Cell c = from; !(c == bottle); c = {c.col + dc, c.row + dr})
        if (m.tall(c)) return false;
    return true;
}

// One way to win a map. The text in `what` names the way in failure messages; the timing test adds
// steps and interactions together, one second for each.
struct Route {
    std::string what;
    int steps = -1;        // cells walked, -1: impossible
    int interactions = 0;  // button presses on the way
};

// Every way this map can be won, with the shortest walk for each.
std::vector<Route> routes(const LevelMap& m) {
    std::vector<Route> out;
    // Worked out once and shared by the butels, the hints and the gun, since each of these ways
    // begins at the player's start.
    const auto from_start = distances(m, m.player);
    for (const ButelItem& b : m.butels) {
        // Two presses are assumed for a butel that goes to its target; the count drops to one
        // further down when it goes to the goal. The steps stay at -1 until both legs of the walk
        // are known to exist.
        Route r{std::string("butel ") + b.link, -1, 2};
        // A butel has to be reached on its own cell, so the plain distance is used here and not
        // steps_to_use(), which would also accept a neighbour.
        int to_butel = at(m, from_start, b.cell);
        // The second leg starts where the butel stands, so it needs a search of its own. Distances
        // from the start cannot be subtracted to get it.
        const auto from_butel = distances(m, b.cell);
        int onward = -1;
        // A butel with a target is taken within reach of that target's cell. Without one, the
        // nearest goal is chosen, and there the walk must end on the goal cell itself. A map with
        // no reachable goal leaves `onward` at -1.
        if (const TargetItem* t = m.target_of(b)) onward = steps_to_use(m, from_butel, t->cell);
        else
            for (Cell g : m.goals)
                if (at(m, from_butel, g) >= 0 && (onward < 0 || at(m, from_butel, g) < onward)) onward = at(m, from_butel, g);
        if (b.to_goal) r.interactions = 1;
        // Both legs must exist before they are added. With 5 steps to the butel and no way onward,
        // a plain sum would give 5 + -1 = 4, which looks like a real route.
        if (to_butel >= 0 && onward >= 0) r.steps = to_butel + onward;
        out.push_back(r);
    }
    // A hint is won by a single press beside it, so the walk ends next to the object or on its
    // cell.
    for (const HintItem& h : m.hints) out.push_back({"hint " + std::to_string(h.number), steps_to_use(m, from_start, h.cell), 1});
    if (m.gun) {
        // Take the gun, then go to the nearest cell that sees a bottle left standing, shoot every
        // bottle it sees, and repeat.
        Route r{"gun", at(m, from_start, *m.gun), 1};
        Cell here = *m.gun;
        // A copy, because bottles are struck from the list as they are shot while the map itself
        // stays unchanged.
        std::vector<Cell> left = m.bottles;
        // A gun that cannot be reached leaves the steps at -1 and skips the loop. Otherwise it
        // ends for certain: each round either gives up or removes at least the bottle that made
        // its cell worth standing on.
        while (r.steps >= 0 && !left.empty()) {
            // Distances are measured afresh from the last firing place, since the walk goes on
            // from there and not from the start.
            const auto d = distances(m, here);
            int best = -1;
            Cell stand{};
            for (int row = 0; row < m.rows; ++row)
                for (int col = 0; col < m.cols; ++col) {
                    Cell c{col, row};
                    // Unreachable cells, and those no nearer than the best so far, are dropped
                    // before the costlier look along rows and columns. Among equally near cells
                    // the first in reading order stays.
                    if (at(m, d, c) < 0 || (best >= 0 && at(m, d, c) >= best)) continue;
                    // One visible bottle is enough to make a cell a candidate. How many it sees
                    // plays no part in the choice, which goes by distance alone.
                    if (std::any_of(left.begin(), left.end(), [&](Cell b) { return sees(m, c, b); })) {
                        best = at(m, d, c);
                        stand = c;
                    }
                }
            // Bottles remain, but no reachable cell sees one of them. The whole route is then
            // impossible, so the steps walked so far are thrown away rather than reported.
            if (best < 0) {
                r.steps = -1;
                break;
            }
            // In the first round this may add 0, when a bottle is already in view from the gun's
            // own cell.
            r.steps += best;
            here = stand;
            // The size before and after the removal tells how many bottles this stand accounts
            // for, which gives the number of shots.
            size_t before = left.size();
            left.erase(std::remove_if(left.begin(), left.end(), [&](Cell b) { return sees(m, here, b); }), left.end());
            // Three bottles seen from one cell add 3 + 1 = 4 presses; the same three seen from
            // three separate cells would add 2 each, 6 in all.
            r.interactions += int(before - left.size()) + 1;  // aim once, then a shot per bottle
        }
        out.push_back(r);
    }
    return out;
}

// --- The embedded maps ---

TEST(LevelMaps, EveryLevelHasAMapThatParsesAndCanBeWon) {
    // The loop below looks up fifteen names and would not notice a sixteenth map; the count does.
    EXPECT_EQ(embedded_maps().size(), 15u);
    for (int n = 1; n <= 15; ++n) {
        const std::string name = level_map_name(n);
        // Adds the map's name to failures reported inside this round of the loop, as the checks
        // themselves do not mention it.
        SCOPED_TRACE(name);
        auto it = embedded_maps().find(name);
        // The iterator is read right afterwards, so a missing map has to end the test here and not
        // just be noted.
        ASSERT_NE(it, embedded_maps().end());
        MapError error;
        auto m = parse_level_map(it->second, name, error);
        ASSERT_TRUE(m) << error.message();
        // The number in the header must agree with the one in the file's name; nothing else in
        // this test ties the two together.
        EXPECT_EQ(m->level, n);

        // Every item the level offers can be used, not only the quickest one.
        auto ways = routes(*m);
        // With no route at all the loop below would have nothing to check and the map would pass
        // unnoticed.
        ASSERT_FALSE(ways.empty());
        int best = -1, presses = 0;
        for (const Route& r : ways) {
            EXPECT_GE(r.steps, 0) << r.what << " cannot be reached from the start around the walls, crates and guards";
            // The quickest route is picked by steps alone, and its presses are taken along with
            // it. An equal number of steps keeps the earlier route, even if the later one needs
            // fewer presses.
            if (r.steps >= 0 && (best < 0 || r.steps < best)) {
                best = r.steps;
                presses = r.interactions;
            }
        }
        // The unreachable routes have already been reported above. Going on would measure the time
        // limits against a walk of -1 steps.
        if (best < 0) continue;

        // At one cell a second: a good player makes 3 stars with a quarter to spare, a new player
        // has at least twice the quickest route, and every win earns a star.
        const float quickest = float(best) + float(presses);
        // Under the GameManager hub it is the timer that ends the level, and the parser insists
        // that it runs out before `time` does, so the timer is the real limit. Under the other hub
        // the limit is `time` itself.
        const float limit = m->hub == Hub::GameManager ? float(m->timer_seconds) : m->TotalAvailableTime;
        // For a route of 30 cells and 2 presses, `quickest` is 32: the 3-star time must be at
        // least 40 seconds and the limit at least 64.
        EXPECT_GE(float(m->TimeFor3star), 1.25f * quickest) << "route of " << best << " cells, " << presses << " presses";
        EXPECT_GE(limit, 2.0f * quickest) << "route of " << best << " cells";
        // Strictly less, so that a win too slow for three stars is still possible before time runs
        // out.
        EXPECT_LT(float(m->TimeFor3star), limit);
        // With the 1-star time at or past the limit, a win within the limit cannot fall below one
        // star.
        EXPECT_GE(float(m->TimeFor1star), limit);
        EXPECT_TRUE(m->WinCashPrize > 0);

        // The same search is used for the pursuer, so guards' posts block its way as they block
        // the player's. A start of -1 would mean that the chase cannot reach the player where he
        // begins.
        if (m->pursuer) {
            EXPECT_GE(at(*m, distances(*m, *m->pursuer), m->player), 0) << "the pursuer has no way to the player";
        }
        // Guards that chase from the first frame would catch a player who never moved.
        for (Cell g : m->guards)
            EXPECT_GE(std::abs(g.col - m->player.col) + std::abs(g.row - m->player.row), 4)
                << "a guard next to the start at column " << g.col + 1;
    }
}

// Collects a label for each mechanic found in the fifteen levels and compares the whole set. Some
// labels carry the level number, so a pursuer or a level-8 intro that turns up in another level
// fails the test, as does a mechanic that no level uses any longer.
TEST(LevelMaps, TogetherTheyUseEveryMechanic) {
    std::set<std::string> used;
    for (int n = 1; n <= 15; ++n) {
        auto m = load_level_map(n);
        ASSERT_TRUE(m) << level_map_name(n);
        for (const ButelItem& b : m->butels) used.insert(b.to_goal ? "butel to the goal" : "butel to its target");
        if (!m->hints.empty()) used.insert("hint object");
        // Looks for a hint whose canInterct is false; the parser test below gets that from a hint
        // line with nothing before the bar.
        for (const HintItem& h : m->hints)
            if (!h.canInterct) used.insert("hint showing its second text");
        if (!m->guards.empty()) used.insert("guards");
        if (m->pursuer) used.insert("pursuer in level " + std::to_string(n));
        if (m->intro == IntroKind::general) used.insert("general intro");
        if (m->intro == IntroKind::level8) used.insert("level-8 intro in level " + std::to_string(n));
        if (m->gun) used.insert("gun and bottles");
        if (m->fade_seconds > 0) used.insert("fade");
        if (m->hub == Hub::GameManager) used.insert("event hub");
        // The four conditions must meet in one and the same level; finding them spread over
        // several levels would not count.
        if (m->controller == Controller::PlayerController2 && m->hub == Hub::GameManager && !m->hints.empty() &&
            !m->guards.empty())
            used.insert("PlayerController2 won by a hint among standing guards");
    }
    const std::set<std::string> every = {"butel to the goal",
                                         "butel to its target",
                                         "hint object",
                                         "hint showing its second text",
                                         "guards",
                                         "pursuer in level 8",
                                         "general intro",
                                         "level-8 intro in level 8",
                                         "gun and bottles",
                                         "fade",
                                         "event hub",
                                         "PlayerController2 won by a hint among standing guards"};
    // Equality works both ways: a missing label and an extra one both fail, so a new label above
    // needs its entry in this list.
    EXPECT_EQ(used, every);
}

TEST(LevelMaps, TheFirstLevelTeachesOneThingAtATime) {
    auto m = load_level_map(1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->guards.size(), 1u);
    // The first butel is read on the next line, so a wrong count has to stop the test here.
    ASSERT_EQ(m->butels.size(), 1u);
    EXPECT_FALSE(m->butels[0].to_goal);
    EXPECT_TRUE(m->hints.empty());
    EXPECT_FALSE(m->gun);
    EXPECT_EQ(m->controller, Controller::PlayerController);
    // In the order a player needs them: the start and the bottle are out of the guard's reach, so
    // walking and picking up come before him; the stand lies past him, so the way there is to hide
    // as he comes and walk on in the box.
    const plat::vec3 guard = m->world(m->guards[0]);
    // Measured in world units, to match Enemy::chaseDistance. Neighbouring cells are 2 units
    // apart.
    auto reach = [&](Cell c) { return glm::distance(m->world(c), guard); };
    // The extra 4 units keep the start two cells beyond the guard's chase distance; the butel
    // below gets 2 units, or one cell.
    EXPECT_GT(reach(m->player), Enemy::chaseDistance + 4);
    EXPECT_GT(reach(m->butels[0].cell), Enemy::chaseDistance + 2);
    ASSERT_EQ(m->targets.size(), 1u);
    const float start_x = m->world(m->player).x, stand_x = m->world(m->targets[0].cell).x;
    // The product is positive only when the guard stands strictly between start and stand,
    // whichever way the level runs. With x at 3, 9 and 15 it is 6 * 6 = 36; with the stand at 5 it
    // is 6 * -4 = -24.
    EXPECT_GT((guard.x - start_x) * (stand_x - guard.x), 0) << "the stand is beyond the guard";
}

TEST(LevelMaps, AMissingMapIsLoggedNotFatal) {
    // Emptied first, so that the count of 1 below refers to this load alone.
    plat::log().clear();
    EXPECT_FALSE(load_level_map(16));
    EXPECT_EQ(plat::log().count("[level map] level16.map: not embedded in this build"), 1);
}

// --- The parsed structure ---

TEST(LevelMapParser, ReadsTheHeaderItemsAndLinks) {
    // The text mixes in what the parser has to put up with: a comment, a line ending in \r\n,
    // spare spaces around values and between numbers, and a blank line after the grid.
    const char* text =
        "# a comment\n"
        "level: 12\r\n"
        "time: 95.5\n"
        "prize: 151\n"
        "stars:  20   41 96 \n"
        "controller: PlayerController\n"
        "hub: GameManager 1:05\n"
        "intro: general\n"
        "view: b Over here.\n"
        "view: ! Mind him: a guard.\n"
        "goal: > Out, past him: press {Hide}.\n"
        "fade: 0.75\n"
        "players: 5\n"
        "theme:  museum \n"
        "hint 2  radio : First text | Second: text\n"
        "hint 3: | Only the second\n"
        "map:\n"
        "########\n"
        "#@.a.A.#\n"
        "#=!.b.>#\n"
        "#3.^*.2#\n"
        "########\n"
        "\n";
    MapError error;
    auto m = parse_level_map(text, "x.map", error);
    ASSERT_TRUE(m) << error.message();
    EXPECT_EQ(m->level, 12);
    EXPECT_FLOAT_EQ(m->TotalAvailableTime, 95.5f);
    EXPECT_EQ(m->WinCashPrize, 151);
    EXPECT_EQ((std::vector<int>{m->TimeFor3star, m->TimeFor2star, m->TimeFor1star}), (std::vector<int>{20, 41, 96}));
    EXPECT_EQ(m->hub, Hub::GameManager);
    // One minute and five seconds, 60 + 5.
    EXPECT_EQ(m->timer_seconds, 65);
    EXPECT_FLOAT_EQ(m->fade_seconds, 0.75f);
    EXPECT_EQ(m->players, 5);
    EXPECT_EQ(m->theme, Theme::museum);
    // The size comes from the grid alone: neither the `map:` line nor the blank line at the end
    // counts as a row.
    EXPECT_EQ(m->cols, 8);
    EXPECT_EQ(m->rows, 5);

    // Cells are given as column, then row, both counted from 0 at the top left corner of the text.
    EXPECT_EQ(m->player, (Cell{1, 1}));
    EXPECT_EQ(m->guards, std::vector<Cell>{(Cell{2, 2})});
    EXPECT_EQ(m->tile({1, 2}), Tile::crate);
    EXPECT_EQ(m->tile({0, 0}), Tile::wall);
    // A cell outside the grid reads as wall, so code that looks at neighbours gets an answer there
    // too.
    EXPECT_EQ(m->tile({-1, 3}), Tile::wall);
    EXPECT_TRUE(m->walkable({3, 1}));  // items stand on floor
    // The map has an `A` for `a` but no `B` for `b`, so the first is paired with its target and
    // the second is sent to the goal.
    ASSERT_EQ(m->butels.size(), 2u);
    EXPECT_EQ(m->butels[0].link, 'a');
    EXPECT_FALSE(m->butels[0].to_goal);
    // Must hold before the pointer is followed on the next line; a butel bound for the goal gives
    // a null pointer instead.
    ASSERT_NE(m->target_of(m->butels[0]), nullptr);
    EXPECT_EQ(m->target_of(m->butels[0])->cell, (Cell{5, 1}));
    EXPECT_TRUE(m->butels[1].to_goal);
    EXPECT_EQ(m->target_of(m->butels[1]), nullptr);
    EXPECT_EQ(m->goals, std::vector<Cell>{(Cell{6, 2})});
    EXPECT_EQ(m->gun, (Cell{3, 3}));
    EXPECT_EQ(m->bottles, std::vector<Cell>{(Cell{4, 3})});

    ASSERT_EQ(m->hints.size(), 2u);  // reading order: 3 comes before 2
    EXPECT_EQ(m->hints[0].number, 3);
    EXPECT_EQ(m->hints[0].Text_2, "Only the second");
    // Leaving out the first text is what turns canInterct off; the hint with both texts below
    // keeps it on.
    EXPECT_FALSE(m->hints[0].canInterct);
    EXPECT_EQ(m->hints[0].look, HintLook::switch_) << "the look left out";
    EXPECT_EQ(m->hints[1].number, 2);
    EXPECT_EQ(m->hints[1].look, HintLook::radio);
    EXPECT_EQ(m->hints[1].Text_1, "First text");
    // Only the first colon of the line ends the key. The one inside the second text belongs to the
    // text.
    EXPECT_EQ(m->hints[1].Text_2, "Second: text");
    EXPECT_TRUE(m->hints[1].canInterct);

    // Pages keep the order in which they were written, and each symbol is turned into the cell
    // where it stands: `b` at column 4, row 2, and `!` at the guard's post.
    ASSERT_EQ(m->views.size(), 2u);
    EXPECT_EQ(m->views[0].cell, (Cell{4, 2}));
    EXPECT_EQ(m->views[1].text, "Mind him: a guard.");
    EXPECT_EQ(m->views[1].cell, (Cell{2, 2}));
    // The goal page stands for a seen tour; a one-page tour is its own.
    ASSERT_TRUE(m->goal_page);
    EXPECT_EQ(m->goal().text, "Out, past him: press {Hide}.");
    EXPECT_EQ(m->goal().cell, (Cell{6, 2}));
    EXPECT_TRUE(m->tour_beyond_goal());

    // Cell centres, 2 units apart, the page's top row furthest along +z.
    EXPECT_EQ(m->world({0, 4}), (plat::vec3{1, 0, 1}));
    // Column 1 gives x = 1 * 2 + 1 = 3. Rows are counted from the bottom for z: with 5 rows, row 1
    // has 3 below it, so z = 3 * 2 + 1 = 7.
    EXPECT_EQ(m->world({1, 1}), (plat::vec3{3, 0, 7}));
    EXPECT_EQ(m->world({7, 0}), (plat::vec3{15, 0, 9}));
    // The full extent of 8 by 5 cells at 2 units each, walls included.
    EXPECT_EQ(m->size(), (plat::vec2{16, 10}));
}

TEST(LevelMapParser, StarPrizeFollowsTheCashPrize) {
    LevelMap m;
    // The sums fit the whole prize, a half, a third and a fifth. The second sample shows that
    // fractions are dropped: half of 151 is 75.5 and pays 75.
    for (auto [prize, three, two, one, none] : {std::array<int, 5>{150, 150, 75, 50, 30}, {151, 151, 75, 50, 30}}) {
        m.WinCashPrize = prize;
        EXPECT_EQ((std::array<int, 4>{m.star_prize(3), m.star_prize(2), m.star_prize(1), m.star_prize(0)}),
                  (std::array<int, 4>{three, two, one, none}))
            << prize;
    }
}

// --- Bad input ---

// A good map with header values replaced ("" drops the key) or lines added before "map:"; lines
// 1-9 are the keys below in order, extra lines follow, then "map:" and the grid.
std::string doc(std::map<std::string, std::string> change, const std::string& grid = "#####\n#@aA#\n#####\n",
                const std::string& extra = "") {
    const std::pair<const char*, const char*> keys[] = {
        {"level", "3"},          {"time", "90"}, {"prize", "150"}, {"stars", "20 40 90"},
        {"controller", "PlayerController"}, {"hub", "canvasmanager"}, {"intro", "none"}, {"fade", "none"},
        {"players", "4"}};
    std::string out;
    for (auto [k, v] : keys) {
        // A dropped key leaves a comment in its place instead of vanishing, so the keys after it
        // keep their line numbers.
        auto it = change.find(k);
        if (it == change.end()) out += std::string(k) + ": " + v + "\n";
        else if (!it->second.empty()) out += std::string(k) + ": " + it->second + "\n";
        else out += "# (left out)\n";
    }
    return out + extra + "map:\n" + grid;
}

// Stored and hand-written maps without the line keep the look they always had.
TEST(LevelMapParser, AMapWithoutAThemeHasThePlainLook) {
    MapError error;
    auto m = parse_level_map(doc({}), "t.map", error);
    ASSERT_TRUE(m) << error.message();
    EXPECT_EQ(m->theme, Theme::plain);
}

TEST(LevelMapParser, PropsStandHangOrLieWhereTheirGlyphsAre) {
    // A wall lamp and a painting under the top wall, a lone shelf backing onto the left wall, a run
    // of shelves down a column, a lamp, a rug; then one of each other standing kind.
    MapError error;
    auto m = parse_level_map(doc({}, "#########\n"
                                     "#@'..\"aA#\n"
                                     "#[.[.:..#\n"
                                     "#..[..~.#\n"
                                     "#|0+_%..#\n"
                                     "#########\n"),
                             "t.map", error);
    ASSERT_TRUE(m) << error.message();
    // `wall` is the step from the prop's cell to the wall it hangs on, so {0, -1} points one row
    // up and {0, 0} means it does not hang. `tile` is what the grid holds at that cell once the
    // glyph has become a prop.
    struct Want {
        PropKind kind;
        Cell cell, wall;
        bool along_column;
        Tile tile;
    };
    // Listed in reading order, row by row, because the loop below compares the props by position.
    const Want want[] = {
        {PropKind::wall_lamp, {2, 1}, {0, -1}, false, Tile::floor},
        {PropKind::painting, {5, 1}, {0, -1}, false, Tile::floor},
        {PropKind::shelf, {1, 2}, {0, 0}, true, Tile::prop},
        {PropKind::shelf, {3, 2}, {0, 0}, true, Tile::prop},
        {PropKind::lamp, {5, 2}, {0, 0}, false, Tile::prop},
        {PropKind::shelf, {3, 3}, {0, 0}, true, Tile::prop},
        {PropKind::rug, {6, 3}, {0, 0}, false, Tile::floor},
        {PropKind::pillar, {1, 4}, {0, 0}, false, Tile::prop},
        {PropKind::barrel, {2, 4}, {0, 0}, false, Tile::prop},
        {PropKind::carton, {3, 4}, {0, 0}, false, Tile::prop},
        {PropKind::desk, {4, 4}, {0, 0}, false, Tile::prop},
        {PropKind::plant, {5, 4}, {0, 0}, false, Tile::prop},
    };
    // The loop indexes the parsed props by the length of the expected list, so the sizes must
    // agree first.
    ASSERT_EQ(m->props.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const PropItem& p = m->props[i];
        SCOPED_TRACE(prop_def(want[i].kind).name);
        EXPECT_EQ(p.kind, want[i].kind);
        EXPECT_EQ(p.cell, want[i].cell);
        EXPECT_EQ(p.wall, want[i].wall);
        EXPECT_EQ(p.along_column, want[i].along_column);
        EXPECT_EQ(m->tile(p.cell), want[i].tile);
    }
    // Only standing props are in the way; only those above a crate's height stop a shot.
    EXPECT_TRUE(m->walkable({6, 3}) && m->walkable({5, 1}));
    // The barrel is low enough to shoot over, as the checks below show, yet it still blocks the
    // way: walking and sight are decided separately.
    EXPECT_FALSE(m->walkable({2, 4}));
    EXPECT_TRUE(m->tall({3, 2}) && m->tall({1, 4}) && m->tall({5, 4}) && m->tall({5, 2}));
    EXPECT_FALSE(m->tall({2, 4}) || m->tall({3, 4}) || m->tall({4, 4}) || m->tall({6, 3}) || m->tall({5, 1}));
    // Lamps on the wall and lamps on the floor are gathered into one list, still in reading order.
    const auto lamps = m->lamps();
    ASSERT_EQ(lamps.size(), 2u);
    EXPECT_EQ(lamps[0].kind, PropKind::wall_lamp);
    EXPECT_EQ(lamps[1].cell, (Cell{5, 2}));
}

TEST(LevelMaps, TheLevelsShowAtLeastFiveLooks) {
    std::set<Theme> used;
    for (int n = 1; n <= 15; ++n) {
        MapError error;
        // at() throws if a name is not among the embedded maps, which fails the test at once.
        auto m = parse_level_map(embedded_maps().at(level_map_name(n)), level_map_name(n), error);
        ASSERT_TRUE(m) << error.message();
        used.insert(m->theme);
    }
    // The plain look is what a map without a theme line gets, so it does not count towards the
    // five. Erasing it does nothing if no level uses it.
    used.erase(Theme::plain);
    EXPECT_GE(used.size(), 5u);
}

TEST(LevelMapParser, BadInputIsReportedWithItsPlace) {
    // `message` is the full text expected, place included: file, line and, where one character or
    // value is to blame, the column, both counted from 1.
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        // The header.
        {"", "t.map:1: no 'map:' line before the grid"},
        {doc({}, "", "just words\n"), "t.map:10:1: expected 'key: value' or 'map:'"},
        {doc({}, "", "colour: red\n"), "t.map:10:1: unknown key 'colour'"},
        {doc({}, "", "  time: 80\n"), "t.map:10:3: 'time' given twice (first on line 2)"},
        {doc({{"stars", ""}}), "t.map:10: missing header key 'stars'"},
        {doc({{"level", "16"}}), "t.map:1:8: level: expected a whole number 1 to 15, found '16'"},
        {doc({}, "", "theme: castle\n"),
         "t.map:10:8: theme: expected plain, warehouse, museum, office, garden or yard, found 'castle'"},
        {doc({}, "", "theme: office\n theme: yard\n"), "t.map:11:2: 'theme' given twice (first on line 10)"},
        {doc({{"time", "-5"}}), "t.map:2:7: time: expected a number of seconds above 0, at most 3600, found '-5'"},
        {doc({{"time", "inf"}}), "t.map:2:7: time: expected a number of seconds above 0, at most 3600, found 'inf'"},
        {doc({{"time", "1e3"}}), "t.map:2:7: time: expected a number of seconds above 0, at most 3600, found '1e3'"},
        {doc({{"prize", "lots"}}), "t.map:3:8: prize: expected a whole number 0 to 1000000, found 'lots'"},
        {doc({{"stars", "40 20 90"}}),
         "t.map:4:8: stars: expected three whole numbers of seconds for 3, 2 and 1 stars, rising, found '40 20 90'"},
        {doc({{"stars", "20 40"}}),
         "t.map:4:8: stars: expected three whole numbers of seconds for 3, 2 and 1 stars, rising, found '20 40'"},
        {doc({{"controller", "Player"}}),
         "t.map:5:13: controller: expected PlayerController or PlayerController2, found 'Player'"},
        {doc({{"hub", "GameManager 1:5"}}),
         "t.map:6:6: hub: expected canvasmanager, or GameManager and its timer as M:SS, found 'GameManager 1:5'"},
        {doc({{"hub", "GameManager 0:00"}}),
         "t.map:6:6: hub: expected canvasmanager, or GameManager and its timer as M:SS, found 'GameManager 0:00'"},
        {doc({{"hub", "GameManager 1:30"}}),
         "t.map:6: the GameManager timer (90 s) must end the level before 'time' (90 s) runs out"},
        {doc({{"intro", "long"}}), "t.map:7:8: intro: expected none, general or level8, found 'long'"},
        {doc({{"fade", "soon"}}), "t.map:8:7: fade: expected none or a number of seconds above 0, at most 60, found 'soon'"},
        {doc({{"players", "0"}}), "t.map:9:10: players: expected a whole number 1 to 8, found '0'"},
        {doc({}, "#####\n#@aA#\n#####\n", "hint 0: x\n"),
         "t.map:10:1: expected 'hint N [LOOK]: TEXT_1 | TEXT_2' with N from 1 to 9"},
        {doc({}, "#####\n#@aA#\n#####\n", "hint 1 telly: x\n"),
         "t.map:10:1: hint 1: unknown look 'telly' (switch, radio, panel, gate or alarm)"},
        {doc({}, "#####\n#@aA#\n#####\n", "hint 1: |\n"),
         "t.map:10:9: hint 1: expected TEXT_1 | TEXT_2 (either may be left out), found '|'"},
        {doc({}, "#####\n#@aA#\n#####\n", "view: a Here.\n"),
         "t.map:10: 'view:' needs an intro, but the level has 'intro: none'"},
        {doc({{"intro", "general"}}), "t.map:7: an intro needs at least one 'view:' line"},
        {doc({{"intro", "general"}}, "#####\n#@aA#\n#####\n", "view: .x\n"),
         "t.map:10:7: view: expected a map symbol and the text shown with it, found '.x'"},
        {doc({{"intro", "general"}}, "#####\n#@aA#\n#####\n", "view:\n"),
         "t.map:10:6: view: expected a map symbol and the text shown with it, found ''"},
        {doc({{"intro", "general"}}, "#####\n#@aA#\n#####\n", "view: ! A guard.\n"),
         "t.map:10: view: no '!' in the map"},
        // The goal page, and the controls' names a page or a hint may give.
        {doc({{"intro", "general"}}, "#####\n#@aA#\n#####\n", "view: a Here.\ngoal: ! Past him.\n"),
         "t.map:11: goal: no '!' in the map"},
        {doc({}, "#####\n#@aA#\n#####\n", "goal: a Here.\n"),
         "t.map:10: 'goal:' is the page that stands for the tour, but the level has no 'view:'"},
        {doc({{"intro", "general"}}, "#####\n#@aA#\n#####\n", "view: a Here.\ngoal: a One.\ngoal: A Two.\n"),
         "t.map:12:1: 'goal' given twice (first on line 11)"},
        {doc({{"intro", "general"}}, "#####\n#@aA#\n#####\n", "view: a Press {Usr} here.\n"),
         "t.map:10:7: view: '{Usr}' names no control (use {Use}, {Hide}, {Aim}, {Fire} or {stick})"},
        {doc({}, "#####\n#@aA#\n#####\n", "hint 1: Fine | Press {Use\n"),
         "t.map:10:9: hint 1: '{Use' names no control (use {Use}, {Hide}, {Aim}, {Fire} or {stick})"},
        {doc({{"controller", "PlayerController2"}}),
         "t.map:5: PlayerController2 reports to the event hub: it needs 'hub: GameManager M:SS'"},
        // The grid.
        {doc({}, ""), "t.map:10: the map has no rows"},
        {doc({}, "\n\n"), "t.map:10: the map has no rows"},
        {doc({}, "#####\n#@aA#\n\n#####\n"), "t.map:13: blank line inside the map"},
        {doc({}, "#####\n#@aA##\n#####\n"), "t.map:12:6: a row of 6 cells where the first row has 5"},
        {doc({}, "#####\n#@a\n#####\n"), "t.map:12:4: a row of 3 cells where the first row has 5"},
        {doc({}, "#####\n#@?A#\n#####\n"), "t.map:12:3: unknown character '?'"},
        {doc({}, "######\n#@aA.#\n#..\"'#\n#....#\n######\n"), "t.map:13:4: painting '\"' must touch a wall '#'"},
        {doc({}, "######\n#@aA.#\n#.'..#\n#....#\n######\n"), "t.map:13:3: wall lamp ''' must touch a wall '#'"},
        {doc({}, "#####\n#@aA[\n#####\n"), "t.map:12:5: the map's edge must be wall '#', found '['"},
        {doc({}, "#####\n#@a\tA#\n#####\n"), "t.map:12:6: a row of 6 cells where the first row has 5"},
        {doc({}, "#####\n#@\taA\n#####\n"), "t.map:12:3: unknown character '\\x09'"},
        {doc({}, "#####\n#@aA.\n#####\n"), "t.map:12:5: the map's edge must be wall '#', found '.'"},
        {doc({}, "#####\n#.aA#\n#####\n"), "t.map:10: no player start '@' in the map"},
        {doc({}, "######\n#@aA@#\n######\n"), "t.map:12:5: player start '@' placed twice (first at line 12, column 2)"},
        {doc({}, "######\n#@aAa#\n######\n"), "t.map:12:5: butel 'a' placed twice (first at line 12, column 3)"},
        {doc({}, "#####\n#@.A#\n#####\n"), "t.map:12:4: target 'A' has no butel 'a'"},
        {doc({}, "#####\n#@bA#\n#####\n"), "t.map:12:4: target 'A' has no butel 'a'"},
        {doc({}, "#####\n#@b.#\n#####\n"), "t.map:12:3: butel 'b' has no target 'B' and the map has no goal '>'"},
        {doc({}, "######\n#@aA>#\n######\n"),
         "t.map:12:5: goal '>' but no butel to carry out (a butel without a target goes to the goal)"},
        {doc({}, "#####\n#@.1#\n#####\n"), "t.map:12:4: hint object '1' has no 'hint 1:' line"},
        {doc({}, "#####\n#@aA#\n#####\n", "hint 4: Here.\n"), "t.map:10: hint 4 is not placed in the map"},
        {doc({}, "######\n#@aA&#\n######\n"), "t.map:12:5: pursuer '&' needs 'intro: level8', whose end sets it following"},
        {doc({{"intro", "level8"}}, "#####\n#@aA#\n#####\n", "view: a Look.\n"),
         "t.map:7: 'intro: level8' releases a pursuer, but the map has no '&'"},
        {doc({}, "######\n#@aA*#\n######\n"),
         "t.map:12:5: bottle '*' needs 'hub: GameManager M:SS': the last bottle shot completes the level there"},
        {doc({{"hub", "GameManager 1:00"}}, "######\n#@aA*#\n######\n"), "t.map:12:5: bottle '*' but no gun '^' to shoot it"},
        {doc({}, "######\n#@aA^#\n######\n"), "t.map:12:5: gun '^' but no bottle '*' to shoot"},
        {doc({}, "#######\n#@aA^^#\n#######\n"), "t.map:12:6: gun '^' placed twice (first at line 12, column 5)"},
        {doc({{"controller", "PlayerController2"}, {"hub", "GameManager 1:00"}}),
         "t.map:12:3: 'a' in a PlayerController2 level: interactables, the pursuer and the shooter find only "
         "PlayerController"},
        {doc({}, "#####\n#@.!#\n#####\n"),
         "t.map:10: nothing wins this level: it needs a butel with its target or the goal, a hint object, or a gun "
         "and bottles"},
        {doc({}, std::string(202, '#') + "\n"), "t.map:11:201: the map is wider than 200 cells"},
    };
    for (const Case& c : cases) {
        // A new error for each case, so a message left over from the one before cannot make this
        // one pass.
        MapError error;
        auto m = parse_level_map(c.text, "t.map", error);
        EXPECT_FALSE(m) << c.message;
        // The whole message is compared, so a change of wording in the parser has to be made here
        // as well.
        EXPECT_EQ(error.message(), c.message) << c.text;
    }
}

TEST(LevelMapParser, ATallMapIsRefused) {
    std::string grid = "###\n";
    for (int i = 0; i < 200; ++i) grid += "#@#\n";
    MapError error;
    EXPECT_FALSE(parse_level_map(doc({}, grid), "t.map", error));
    EXPECT_EQ(error.message(), "t.map:211: the map is taller than 200 rows");
}

}  // namespace
}  // namespace scenes
