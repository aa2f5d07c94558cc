// Without the desktop backend the game plays headless; a screenshot needs the renderer.
#ifndef TIPTOE_HAVE_DESKTOP
#include <cstdio>

#include "app/options.h"

int run_desktop(const app::Options& options) {
    if (options.mode == app::Mode::screenshot) {
        std::fprintf(stderr, "tiptoe: --screenshot needs the desktop build (scripts/deps desktop)\n");
        return 2;
    }
    return -1;
}
#endif
