// Without the desktop backend the game plays headless; a screenshot needs the renderer.
#ifndef TIPTOE_HAVE_DESKTOP
#include <cstdio>

#include <memory>

#include "app/options.h"
#include "platform/store.h"

int run_desktop(const app::Options& options, std::unique_ptr<plat::ProgressStore>&) {
    if (options.mode == app::Mode::screenshot) {
        std::fprintf(stderr, "tiptoe: --screenshot needs the desktop build (scripts/deps desktop)\n");
        return 2;
    }
    return -1;
}
#endif
