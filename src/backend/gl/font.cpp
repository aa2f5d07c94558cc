#include "backend/gl/font.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat::gl {

namespace {

constexpr int pad = 6;  // distance field reach, pixels at bake size

std::vector<uint32_t> baked_codepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                       0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0x2606u, 0x2665u,
                       0x2713u, 0x2717u, 0xFFFDu})
        cps.push_back(c);
    return cps;
}

uint64_t pair_key(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

}  // namespace

uint32_t next_codepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i++);
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) return b0;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = b0 & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

bool FontAtlas::bake(std::span<const uint8_t> ttf) {
    pixels_.clear();
    glyphs_.clear();
    kerning_.clear();
    stbtt_fontinfo info;
    if (ttf.size() < 64) {
        log_error("[gl] font: font data is empty or truncated");
        return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        log_error("[gl] font: data is not a TrueType font");
        return false;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, bake_px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = float(asc) * scale;
    descent_ = float(desc) * scale;
    gap_ = float(gap) * scale;

    struct Bitmap {
        uint32_t cp;
        unsigned char* data;
        int w, h, xoff, yoff;
    };
    std::vector<Bitmap> bitmaps;
    for (uint32_t cp : baked_codepoints()) {
        int index = stbtt_FindGlyphIndex(&info, int(cp));
        if (index == 0 && cp != 0xFFFD) continue;
        Bitmap b{cp, nullptr, 0, 0, 0, 0};
        b.data = stbtt_GetGlyphSDF(&info, scale, index, pad, 128, 128.0f / pad, &b.w, &b.h, &b.xoff, &b.yoff);
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
        Glyph g;
        g.index = index;
        g.advance = float(adv) * scale;
        glyphs_[cp] = g;
        bitmaps.push_back(b);
    }

    // Shelf packing, tallest first; the atlas grows in height as needed.
    std::sort(bitmaps.begin(), bitmaps.end(), [](const Bitmap& a, const Bitmap& b) { return a.h > b.h; });
    width_ = 1024;
    int x = 1, y = 1, shelf = 0;
    std::vector<glm::ivec2> spots(bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        if (x + bitmaps[i].w + 1 > width_) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        spots[i] = {x, y};
        x += bitmaps[i].w + 1;
        shelf = std::max(shelf, bitmaps[i].h);
    }
    height_ = 64;
    while (height_ < y + shelf + 1) height_ *= 2;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        Glyph& g = glyphs_[b.cp];
        for (int r = 0; r < b.h; ++r)
            std::copy_n(b.data + size_t(r) * size_t(b.w), b.w,
                        pixels_.begin() + std::ptrdiff_t((spots[i].y + r) * width_ + spots[i].x));
        g.off0 = vec2(float(b.xoff), float(b.yoff));
        g.off1 = vec2(float(b.xoff + b.w), float(b.yoff + b.h));
        g.uv0 = vec2(float(spots[i].x) / float(width_), float(spots[i].y) / float(height_));
        g.uv1 = vec2(float(spots[i].x + b.w) / float(width_), float(spots[i].y + b.h) / float(height_));
        if (b.data) stbtt_FreeSDF(b.data, nullptr);
    }

    // Kerning for the ASCII pairs, where it shows.
    for (uint32_t a = 32; a < 127; ++a)
        for (uint32_t b = 32; b < 127; ++b) {
            auto ga = glyphs_.find(a), gb = glyphs_.find(b);
            if (ga == glyphs_.end() || gb == glyphs_.end()) continue;
            int k = stbtt_GetGlyphKernAdvance(&info, ga->second.index, gb->second.index);
            if (k != 0) kerning_[pair_key(ga->second.index, gb->second.index)] = float(k) * scale;
        }
    auto q = glyphs_.find(0xFFFD);
    missing_ = q != glyphs_.end() ? q->second : glyphs_['?'];
    return true;
}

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
        if (max_width > 0 && cp != ' ' && width + w > max_width && has_space) {
            // Move the word after the last space to a new line.
            std::vector<const Glyph*> rest(line.begin() + std::ptrdiff_t(last_space + 1), line.end());
            line.resize(last_space);
            float rest_width = width - width_at_space - glyph(' ').advance * k;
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
    const float block_h = float(lines.size()) * line_h - gap_ * k;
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
            if (g.off1.x > g.off0.x) {
                GlyphQuad q;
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
