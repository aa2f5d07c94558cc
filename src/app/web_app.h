// The web page's one game: what the driver (web_main.cpp) runs and the browser test's hooks
// (web_test_hooks.cpp) read.
#pragma once

#include <memory>

#include "app/play_loop.h"
#include "backend/al/al_audio.h"
#include "backend/gl/renderer.h"
#include "backend/glfw/window.h"
#include "backend/web/web_input.h"
#include "platform/engine.h"

namespace app {

struct WebApp {
    plat::Engine engine;
    plat::GlfwWindow window;
    plat::GlRenderer renderer;
    std::unique_ptr<plat::WebInput> input;
    plat::AlAudio* audio = nullptr;  // the engine's; its device opens at the cover's tap
    std::unique_ptr<app::PlayLoop> loop;
    double last = 0;
    bool first_frame_told = false;
    bool playing = false;  // the player tapped the cover
};

extern WebApp* the_app;  // lives as long as the page, from main() on

}  // namespace app
