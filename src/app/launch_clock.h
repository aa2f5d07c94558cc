// The program's start as its first static initialiser saw it, for start-up figures.
#pragma once

namespace app {

double ms_since_launch();

}  // namespace app
