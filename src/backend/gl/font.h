// Text for the UI pass: a signed-distance glyph atlas baked once from a TrueType font with
// stb_truetype, and the layout of a string into glyph quads (alignment, line breaks, wrapping).
// No GL here; the renderer uploads pixels() as a one-channel texture.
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

class FontAtlas {
public:
    // Bakes the atlas from font file bytes (the bytes are not kept). False, with an error logged,
    // if they are not a usable font.
    bool bake(std::span<const uint8_t> ttf);
    bool ready() const { return !pixels_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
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

    static constexpr float bake_px = 40.0f;
    std::vector<uint8_t> pixels_;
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
