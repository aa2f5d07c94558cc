// Every text of every scene fits its box, measured with the UI font's real metrics at each screen
// shape the game supports, at the normal and the larger text size: a button's label stays inside
// its button, and a wrapped text inside its own box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/gl/font.h"
#include "backend/gl/font_data.h"
#include "engine_fixture.h"
#include "platform/ui/ui.h"
#include "scenes/scene_list.h"
#include "shell/GameSettings.h"

using namespace plat;

namespace {

struct Screen {
    const char* name;
    int w, h;
};
constexpr Screen kScreens[] = {{"tall", 640, 1000}, {"4:3", 1024, 768}, {"16:9", 1280, 720}, {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080}};

class LabelFit : public EngineTest {
protected:
    LabelFit() {
        scenes::install();
        font.load(gl::baked_font());
    }

    // What is wrong with `t` as drawn now ("" when it fits).
    std::string misfit(const Text& t) {
        if (t.text.empty()) return "";
        const Rect box = t.get_component<RectWidget>()->screen_rect();
        Canvas* canvas = t.get_component<RectWidget>()->canvas();
        const float px = t.font_size * (canvas ? canvas->scale_factor() : 1.0f) * eng.options().text_scale;
        std::vector<gl::GlyphQuad> quads;
        font.layout(t.text, px, box.min, box.max, t.align, quads);
        if (quads.empty()) return "";
        // Glyph quads carry the distance field's margin; a pixel of rounding is allowed.
        const float margin = 6.0f * px / gl::FontAtlas::bake_px + 1.0f;
        float lo_x = 1e9f, hi_x = -1e9f, lo_c = 1e9f, hi_c = -1e9f;
        for (const auto& q : quads) {
            lo_x = std::min(lo_x, q.p0.x + margin);
            hi_x = std::max(hi_x, q.p1.x - margin);
            lo_c = std::min(lo_c, (q.p0.y + q.p1.y) * 0.5f);
            hi_c = std::max(hi_c, (q.p0.y + q.p1.y) * 0.5f);
        }
        // A button's label keeps clear of the button's edges.
        const SceneObject* parent = t.object().parent();
        const float pad = parent && parent->get_component<Button>() ? box.size().x * 0.06f : 0.0f;
        if (lo_x < box.min.x + pad || hi_x > box.max.x - pad)
            return "is " + std::to_string(int(hi_x - lo_x)) + " px wide in a box of " +
                   std::to_string(int(box.size().x)) + (pad > 0 ? " (a label keeps 6% each side)" : "");
        const float line = font.line_height(px);
        const int rows = int((hi_c - lo_c) / line + 0.5f) + 1;
        if (rows * line > box.size().y * 1.08f)
            return std::to_string(rows) + " lines of " + std::to_string(int(line)) + " px in a box " +
                   std::to_string(int(box.size().y)) + " px high";
        return "";
    }

    void check_scene(const std::string& scene) {
        eng.load_scene_now(eng.scene_index(scene));
        eng.build([] {});  // the builders' widgets are there; no frame needed to measure them
        for (const auto& o : eng.active_scene().objects())
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<Text*>(c.get()); t && t->get_component<RectWidget>()) {
                    const std::string why = misfit(*t);
                    EXPECT_EQ(why, "") << scene << " " << screen << " x" << eng.options().text_scale << ": '"
                                       << t->text << "' at " << o->path();
                }
    }

    gl::FontAtlas font;
    std::string screen;
};

TEST_F(LabelFit, EveryTextFitsItsBoxOnEveryScreenAtBothTextSizes) {
    ASSERT_TRUE(font.ready());
    std::vector<std::string> scenes;
    for (const auto& e : eng.scene_list()) scenes.push_back(e.name);
    ASSERT_EQ(scenes.size(), 20u);
    for (bool large : {false, true}) {
        eng.store().set(GameSettings::LargeTextKey, large ? 1 : 0);
        for (const Screen& s : kScreens) {
            eng.input().set_screen_size(s.w, s.h);
            screen = s.name;
            for (const auto& name : scenes) check_scene(name);
            // How to play's texts change with the device in hand: each one's.
            for (InputDevice device : {InputDevice::touch, InputDevice::keys, InputDevice::pad}) {
                Input& in = eng.input();
                PadState pad;
                pad.connected = device == InputDevice::pad;
                pad.button(PadButton::a) = pad.connected;
                in.set_pad(pad);
                if (device == InputDevice::touch) in.set_touches({Touch{0, {1, 1}, {0, 0}, TouchPhase::began}});
                in.set_key(Key::e, device == InputDevice::keys);
                in.begin_frame();
                in.set_pad({});
                in.set_touches({});
                in.set_key(Key::e, false);
                in.begin_frame();
                ASSERT_EQ(in.device(), device);
                check_scene("01_Start_Menu");
            }
        }
    }
}

}  // namespace
