// One physics step of a level-sized world: 200 static boxes (floor tiles, walls, crates turned about
// Y), 20 triggers, a character walking a loop through the level every step, and 10 bottles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/physics/world.h"
#include "timed.h"

namespace {

using namespace plat;

struct LevelWorld {
    PhysicsWorld world;
    BodyId player;
    std::vector<BodyId> bottles;
    float vy = 0.0f;
    int frame = 0;
    size_t events = 0;

    LevelWorld() {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        int statics = 0;
        // 8 x 8 floor tiles of 5 x 5 over a 40 x 40 level.
        for (int x = 0; x < 8; ++x)
            for (int z = 0; z < 8; ++z, ++statics)
                world.create_body({.shape = Shape::box({2.5f, 0.25f, 2.5f}),
                                   .position = {float(x) * 5 - 17.5f, -0.25f, float(z) * 5 - 17.5f}});
        // Outer walls, then inner walls and crates away from the walking loop (radius 6 about the centre).
        for (int i = 0; i < 16; ++i, ++statics) {
            float t = float(i % 4) * 10 - 15;
            vec3 p = i < 4    ? vec3(t, 1.5f, -20)
                     : i < 8  ? vec3(t, 1.5f, 20)
                     : i < 12 ? vec3(-20, 1.5f, t)
                              : vec3(20, 1.5f, t);
            vec3 h = i < 8 ? vec3(5, 1.5f, 0.1f) : vec3(0.1f, 1.5f, 5);
            world.create_body({.shape = Shape::box(h), .position = p});
        }
        while (statics < 200) {
            vec3 p(u(rng) * 18, 0, u(rng) * 18);
            float r = std::sqrt(p.x * p.x + p.z * p.z);
            if (r > 4.5f && r < 7.5f) continue;
            bool crate = statics % 3 == 0;
            vec3 h = crate ? vec3(0.5f) : vec3(1.5f + u(rng), 1.5f, 0.1f);
            p.y = h.y;
            world.create_body(
                {.shape = Shape::box(h), .position = p, .rotation = euler_degrees(0, u(rng) * 180, 0)});
            ++statics;
        }
        // Triggers: half on the loop (the player crosses them), half elsewhere.
        for (int i = 0; i < 20; ++i) {
            float a = float(i) * 0.6283f;
            float r = i % 2 ? 6.0f : 12.0f;
            world.create_body({.shape = Shape::box({0.8f, 1, 0.8f}),
                               .position = {r * std::cos(a), 1, r * std::sin(a)},
                               .is_trigger = true,
                               .user = uint64_t(100 + i)});
        }
        // Bottles along the loop, so the player keeps knocking some over.
        for (int i = 0; i < 10; ++i) {
            float a = float(i) * 0.6283f + 0.3f;
            bottles.push_back(world.create_body({.shape = Shape::capsule(0.08f, 0.4f),
                                                 .position = {6 * std::cos(a), 0.2f, 6 * std::sin(a)},
                                                 .kind = BodyKind::dynamic,
                                                 .mass = 0.3f}));
        }
        player = world.create_body({.shape = Shape::capsule(0.3f, 1.8f),
                                    .position = {6, 0.905f, 0},
                                    .kind = BodyKind::character,
                                    .user = 1});
        for (int i = 0; i < 50; ++i) world.step(0.02f);
    }

    // What a physics step of play does: the player's move, then the step, then the events drained.
    void step(bool keep_bottles_awake) {
        // Walks at 3.6 units/s towards a point going round the loop, so it keeps to the loop when bumped.
        float a = float(frame++) * 0.02f * 0.6f + 0.1f;
        vec3 to = vec3(6 * std::cos(a), 0, 6 * std::sin(a)) - world.position(player);
        to.y = 0;
        float d = glm::length(to);
        vec3 v = d > 1e-4f ? to * (std::min(3.6f, d / 0.02f) / d) : vec3(0.0f);
        vy = world.is_grounded(player) ? -1.0f : vy - 9.81f * 0.02f;
        world.move_character(player, vec3(v.x, vy, v.z) * 0.02f);
        if (keep_bottles_awake)
            for (BodyId b : bottles) world.add_force(b, {0.0f, 0.5f, 0.0f});
        world.step(0.02f);
        events += world.take_trigger_events().size();
    }
};

void physics_step(benchmark::State& state, bool keep_bottles_awake, const char* figure) {
    LevelWorld level;
    timed(state, figure, [&] { level.step(keep_bottles_awake); });
    state.counters["trigger_events_per_s"] = benchmark::Counter(double(level.events) / (level.frame * 0.02));
}

void BM_PhysicsStep(benchmark::State& state) {
    physics_step(state, false, "physics_step_us");
    state.SetLabel("move_character + step(0.02), bottles sleep when left alone");
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepAllAwake(benchmark::State& state) {
    physics_step(state, true, "physics_step_awake_us");
    state.SetLabel("same, every bottle kept awake and in contact");
}
BENCHMARK(BM_PhysicsStepAllAwake)->Unit(benchmark::kMicrosecond);

void BM_RaycastAcrossLevel(benchmark::State& state) {
    LevelWorld level;
    int i = 0;
    for (auto _ : state) {
        float a = float(i++) * 0.37f;
        benchmark::DoNotOptimize(level.world.raycast({0, 1, 0}, {std::cos(a), 0, std::sin(a)}, 60.0f));
    }
}
BENCHMARK(BM_RaycastAcrossLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
