// tiptoe: the game. With no arguments it opens the window (desktop builds) or plays headless;
// `tiptoe sim SCRIPT [--store FILE]` runs a script headless.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/log_echo.h"
#include "backend/headless/sim.h"
#include "platform/ads/house_ads.h"
#include "platform/engine.h"
#include "platform/settings.h"
#include "platform/store_file.h"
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
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open the script\n", script.c_str());
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    plat::sim::ParseError error;
    auto commands = plat::sim::parse(text.str(), script, error);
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

}  // namespace

int main(int argc, char** argv) {
    std::string store_path;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--store") == 0) store_path = argv[i + 1];
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) {
        if (argc < 3) return usage();
        return run_sim(argv[2], store_path);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--headless") == 0) {
        int frames = 180;
        for (int i = 2; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
        return run_headless(frames, store_path.empty() ? plat::FileStore::default_path() : store_path);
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
