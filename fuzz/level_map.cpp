// Any text given to the level-map parser either parses into a map whose parts agree with each
// other, or fails with a placed message; it never crashes.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "scenes/level_map.h"

using namespace scenes;

// Aborts instead of using assert, so a broken rule still stops the fuzzer in builds that define
// NDEBUG; the do/while keeps it one statement under an unbraced if or for.
#define CHECK(cond)                \
    do {                           \
        if (!(cond)) std::abort(); \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MapError error;
    auto m = parse_level_map(text, "fuzz.map", error);
    if (!m) {
        CHECK(!error.what.empty());
        CHECK(error.line >= 1);
        CHECK(error.column >= 0);
        // The message must open with the name given to the parser; rfind from position 0 can only
        // match at the start.
        CHECK(error.message().rfind("fuzz.map:", 0) == 0);
        return 0;
    }
    CHECK(m->cols >= 3 && m->rows >= 3);
    // One tile per cell: a 4 by 3 map must hold exactly 12.
    CHECK(m->tiles.size() == size_t(m->cols) * size_t(m->rows));
    CHECK(m->level >= 1 && m->level <= 15);
    CHECK(m->TimeFor3star < m->TimeFor2star && m->TimeFor2star < m->TimeFor1star);
    CHECK(m->hub == Hub::canvasmanager || float(m->timer_seconds) < m->TotalAvailableTime);
    // Bounds come first, so walkable is never asked about a cell outside the grid.
    auto on_floor = [&](Cell c) { return m->inside(c) && m->walkable(c); };
    CHECK(on_floor(m->player));
    for (Cell c : m->guards) CHECK(on_floor(c));
    for (Cell c : m->goals) CHECK(on_floor(c));
    for (Cell c : m->bottles) CHECK(on_floor(c));
    if (m->pursuer) CHECK(on_floor(*m->pursuer) && m->intro == IntroKind::level8);
    if (m->gun) CHECK(on_floor(*m->gun) && !m->bottles.empty());
    for (const ButelItem& b : m->butels) {
        CHECK(on_floor(b.cell));
        // to_goal is true exactly when target_of finds no target, and such an item needs at least
        // one goal.
        CHECK(b.to_goal == (m->target_of(b) == nullptr));
        CHECK(!b.to_goal || !m->goals.empty());
    }
    for (const TargetItem& t : m->targets) CHECK(on_floor(t.cell));
    for (const HintItem& h : m->hints) CHECK(on_floor(h.cell) && h.number >= 1 && h.number <= 9);
    CHECK(m->intro == IntroKind::none ? m->views.empty() : !m->views.empty());
    for (const IntroView& v : m->views) CHECK(m->inside(v.cell) && !v.text.empty());
    for (int r = 0; r < m->rows; ++r)
        for (int c = 0; c < m->cols; ++c) {
            plat::vec3 p = m->world({c, r});
            // Strict on both sides: even cell (0, 0) must land off the origin. Depth is z here but
            // y in size().
            CHECK(std::isfinite(p.x) && std::isfinite(p.z) && p.x > 0 && p.z > 0);
            CHECK(p.x < m->size().x && p.z < m->size().y);
        }
    return 0;
}
