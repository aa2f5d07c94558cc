// The UI font (DejaVu Sans Bold), embedded at build time so the game ships no font file.
#pragma once

#include <cstdint>
#include <span>

namespace plat::gl {

std::span<const uint8_t> embedded_font();

}  // namespace plat::gl
