// Without the desktop backend the game plays headless; a screenshot needs the renderer.
#ifndef TIPTOE_HAVE_DESKTOP
#include <cstdio>
#include <cstring>

int run_desktop(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            std::fprintf(stderr, "tiptoe: --screenshot needs the desktop build (scripts/deps desktop)\n");
            return 2;
        }
    return -1;
}
#endif
