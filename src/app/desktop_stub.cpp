// Without the desktop backend the game plays headless.
#ifndef TIPTOE_HAVE_DESKTOP
int run_desktop(int, char**) { return -1; }
#endif
