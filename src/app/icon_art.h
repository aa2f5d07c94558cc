// The app's icon: a sole and five toes in the game's yellow on its night purple, the same
// footprint as the web's icons (web/tools/icons.js). Drawn at build time for the desktop's icon
// set and at run time for the window's own icon.
#pragma once

#include <vector>

namespace app {

// RGBA rows top-down, size x size pixels.
std::vector<unsigned char> draw_icon(int size);

}  // namespace app
