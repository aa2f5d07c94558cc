// Where a text's glyphs land on the screen: laid out with the UI font as the renderer lays it out,
// at the canvas's scale and the player's text size, so a check sees the text a player sees.
#pragma once

#include <algorithm>
#include <vector>

#include "backend/gl/font.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

struct TextInk {
    bool empty = true;
    plat::Rect box;                     // the glyphs' outlines, screen pixels
    float first_row = 0, last_row = 0;  // centres of the highest and lowest glyphs
    float line = 0;                     // line height in pixels
};

inline TextInk text_ink(const plat::gl::FontAtlas& font, const plat::Text& t) {
    TextInk ink;
    auto* widget = t.get_component<plat::RectWidget>();
    if (t.text.empty() || !widget) return ink;
    const plat::Rect box = widget->screen_rect();
    plat::Canvas* canvas = widget->canvas();
    const float px =
        t.font_size * (canvas ? canvas->scale_factor() : 1.0f) * plat::engine().options().text_scale;
    std::vector<plat::gl::GlyphQuad> quads;
    font.layout(t.text, px, box.min, box.max, t.align, quads);
    if (quads.empty()) return ink;
    // Glyph quads carry the distance field's margin; a pixel of rounding is allowed.
    const float margin = 6.0f * px / plat::gl::FontAtlas::bake_px + 1.0f;
    ink.empty = false;
    ink.box = {{1e9f, 1e9f}, {-1e9f, -1e9f}};
    ink.first_row = -1e9f, ink.last_row = 1e9f;
    for (const auto& q : quads) {
        ink.box.min = glm::min(ink.box.min, q.p0 + margin);
        ink.box.max = glm::max(ink.box.max, q.p1 - margin);
        const float centre = (q.p0.y + q.p1.y) * 0.5f;
        ink.first_row = std::max(ink.first_row, centre);
        ink.last_row = std::min(ink.last_row, centre);
    }
    ink.line = font.line_height(px);
    return ink;
}
