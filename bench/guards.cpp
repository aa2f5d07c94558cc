// A guarded level's frame: 30 guards and a pursuer on an 80 m floor chasing a player who runs in a
// circle, with the shooter aiming (one ray a frame). guards30_frame_us: one 1/60 s frame of it all,
// navigation and physics included.
#include <benchmark/benchmark.h>

#include <cmath>

#include "levels/Enemy.h"
#include "levels/PlayerController.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/colliders.h"
#include "timed.h"

using namespace plat;

namespace {

void guards30_frame(benchmark::State& state) {
    Engine eng;
    log().set_echo(nullptr);
    SceneObject* player = nullptr;
    eng.open_empty_scene("010_level08", 10);
    eng.build([&] {
        auto* floor = engine().create_object("Floor");
        floor->transform.local_position = {0, -0.5f, 0};
        floor->add_component<BoxCollider>()->size = {80, 1, 80};
        NavGridDef def;
        def.floors.push_back({{-40, -40}, {40, 40}, 0});
        for (int i = 0; i < 12; ++i)  // crates to plan around
            def.boxes.push_back({{-30.0f + 5.0f * float(i), 0.5f, 8.0f}, {1, 0.5f, 1}, 0});
        navigation().build(def);
        auto* cam = engine().create_object("Main");
        cam->add_component<Camera>()->is_main = true;
        cam->transform.local_position = {0, 3, -8};
        player = engine().create_object("Player");
        player->transform.local_position = {0, 0.95f, 0};
        player->add_component<Animator>();
        player->add_component<PlayerController>();
        auto* shooter = player->add_component<ThirdPersonShooterController>();
        shooter->shootingPos = true;
        for (int i = 0; i < 31; ++i) {
            auto* g = engine().create_object("Guard");
            float a = float(i) * 0.2027f;
            g->transform.local_position = {std::cos(a) * 25.0f, 0, std::sin(a) * 25.0f};
            g->add_component<NavAgent>();
            g->add_component<Animator>();
            if (i == 30) g->add_component<Enemy2>()->CanFollow = true;
            else g->add_component<Enemy>();
        }
    });
    double t = 0;
    auto frame = [&] {
        t += 1.0 / 60.0;
        player->set_position({std::cos(t * 0.5) * 12.0, 0.95, std::sin(t * 0.5) * 12.0});
        eng.frame(1.0 / 60.0);
    };
    for (int i = 0; i < 120; ++i) frame();  // everyone under way
    timed(state, "guards30_frame_us", frame);
}
BENCHMARK(guards30_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
