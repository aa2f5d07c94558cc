// Text for the UI pass: a signed-distance glyph atlas, baked from the font when the game is built
// (src/tools/bake_font.cpp), and the layout of a string into glyph quads (alignment, line breaks,
// wrapping). No GL here; the renderer uploads pixels() as a one-channel texture.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace plat::gl {

// One glyph to draw: screen pixels (y up) and atlas coordinates (v = 0 at the atlas's first row).
struct GlyphQuad {
    vec2 p0, p1;
    vec2 uv0, uv1;
};

// One glyph of a baked atlas: its place in the atlas and its metrics, at bake size (y down).
struct BakedGlyph {
    uint32_t codepoint;
    int index;                // font glyph index, for kerning
    float advance;
    float x0, y0, x1, y1;     // bitmap corners from the pen
    float u0, v0, u1, v1;     // atlas coordinates
};
struct BakedKern {
    int first, second;        // glyph indices
    float advance;            // at bake size
};
// A whole atlas as the build writes it: static data, never copied.
struct BakedFont {
    int width = 0, height = 0;
    float ascent = 0, descent = 0, gap = 0;  // at bake size
    std::span<const uint8_t> pixels;          // width x height, one byte a texel
    std::span<const BakedGlyph> glyphs;
    std::span<const BakedKern> kerning;
};

class FontAtlas {
public:
    static constexpr float bake_px = 40.0f;
    // Takes a baked atlas (its data must outlive this). False, with an error logged, if it is
    // empty or its pixels do not match its size.
    bool load(const BakedFont& font);
    bool ready() const { return !pixels_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    std::span<const uint8_t> pixels() const { return pixels_; }
    // Atlas value on a glyph's outline, 0..1.
    static constexpr float edge = 128.0f / 255.0f;

    // Appends the quads of UTF-8 `text` at em size `font_px`, inside the box [lo, hi]: centred
    // vertically, aligned 0 left / 1 centre / 2 right, broken at '\n' and wrapped at spaces when
    // a line is wider than the box. A box of zero width is an anchor point and never wraps.
    void layout(std::string_view text, float font_px, vec2 lo, vec2 hi, int align,
                std::vector<GlyphQuad>& out) const;
    // Width of the widest line (no wrapping).
    float measure(std::string_view text, float font_px) const;
    float line_height(float font_px) const;

private:
    struct Glyph {
        int index = 0;            // font glyph index, for kerning
        float advance = 0;        // at bake size
        vec2 off0{0}, off1{0};    // bitmap corners from the pen, y down, at bake size
        vec2 uv0{0}, uv1{0};
    };
    const Glyph& glyph(uint32_t codepoint) const;
    float kern(const Glyph& a, const Glyph& b) const;
    void wrap_lines(std::string_view text, float k, float max_width,
                    std::vector<std::vector<const Glyph*>>& lines) const;

    std::span<const uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    float ascent_ = 0, descent_ = 0, gap_ = 0;  // at bake size
    std::unordered_map<uint32_t, Glyph> glyphs_;
    // Kerning pairs at bake size, keyed by the two glyph indices.
    std::unordered_map<uint64_t, float> kerning_;
    Glyph missing_;
};

// Decodes one UTF-8 code point at `i` and advances it; a malformed byte gives U+FFFD.
uint32_t next_codepoint(std::string_view s, size_t& i);

}  // namespace plat::gl
