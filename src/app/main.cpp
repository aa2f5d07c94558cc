// tiptoe: the game. With no arguments it opens the window (desktop builds) or plays headless;
// `tiptoe sim SCRIPT [--store FILE]` runs a script headless.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/launch_clock.h"
#include "app/log_echo.h"
#include "app/options.h"
#include "backend/headless/sim.h"
#include "backend/posix/progress_file.h"
#include "backend/posix/store_file.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "scenes/game_setup.h"

// desktop.cpp: a screenshot, or play in a window with `store` (taken only then); -1 when there is
// no window to play in.
int run_desktop(const app::Options& options, std::unique_ptr<plat::ProgressStore>& store);

namespace app {
namespace {
const std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
}  // namespace
double ms_since_launch() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
}
}  // namespace app

namespace {

int run_sim(const std::string& script, const std::string& store_path) {
    std::string why;
    auto text = plat::sim::read_script(script, why);
    if (!text) {
        std::fprintf(stderr, "%s: %s\n", plat::printable(script).c_str(), why.c_str());
        return 2;
    }
    plat::sim::ParseError error;
    auto commands = plat::sim::parse(*text, script, error);
    if (!commands) {
        std::fprintf(stderr, "%s\n", error.message().c_str());
        return 2;
    }
    plat::Engine engine;
    plat::log().clear();
    scenes::GameServices services;
    if (!store_path.empty()) services.store = plat::open_progress_file(store_path);
    scenes::install_game(engine, std::move(services));
    plat::sim::Runner runner(engine, std::cout, script);
    auto result = runner.run(*commands);
    engine.store().flush();
    return (result.failed || result.error) ? 1 : 0;
}

// Headless frames are game time: --seconds S is S seconds of 60 frames, however fast they run.
long headless_frames(const app::Options& o) {
    if (!o.frames && !o.seconds) return 180;
    long frames = o.frames.value_or(app::max_frames);
    if (o.seconds) frames = std::min(frames, std::max(1L, long(std::ceil(*o.seconds * 60))));
    return frames;
}

int run_headless(const app::Options& o, std::unique_ptr<plat::ProgressStore> store) {
    plat::Engine engine;
    scenes::install_game(engine, {.store = std::move(store), .settings_file = scenes::default_settings_file()});
    if (!o.start_scene.empty()) {  // the window's --scene, played here when there was no display
        const int index = engine.scene_index(o.start_scene);
        if (index < 0) {
            std::fprintf(stderr, "tiptoe: no scene named '%s'\n", plat::printable(o.start_scene).c_str());
            return 2;
        }
        engine.load_scene_now(index);
    }
    const long frames = headless_frames(o);
    for (long i = 0; i < frames; ++i) engine.frame(1.0 / 60.0);
    std::printf("scene: %s after %ld frames\n", engine.active_scene().name.c_str(), frames);
    app::flush_stdout();
    engine.store().flush();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (`tiptoe | head`) or a file-size limit fails that one write, which is
    // reported as any other; neither may end the game and lose the progress in memory.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const app::ParsedOptions parsed = app::parse_options(argc, argv);
    if (!parsed.error.empty()) return app::usage_error(parsed.error);
    const app::Options& o = parsed.options;
    // A store named on the command line that is someone's folder or file is a slip of the hand:
    // refused before anything is read or moved.
    if (!o.store.empty())
        if (const std::string why = plat::FileStore::not_ours(o.store); !why.empty()) {
            std::fprintf(stderr, "tiptoe: --store %s: %s, left as it is\n", plat::printable(o.store).c_str(), why.c_str());
            return 2;
        }
    switch (o.mode) {
    case app::Mode::help:
        std::fputs(app::usage_text, stdout);
        std::fputs(app::help_text, stdout);
        return 0;
    case app::Mode::version:
        std::printf("tiptoe %s\n", TIPTOE_VERSION);
        return 0;
    case app::Mode::sim: return run_sim(o.script, o.store);
    case app::Mode::screenshot: {
        std::unique_ptr<plat::ProgressStore> none;
        return run_desktop(o, none);
    }
    case app::Mode::play:
    case app::Mode::headless: break;
    }
    // Opened once, whichever way the game then plays: a window, or headless where there is none.
    app::echo_log_to_stdout();
    std::unique_ptr<plat::ProgressStore> store = plat::open_progress_file(o.store);
    if (o.mode == app::Mode::play)
        if (const int rc = run_desktop(o, store); rc >= 0) return rc;
    return run_headless(o, std::move(store));
}
