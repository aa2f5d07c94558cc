/*
 * Turns UTF-8 text into positioned glyph quads from a baked atlas. load() has to succeed first: it
 * fills the glyph and kerning maps, and sets the pixel span that ready() tests only at the end.
 * layout() and measure() both go through wrap_lines(), which decodes the string into lines of
 * glyph pointers, and then work out each line's width from those glyphs. Metrics are stored at
 * bake size and scaled per call by font_px / bake_px.
 */
#include "backend/gl/font.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace plat::gl {

namespace {

// The order matters: (1, 2) gives 0x100000002 and (2, 1) another key. Casting to 32 bits before
// widening keeps a negative index from sign-extending over the other half.
uint64_t pair_key(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

}  // namespace

// The caller must ensure i < s.size(). The lead byte is consumed even when malformed, so a
// decoding loop always moves on.
uint32_t next_codepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i++);
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) return b0;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = b0 & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call starts a fresh
        // character at it.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

bool FontAtlas::load(const BakedFont& font) {
    // Emptied before the checks, so a failed load leaves ready() false rather than the previous
    // font half in place.
    pixels_ = {};
    glyphs_.clear();
    kerning_.clear();
    if (font.width <= 0 || font.height <= 0 || font.glyphs.empty() ||
        font.pixels.size() != size_t(font.width) * size_t(font.height)) {
        log_error("[gl] font: the baked atlas is empty or its pixels do not match its size");
        return false;
    }
    width_ = font.width;
    height_ = font.height;
    ascent_ = font.ascent;
    descent_ = font.descent;
    gap_ = font.gap;
    glyphs_.reserve(font.glyphs.size());
    for (const BakedGlyph& b : font.glyphs) {
        // A code point listed twice keeps its last entry.
        Glyph& g = glyphs_[b.codepoint];
        g.index = b.index;
        g.advance = b.advance;
        g.off0 = vec2(b.x0, b.y0);
        g.off1 = vec2(b.x1, b.y1);
        g.uv0 = vec2(b.u0, b.v0);
        g.uv1 = vec2(b.u1, b.v1);
    }
    kerning_.reserve(font.kerning.size());
    for (const BakedKern& k : font.kerning) kerning_[pair_key(k.first, k.second)] = k.advance;
    auto q = glyphs_.find(0xFFFD);
    auto fallback = q != glyphs_.end() ? q : glyphs_.find('?');
    missing_ = fallback != glyphs_.end() ? fallback->second : Glyph{};
    pixels_ = font.pixels;
    return true;
}

// The same code point gives the same address until the next load(), which layout() relies on to
// recognise spaces by pointer.
const FontAtlas::Glyph& FontAtlas::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it != glyphs_.end() ? it->second : missing_;
}

float FontAtlas::kern(const Glyph& a, const Glyph& b) const {
    if (kerning_.empty()) return 0.0f;
    auto it = kerning_.find(pair_key(a.index, b.index));
    return it != kerning_.end() ? it->second : 0.0f;
}

float FontAtlas::line_height(float font_px) const {
    return (ascent_ - descent_ + gap_) * font_px / bake_px;
}

// Leaves at least one line, even for empty text. A max_width of zero or less turns wrapping off. A
// word wider than the box with no space before it on its line is left whole and overflows.
void FontAtlas::wrap_lines(std::string_view text, float k, float max_width,
                           std::vector<std::vector<const Glyph*>>& lines) const {
    lines.assign(1, {});
    float width = 0;             // of the current line so far
    size_t last_space = 0;       // glyph count of the current line up to its last space
    float width_at_space = 0;
    bool has_space = false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = next_codepoint(text, i);
        if (cp == '\n') {
            lines.emplace_back();
            width = 0;
            has_space = false;
            continue;
        }
        if (cp == '\r') continue;
        auto& line = lines.back();
        const Glyph* g = &glyph(cp);
        float w = g->advance * k + (line.empty() ? 0.0f : kern(*line.back(), *g) * k);
        // With advances of 10 and a limit of 45, "aa bb" breaks at the second b: the first b moves
        // down, rest_width is 40 - 20 - 10 = 10, and the line then grows to 20. Spaces never
        // trigger a break themselves, so they may hang past the edge.
        if (max_width > 0 && cp != ' ' && width + w > max_width && has_space) {
            // Move the word after the last space to a new line.
            std::vector<const Glyph*> rest(line.begin() + std::ptrdiff_t(last_space + 1), line.end());
            line.resize(last_space);
            float rest_width = width - width_at_space - glyph(' ').advance * k;
            // This can reallocate `lines` and leave `line` dangling, so the code below goes
            // through lines.back() again.
            lines.push_back(std::move(rest));
            width = rest_width;
            has_space = false;
        }
        if (cp == ' ') {
            last_space = lines.back().size();
            width_at_space = width;
            has_space = true;
        }
        lines.back().push_back(g);
        width += w;
    }
}

// Trailing spaces count here, unlike in the alignment width that layout() computes.
float FontAtlas::measure(std::string_view text, float font_px) const {
    if (!ready()) return 0.0f;
    std::vector<std::vector<const Glyph*>> lines;
    const float k = font_px / bake_px;
    wrap_lines(text, k, 0.0f, lines);
    float widest = 0;
    for (const auto& line : lines) {
        float w = 0;
        for (size_t i = 0; i < line.size(); ++i)
            w += line[i]->advance * k + (i ? kern(*line[i - 1], *line[i]) * k : 0.0f);
        widest = std::max(widest, w);
    }
    return widest;
}

void FontAtlas::layout(std::string_view text, float font_px, vec2 lo, vec2 hi, int align,
                       std::vector<GlyphQuad>& out) const {
    if (!ready() || font_px <= 0 || text.empty()) return;
    const float k = font_px / bake_px;
    std::vector<std::vector<const Glyph*>> lines;
    wrap_lines(text, k, hi.x - lo.x, lines);

    const float line_h = line_height(font_px);
    // The gap belongs between lines, so the last one is taken off before centring.
    const float block_h = float(lines.size()) * line_h - gap_ * k;
    // Screen y points up, so the first baseline is one ascent below the block's top. Whole-pixel
    // baselines are kept by rounding the line step below as well.
    float baseline = std::round((lo.y + hi.y) * 0.5f + block_h * 0.5f - ascent_ * k);
    for (const auto& line : lines) {
        size_t n = line.size();
        while (n > 0 && line[n - 1] == &glyph(' ')) --n;  // trailing spaces do not count for alignment
        float w = 0;
        for (size_t i = 0; i < n; ++i) w += line[i]->advance * k + (i ? kern(*line[i - 1], *line[i]) * k : 0.0f);
        float pen = align <= 0 ? lo.x : align == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w;
        pen = std::round(pen);
        for (size_t i = 0; i < n; ++i) {
            const Glyph& g = *line[i];
            if (i) pen += kern(*line[i - 1], g) * k;
            // Glyphs with no bitmap, such as a space, give no quad but still advance the pen.
            if (g.off1.x > g.off0.x) {
                GlyphQuad q;
                // Bake offsets run y down, so off1.y is the glyph's bottom edge and becomes the
                // lower corner p0.
                q.p0 = vec2(pen + g.off0.x * k, baseline - g.off1.y * k);
                q.p1 = vec2(pen + g.off1.x * k, baseline - g.off0.y * k);
                q.uv0 = vec2(g.uv0.x, g.uv1.y);  // bottom-left of the quad is the bitmap's last row
                q.uv1 = vec2(g.uv1.x, g.uv0.y);
                out.push_back(q);
            }
            pen += g.advance * k;
        }
        baseline -= std::round(line_h);
    }
}

}  // namespace plat::gl
