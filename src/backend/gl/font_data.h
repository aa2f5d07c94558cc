// The UI font (DejaVu Sans Bold) as a distance-field atlas baked when the game is built
// (bake_font), so the game ships no font file and bakes nothing at start.
#pragma once

#include "backend/gl/font.h"

namespace plat::gl {

const BakedFont& baked_font();

}  // namespace plat::gl
