/*
 * Turns font file bytes into a distance-field atlas, then into C++ text. bake_font renders each
 * glyph on its own, packs the bitmaps into rows, and only then knows the atlas height it needs for
 * texture coordinates and pixel copies. Bitmaps are sorted for packing while glyphs stay in
 * code-point order, so each bitmap carries the index of its glyph. font_source needs a filled
 * OwnedFont and writes its values by position, in the order the baked structs declare them.
 */
#include "tools/font_bake.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

namespace tools {

namespace {

constexpr int pad = 6;  // distance field reach, pixels at bake size

// Listed in ascending order, which is what puts OwnedFont::glyphs in code-point order, as nothing
// sorts them later. The gap from 127 to 159 is control codes, which have nothing to draw.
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

// Shortest text that reads back as the same float.
std::string exact(float v) {
    char buf[32];
    // Nine significant digits are enough for any float, so the loop ends with an exact text; most
    // short values stop at six.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    std::string s = buf;
    // A whole number such as 64 prints as "64", and "64f" is not valid C++, so it becomes "64.0f".
    // Text with a point or an exponent takes the suffix as it is.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s + "f";
}

}  // namespace

plat::gl::BakedFont OwnedFont::view() const {
    plat::gl::BakedFont f;
    f.width = width;
    f.height = height;
    f.ascent = ascent;
    f.descent = descent;
    f.gap = gap;
    f.pixels = pixels;
    f.glyphs = glyphs;
    f.kerning = kerning;
    return f;
}

bool bake_font(std::span<const uint8_t> ttf, OwnedFont& out, std::string& error) {
    out = {};
    stbtt_fontinfo info;
    // stb_truetype is handed a bare pointer with no length, so a buffer this short has to be
    // refused before it reads any tables.
    if (ttf.size() < 64) {
        error = "font data is empty or truncated";
        return false;
    }
    int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        error = "data is not a TrueType font";
        return false;
    }
    // Font units to pixels at bake size: in a font with 2048 units to the em, an advance of 1024
    // becomes half of bake_px. The metrics, advances and kerning all use this one scale.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, plat::gl::FontAtlas::bake_px);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    out.ascent = float(asc) * scale;
    out.descent = float(desc) * scale;
    out.gap = float(gap) * scale;

    struct Bitmap {
        size_t glyph;
        unsigned char* data;
        int w, h, xoff, yoff;
    };
    std::vector<Bitmap> bitmaps;
    for (uint32_t cp : baked_codepoints()) {
        int index = stbtt_FindGlyphIndex(&info, int(cp));
        // Index 0 means the font lacks the character, so it is left out. U+FFFD is kept even then,
        // drawn with the font's own missing-glyph shape.
        if (index == 0 && cp != 0xFFFD) continue;
        Bitmap b{out.glyphs.size(), nullptr, 0, 0, 0, 0};
        // The outline sits at 128 and the value falls by 128/6, about 21.3, per pixel outwards,
        // reaching 0 six pixels away. A glyph with no outline, such as the space, returns null and
        // leaves the sizes at the zeros set above, but still gets an entry for its advance.
        b.data = stbtt_GetGlyphSDF(&info, scale, index, pad, 128, 128.0f / pad, &b.w, &b.h, &b.xoff, &b.yoff);
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
        plat::gl::BakedGlyph g{};
        g.codepoint = cp;
        g.index = index;
        g.advance = float(adv) * scale;
        out.glyphs.push_back(g);
        bitmaps.push_back(b);
    }
    if (out.glyphs.empty()) {
        error = "the font has none of the game's glyphs";
        return false;
    }

    // Shelf packing, tallest first (stable, so a rebuild gives the same atlas); the atlas grows
    // in height as needed.
    std::stable_sort(bitmaps.begin(), bitmaps.end(), [](const Bitmap& a, const Bitmap& b) { return a.h > b.h; });
    out.width = 1024;
    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> spots(bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        // One pixel is left between neighbours so that filtered sampling does not blend them. At x
        // = 1000 a bitmap 30 wide would need 1031, so it starts a new row at x = 1, below the
        // tallest bitmap of the last row.
        if (x + bitmaps[i].w + 1 > out.width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        spots[i] = {x, y};
        x += bitmaps[i].w + 1;
        shelf = std::max(shelf, bitmaps[i].h);
    }
    // Doubles until the last row and its border fit: y = 150 with a shelf of 40 needs 191, giving
    // 256.
    out.height = 64;
    while (out.height < y + shelf + 1) out.height *= 2;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    const float w = float(out.width), h = float(out.height);
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        const auto [sx, sy] = spots[i];
        plat::gl::BakedGlyph& g = out.glyphs[b.glyph];
        for (int r = 0; r < b.h; ++r)
            std::copy_n(b.data + size_t(r) * size_t(b.w), b.w,
                        out.pixels.begin() + std::ptrdiff_t((sy + r) * out.width + sx));
        // The corners are pixel offsets from the glyph's origin and include the padding, so the
        // quad covers the whole field and not just the outline.
        g.x0 = float(b.xoff);
        g.y0 = float(b.yoff);
        g.x1 = float(b.xoff + b.w);
        g.y1 = float(b.yoff + b.h);
        g.u0 = float(sx) / w;
        g.v0 = float(sy) / h;
        g.u1 = float(sx + b.w) / w;
        g.v1 = float(sy + b.h) / h;
        if (b.data) stbtt_FreeSDF(b.data, nullptr);
    }

    // Kerning for the ASCII pairs, where it shows.
    for (const auto& a : out.glyphs)
        for (const auto& b : out.glyphs) {
            // Code points 32 to 126 give at most 95 × 95 pairs; zero advances are dropped, so a
            // missing pair means no kerning.
            if (a.codepoint >= 127 || b.codepoint >= 127) continue;
            int k = stbtt_GetGlyphKernAdvance(&info, a.index, b.index);
            if (k != 0) out.kerning.push_back({a.index, b.index, float(k) * scale});
        }
    std::sort(out.kerning.begin(), out.kerning.end(), [](const auto& p, const auto& q) {
        return std::pair(p.first, p.second) < std::pair(q.first, q.second);
    });
    return true;
}

std::string font_source(const OwnedFont& font) {
    std::string s;
    // A pixel takes at most four characters ("255,"); the extra is for line breaks, tables and the
    // surrounding code.
    s.reserve(font.pixels.size() * 4 + 65536);
    s += "// Written by bake_font when the game is built: the UI font's distance-field atlas.\n";
    s += "#include \"backend/gl/font_data.h\"\n\nnamespace plat::gl {\nnamespace {\n";
    s += "const uint8_t atlas_pixels[" + std::to_string(font.pixels.size()) + "] = {\n";
    for (size_t i = 0; i < font.pixels.size(); ++i) {
        s += std::to_string(font.pixels[i]);
        s += (i % 64 == 63) ? ",\n" : ",";
    }
    s += "};\nconst BakedGlyph atlas_glyphs[] = {\n";
    for (const auto& g : font.glyphs) {
        s += "    {" + std::to_string(g.codepoint) + "u, " + std::to_string(g.index);
        for (float v : {g.advance, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1}) s += ", " + exact(v);
        s += "},\n";
    }
    s += "};\nconst BakedKern atlas_kerning[] = {\n";
    for (const auto& k : font.kerning)
        s += "    {" + std::to_string(k.first) + ", " + std::to_string(k.second) + ", " + exact(k.advance) + "},\n";
    if (font.kerning.empty()) s += "    {0, 0, 0.0f},\n";  // an array may not be empty
    s += "};\n}  // namespace\n\nconst BakedFont& baked_font() {\n    static const BakedFont font{";
    s += std::to_string(font.width) + ", " + std::to_string(font.height) + ", " + exact(font.ascent) + ", " +
         exact(font.descent) + ", " + exact(font.gap) + ",\n        atlas_pixels, atlas_glyphs, ";
    // With no pairs the font gets an empty list, so the filler row above is never seen as kerning.
    s += font.kerning.empty() ? "{}" : "atlas_kerning";
    s += "};\n    return font;\n}\n\n}  // namespace plat::gl\n";
    return s;
}

}  // namespace tools
