// The seeded soak over the whole game, and determinism: the same input ends in the same state.
// TIPTOE_SOAK_SEED and TIPTOE_SOAK_FRAMES set the long run (scripts/soak); by default a short one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "backend/headless/sim.h"
#include "platform/store.h"
#include "soak/player.h"
#include "soak/soak.h"

namespace fs = std::filesystem;

namespace {

std::string temp_dir(const std::string& name) {
    return (fs::temp_directory_path() / ("tiptoe_soak_" + std::to_string(::getpid()) + "_" + name)).string();
}

long env_or(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

soak::Report soak_run(uint64_t seed, long frames, const std::string& dir, bool steer = false) {
    soak::Options o;
    o.seed = seed;
    o.frames = frames;
    o.steer = steer;
    o.store_dir = temp_dir(dir);
    o.verbose = std::getenv("TIPTOE_SOAK_VERBOSE") != nullptr;
    auto report = soak::run(o);
    fs::remove_all(o.store_dir);
    return report;
}

TEST(Soak, RoamsTheGameKeepingItsRules) {
    const auto seed = uint64_t(env_or("TIPTOE_SOAK_SEED", 20261222));
    const long frames = env_or("TIPTOE_SOAK_FRAMES", 60000);
    const bool steer = env_or("TIPTOE_SOAK_STEER", 0) != 0;
    std::printf("soak: seed %llu, %ld frames%s (replay: scripts/soak %llu %ld%s)\n", (unsigned long long)seed, frames,
                steer ? ", steered" : "", (unsigned long long)seed, frames, steer ? " steer" : "");
    const auto report = soak_run(seed, frames, "roam", steer);
    std::printf("soak: %s\n", report.summary().c_str());
    ASSERT_TRUE(report.ok()) << report.failure;
    EXPECT_EQ(report.frames, frames);
    // It really roams: out of the menus into levels, pressing what it finds.
    EXPECT_GE(report.visits.size(), 5u);
    int level_visits = 0;
    for (auto& [name, n] : report.visits)
        if (name.find("_level") != std::string::npos) level_visits += n;
    EXPECT_GT(level_visits, 0);
    EXPECT_GT(report.presses, 100);
}

// Steered toward each level's goal the player wins levels, so the win rules are checked too, with
// cash starting near the top so the pay-outs meet their ceiling. Eight short games, so a few unlucky
// ones (a level that keeps catching it, or one it creeps through too slowly) do not decide.
TEST(Soak, SteeredPlayerWinsLevelsKeepingTheCashRules) {
    const long frames = env_or("TIPTOE_SOAK_STEERED_FRAMES", 10000);
    int wins = 0, saturated = 0;
    for (uint64_t seed : {20261225u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        const auto report = soak_run(seed, frames, "steer", true);
        std::printf("soak: steered, seed %llu: %s\n", (unsigned long long)seed, report.summary().c_str());
        ASSERT_TRUE(report.ok()) << report.failure;
        wins += report.wins;
        saturated += report.saturated_pay_outs;
    }
    EXPECT_GE(wins, 1);
    EXPECT_GE(saturated, 1);
}

TEST(Soak, SameSeedSameGame) {
    const auto a = soak_run(7, 4000, "a");
    const auto b = soak_run(7, 4000, "b");
    const auto c = soak_run(8, 4000, "c");
    ASSERT_TRUE(a.ok() && b.ok() && c.ok()) << a.failure << b.failure << c.failure;
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.visits, b.visits);
    EXPECT_NE(a.hash, c.hash) << "another seed played the very same game";
}

// The longest playthrough script (in commands, its includes counted), run twice, ends in the same
// state; half a second more does not.
TEST(Determinism, LongestPlaythroughEndsInOneState) {
    std::string longest;
    std::optional<std::vector<plat::sim::Command>> commands;
    for (const auto& entry : fs::directory_iterator(fs::path(TIPTOE_SOURCE_DIR) / "tests" / "scenes")) {
        if (entry.path().extension() != ".sim") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        plat::sim::ParseError error;
        auto parsed = plat::sim::parse(text.str(), entry.path().string(), error);
        ASSERT_TRUE(parsed) << error.message();
        if (!commands || parsed->size() > commands->size()) {
            commands = std::move(parsed);
            longest = entry.path().string();
        }
    }
    ASSERT_TRUE(commands);
    // The script's own checks are its ctest's business; here only where it ends matters.
    auto play = [&](uint64_t* after_more = nullptr) {
        plat::Engine engine;
        game_fixture::start_game(engine);
        std::ostringstream out;
        plat::sim::Runner runner(engine, out, longest);
        runner.run(*commands);
        const uint64_t hash = plat::sim::Runner::state_hash(engine);
        if (after_more) {  // time running again for a moment: the hash must see it
            engine.set_time_scale(1);
            for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);
            *after_more = plat::sim::Runner::state_hash(engine);
        }
        return hash;
    };
    uint64_t more = 0;
    const uint64_t first = play(&more);
    EXPECT_EQ(play(), first) << longest;
    EXPECT_NE(more, first) << "the hash does not see half a second of play";
}

}  // namespace
