// The build-time side of the UI font: bakes the signed-distance atlas from a TrueType font with
// stb_truetype and writes it as C++ source, so the game starts with its atlas ready.
// Used by bake_font (run by the build) and by the test that checks the compiled-in atlas.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "backend/gl/font.h"

namespace tools {

// An atlas with its own storage; view() is what the game reads.
struct OwnedFont {
    int width = 0, height = 0;
    float ascent = 0, descent = 0, gap = 0;
    std::vector<uint8_t> pixels;
    std::vector<plat::gl::BakedGlyph> glyphs;   // in code-point order
    std::vector<plat::gl::BakedKern> kerning;   // in glyph-index pair order
    plat::gl::BakedFont view() const;
};

// The atlas of the game's glyphs (printable ASCII, Latin-1 and a few symbols) from font file
// bytes. False with `error` set if the bytes are not a usable font.
bool bake_font(std::span<const uint8_t> ttf, OwnedFont& out, std::string& error);

// C++ source defining plat::gl::baked_font() (backend/gl/font_data.h) over this atlas.
std::string font_source(const OwnedFont& font);

}  // namespace tools
