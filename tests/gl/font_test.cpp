// The UI font without a GL context: the atlas compiled into the game is the one the font gives
// (the build baked it from the same file), the baker refuses what is not a font, and layout wraps
// and aligns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "backend/gl/font.h"
#include "backend/gl/font_data.h"
#include "tools/font_bake.h"

namespace {

bool same_glyph(const plat::gl::BakedGlyph& a, const plat::gl::BakedGlyph& b) {
    return a.codepoint == b.codepoint && a.index == b.index && a.advance == b.advance && a.x0 == b.x0 &&
           a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 &&
           a.v1 == b.v1;
}

}  // namespace

TEST(Font, CompiledInAtlasIsTheFontBakedNow) {
    std::ifstream in(TIPTOE_FONT_FILE, std::ios::binary);
    std::vector<uint8_t> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(ttf.empty()) << TIPTOE_FONT_FILE;
    tools::OwnedFont fresh;
    std::string error;
    ASSERT_TRUE(tools::bake_font(ttf, fresh, error)) << error;
    const plat::gl::BakedFont& built = plat::gl::baked_font();
    EXPECT_EQ(built.width, fresh.width);
    EXPECT_EQ(built.height, fresh.height);
    EXPECT_EQ(built.ascent, fresh.ascent);
    EXPECT_EQ(built.descent, fresh.descent);
    EXPECT_EQ(built.gap, fresh.gap);
    ASSERT_EQ(built.pixels.size(), fresh.pixels.size());
    EXPECT_EQ(0, std::memcmp(built.pixels.data(), fresh.pixels.data(), fresh.pixels.size()));
    ASSERT_EQ(built.glyphs.size(), fresh.glyphs.size());
    for (size_t i = 0; i < fresh.glyphs.size(); ++i)
        EXPECT_TRUE(same_glyph(built.glyphs[i], fresh.glyphs[i])) << "glyph U+" << std::hex << fresh.glyphs[i].codepoint;
    ASSERT_EQ(built.kerning.size(), fresh.kerning.size());
    EXPECT_GT(fresh.kerning.size(), 10u) << "the font kerns pairs such as AV";
    for (size_t i = 0; i < fresh.kerning.size(); ++i) {
        EXPECT_EQ(built.kerning[i].first, fresh.kerning[i].first);
        EXPECT_EQ(built.kerning[i].second, fresh.kerning[i].second);
        EXPECT_EQ(built.kerning[i].advance, fresh.kerning[i].advance);
    }
    // Every glyph the game's texts use is there: ASCII, Latin-1, dashes, arrows, stars, U+FFFD.
    plat::gl::FontAtlas font;
    ASSERT_TRUE(font.load(built));
    for (uint32_t cp : {uint32_t('A'), 0xE9u, 0x2014u, 0x2192u, 0x2605u, 0xFFFDu})
        EXPECT_TRUE(std::any_of(built.glyphs.begin(), built.glyphs.end(), [&](const auto& g) { return g.codepoint == cp; }))
            << "U+" << std::hex << cp;
}

TEST(Font, BakerAndLoaderRefuseBadData) {
    tools::OwnedFont out;
    std::string error;
    std::vector<uint8_t> junk(4096, 0x5a);
    EXPECT_FALSE(tools::bake_font({}, out, error));
    EXPECT_EQ(error, "font data is empty or truncated");
    EXPECT_FALSE(tools::bake_font(junk, out, error));
    EXPECT_EQ(error, "data is not a TrueType font");

    plat::gl::FontAtlas font;
    plat::gl::BakedFont wrong = plat::gl::baked_font();
    wrong.height += 1;  // pixels no longer match the size
    EXPECT_FALSE(font.load(wrong));
    EXPECT_FALSE(font.ready());
    EXPECT_EQ(font.measure("Hide", 32), 0.0f);
}

// The compiled-in atlas: a wrapped line stays inside its box and alignment moves the text.
TEST(Font, TextWrapsInsideItsBoxAndAligns) {
    plat::gl::FontAtlas font;
    ASSERT_TRUE(font.load(plat::gl::baked_font()));
    std::vector<plat::gl::GlyphQuad> quads;
    font.layout("Pick up the butel and carry it to the target", 32, {0, 0}, {300, 200}, 0, quads);
    ASSERT_FALSE(quads.empty());
    float top = -1e9f, bottom = 1e9f;
    for (const auto& q : quads) {
        EXPECT_GE(q.p0.x, -5.0f);  // glyph quads carry the distance field's margin
        EXPECT_LE(q.p1.x, 305.0f) << "a line ran out of its box";
        top = std::max(top, q.p1.y);
        bottom = std::min(bottom, q.p0.y);
    }
    EXPECT_GT(top - bottom, 2 * font.line_height(32) * 0.9f) << "it did not wrap";
    auto left_edge = [&](int align) {
        quads.clear();
        font.layout("Hide", 32, {0, 0}, {300, 50}, align, quads);
        return quads.front().p0.x;
    };
    EXPECT_LT(left_edge(0), left_edge(1));
    EXPECT_LT(left_edge(1), left_edge(2));
    size_t at = 0;
    EXPECT_EQ(plat::gl::next_codepoint("\xff", at), 0xFFFDu) << "a malformed byte";
}
