// tiptoe: the game. With no arguments it opens the window (desktop builds) or plays headless;
// `tiptoe sim SCRIPT [--store FILE]` runs a script headless.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/log_echo.h"
#include "backend/headless/sim.h"
#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/settings.h"
#include "backend/posix/store_file.h"
#include "scenes/scene_list.h"

int run_desktop(int argc, char** argv);  // desktop.cpp; absent builds return -1

namespace {

// The game shows house ads; the scripted double is for unit tests only.
void install_services(plat::Engine& engine) {
    auto ads = std::make_shared<plat::HouseAds>();
    engine.set_ads(ads);
    engine.set_ad_network(ads);
}

const char* const usage_text =
    "usage: tiptoe [--fullscreen] [--frames N] [--seconds S] [--store FILE]   play (a window, or headless)\n"
    "       tiptoe --screenshot SCENE OUT.png [--frames N] [--size WxH] [--press PATH]...\n"
    "       tiptoe --headless [--frames N] [--store FILE]\n"
    "       tiptoe sim SCRIPT [--store FILE]\n"
    "       tiptoe --help | --version\n";

int usage() {
    std::fputs(usage_text, stderr);
    return 2;
}

int help() {
    std::fputs(usage_text, stdout);
    std::fputs("\n"
               "  --fullscreen      start fullscreen (F11 toggles it)\n"
               "  --frames N        quit after N frames (a screenshot: frames before the picture, 30)\n"
               "  --seconds S       quit after S seconds\n"
               "  --store FILE      keep progress in FILE (default $XDG_DATA_HOME/tiptoe/progress)\n"
               "  --screenshot      draw SCENE offscreen into OUT.png, WxH pixels (1280x720);\n"
               "                    each --press PATH taps that button, then runs N frames more\n"
               "  --headless        play without a window and print the game's log\n"
               "  sim SCRIPT        play a script of player actions and checks (tests/scenes/*.sim)\n"
               "  --help            print this and quit\n"
               "  --version         print the version and quit\n",
               stdout);
    return 0;
}

std::unique_ptr<plat::ProgressStore> open_store(const std::string& path) {
    if (path.empty()) return std::make_unique<plat::MemoryStore>();
    auto s = std::make_unique<plat::FileStore>(path);
    s->load();
    return s;
}

int run_sim(const std::string& script, const std::string& store_path) {
    std::string why;
    auto text = plat::sim::read_script(script, why);
    if (!text) {
        std::fprintf(stderr, "%s: %s\n", script.c_str(), why.c_str());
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
    install_services(engine);
    engine.set_store(open_store(store_path));
    scenes::install();
    engine.load_scene_now(0);
    plat::sim::Runner runner(engine, std::cout, script);
    auto result = runner.run(*commands);
    engine.store().flush();
    return (result.failed || result.error) ? 1 : 0;
}

int run_headless(int frames, const std::string& store_path) {
    app::echo_log_to_stdout();
    plat::Engine engine;
    install_services(engine);
    engine.set_store(open_store(store_path));
    engine.settings().load_file(plat::Settings::default_path());
    scenes::install();
    engine.load_scene_now(0);
    for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60.0);
    std::printf("scene: %s after %d frames\n", engine.active_scene().name.c_str(), frames);
    engine.store().flush();
    return 0;
}

// A whole number from 1 to 100 million (about 19 days at 60 frames a second), or -1.
long parse_frames(const char* text) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    return *text == '\0' || *end != '\0' || errno != 0 || n < 1 || n > 100'000'000 ? -1 : n;
}

}  // namespace

int main(int argc, char** argv) {
    std::string store_path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") != 0) continue;
        // Without a FILE the progress would quietly stay in memory.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "tiptoe: --store wants a FILE\n");
            return usage();
        }
        store_path = argv[++i];
    }
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) {
        if (argc < 3) return usage();
        return run_sim(argv[2], store_path);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--headless") == 0) {
        long frames = 180;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--frames") != 0) continue;
            if (i + 1 >= argc || (frames = parse_frames(argv[i + 1])) < 0) {
                std::fprintf(stderr, "tiptoe: --frames wants a whole number from 1, not '%s'\n",
                             i + 1 < argc ? plat::sim::printable(argv[i + 1]).c_str() : "");
                return usage();
            }
            ++i;
        }
        return run_headless(int(frames), store_path.empty() ? plat::FileStore::default_path() : store_path);
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return help();
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tiptoe %s\n", TIPTOE_VERSION);
        return 0;
    }
    int rc = run_desktop(argc, argv);
    if (rc >= 0) return rc;
    return run_headless(180, store_path.empty() ? plat::FileStore::default_path() : store_path);
}
