#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/render.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

struct EdgeCase {
    int screen_w, screen_h;
    float px, py;  // the pixel tested
    bool inside;
};

// A 200x100 unit button at the centre of a 1920x1080 reference canvas, on screens of other sizes.
class HitEdges : public EngineTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(HitEdges, HitTestsUseTheScaledRectMinInclusiveMaxExclusive) {
    const EdgeCase& c = GetParam();
    eng.input().set_screen_size(c.screen_w, c.screen_h);
    Image* img = nullptr;
    scene([&] {
        SceneObject* canvas = make_canvas("Canvas");
        SceneObject* b = engine().create_object("B", canvas);
        add_rect(b, {0.5f, 0.5f}, {0, 0}, {200, 100});
        img = b->add_component<Image>();
    });
    Graphic* hit = eng.system<UiSystem>().hit({c.px, c.py});
    EXPECT_EQ(hit == img, c.inside) << c.screen_w << "x" << c.screen_h << " at " << c.px << "," << c.py;
}

// At 960x540 the scale is 0.5: the button spans x 430..530, y 245..295. The reference canvas
// always fits whole: the scale is the smaller of the width's and the height's.
INSTANTIATE_TEST_SUITE_P(Table, HitEdges,
                         ::testing::Values(EdgeCase{960, 540, 430, 245, true}, EdgeCase{960, 540, 429.9f, 260, false},
                                           EdgeCase{960, 540, 529.9f, 294.9f, true},
                                           EdgeCase{960, 540, 530, 260, false}, EdgeCase{960, 540, 480, 295, false},
                                           EdgeCase{1920, 1080, 860, 490, true}, EdgeCase{1920, 1080, 1060, 540, false},
                                           // A wider screen keeps the height's scale, 1 (x 1180..1380)...
                                           EdgeCase{2560, 1080, 1180, 540, true},
                                           EdgeCase{2560, 1080, 1179.9f, 540, false},
                                           // ...a tall one the width's, 0.5625 (x 483.75..596.25).
                                           EdgeCase{1080, 1920, 483.8f, 960, true},
                                           EdgeCase{1080, 1920, 483.7f, 960, false},
                                           EdgeCase{1080, 1920, 596.2f, 960, true},
                                           EdgeCase{1080, 1920, 596.3f, 960, false}));

TEST_F(EngineTest, FillAndSliderValuesAreKeptInTheirRanges) {
    Image* img = nullptr;
    Slider* slider = nullptr;
    scene([&] {
        img = engine().create_object("i")->add_component<Image>();
        slider = engine().create_object("s")->add_component<Slider>();
    });
    const std::pair<float, float> fills[] = {{-0.5f, 0}, {0.25f, 0.25f}, {1.5f, 1}, {NAN, 0}};
    for (auto [in, out] : fills) {
        img->set_fill_amount(in);
        EXPECT_EQ(img->fill_amount(), out) << in;
    }
    slider->min_value = 2;
    slider->max_value = 5;
    const std::pair<float, float> values[] = {{1, 2}, {3.5f, 3.5f}, {9, 5}};
    for (auto [in, out] : values) {
        slider->set_value(in);
        EXPECT_EQ(slider->value(), out) << in;
    }
    slider->whole_numbers = true;
    slider->set_value(3.6f);
    EXPECT_EQ(slider->value(), 4);
}

TEST_F(EngineTest, AButtonClicksOnlyWhenPressedAndReleasedOverIt) {
    int clicks = 0;
    Button* b = nullptr;
    eng.input().set_screen_size(1920, 1080);
    scene([&] {
        SceneObject* canvas = make_canvas("Canvas");
        SceneObject* o = engine().create_object("B", canvas);
        add_rect(o, {0.5f, 0.5f}, {0, 0}, {200, 100});
        o->add_component<Image>();
        b = o->add_component<Button>();
        b->on_click.add_scene_listener([&] { ++clicks; });
    });
    auto frame = [&](vec2 p, bool down) {
        eng.input().set_pointer(p, down);
        eng.frame(1.0 / 64);
    };
    frame({960, 540}, true);
    frame({960, 540}, false);
    EXPECT_EQ(clicks, 1);
    frame({960, 540}, true);
    frame({100, 100}, true);  // slid off
    frame({100, 100}, false);
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    frame({960, 540}, true);
    frame({960, 540}, false);
    EXPECT_EQ(clicks, 1);

    // A touch the system cancels (a call, a gesture) lets the button go without a click.
    b->interactable = true;
    auto touch = [&](TouchPhase phase) {
        eng.input().set_touches({Touch{3, {960, 540}, {0, 0}, phase}});
        eng.frame(1.0 / 64);
    };
    touch(TouchPhase::began);
    EXPECT_TRUE(b->pressed());
    touch(TouchPhase::canceled);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 1);
    touch(TouchPhase::began);
    touch(TouchPhase::ended);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EngineTest, TextIsDrawnAtThePlayersTextScaleInItsUnchangedBox) {
    eng.input().set_screen_size(960, 540);  // half the reference: half size
    scene([&] {
        SceneObject* canvas = make_canvas("Canvas");
        SceneObject* o = engine().create_object("T", canvas);
        add_rect(o, {0.5f, 0.5f}, {0, 0}, {400, 100});
        o->add_component<Text>()->font_size = 40;
    });
    auto drawn = [&] {
        RenderList list;
        eng.system<UiSystem>().collect(list);
        EXPECT_EQ(list.ui.size(), 1u);
        return list.ui.at(0);
    };
    EXPECT_FLOAT_EQ(drawn().font_px, 20);
    eng.options().text_scale = 1.2f;
    UiItem big = drawn();
    EXPECT_FLOAT_EQ(big.font_px, 24);
    EXPECT_FLOAT_EQ(big.max.x - big.min.x, 200) << "the box keeps its size";
}

}  // namespace

namespace {

struct PhoneCase {
    int w, h;          // pixels
    float density;     // pixels per dp
    Insets safe;       // pixels
    float scale;       // expected pixels per canvas unit
    Rect corner;       // a 150-unit button anchored 20 units into the top-left corner, in pixels
    Rect backdrop;     // a bleeding background, as drawn
};

void PrintTo(const PhoneCase& c, std::ostream* os) { *os << c.w << "x" << c.h << " at " << c.density; }

class PhoneCanvas : public EngineTest, public ::testing::WithParamInterface<PhoneCase> {};

// The reference scale, never below a third of a dp per unit; the canvas's own widgets inside the
// safe area; a background drawn on to the edges it reaches.
TEST_P(PhoneCanvas, ScaleFollowsPhysicalSizeAndWidgetsKeepInsideTheSafeArea) {
    const PhoneCase& c = GetParam();
    eng.input().set_screen_size(c.w, c.h);
    eng.input().set_pixel_density(c.density);
    eng.input().set_safe_area(c.safe);
    RectWidget *corner = nullptr, *backdrop = nullptr, *pin = nullptr;
    Canvas* canvas = nullptr;
    scene([&] {
        SceneObject* root = make_canvas("Canvas");
        canvas = root->get_component<Canvas>();
        SceneObject* bg = engine().create_object("Background", root);
        backdrop = bg->add_component<RectWidget>();
        backdrop->stretch();
        backdrop->bleed = true;
        SceneObject* b = engine().create_object("Button", root);
        corner = add_rect(b, {0, 1}, {95, -95}, {150, 150});
        pin = add_rect(engine().create_object("Pin", bg), {0.5f, 0.5f}, {0, 0}, {96, 96});
    });
    EXPECT_NEAR(canvas->scale_factor(), c.scale, 1e-3f);
    const Rect got = corner->screen_rect(), drawn = backdrop->drawn_rect();
    for (auto [a, b] : {std::pair{got.min, c.corner.min}, {got.max, c.corner.max}, {drawn.min, c.backdrop.min},
                        {drawn.max, c.backdrop.max}}) {
        EXPECT_NEAR(a.x, b.x, 0.05f) << c.w << "x" << c.h;
        EXPECT_NEAR(a.y, b.y, 0.05f) << c.w << "x" << c.h;
    }
    // The backdrop's own rect (what children are placed in) stays the safe area.
    EXPECT_NEAR(backdrop->screen_rect().min.x, c.safe.left, 0.05f);
    // A widget put on a screen point (a marker over something seen) lands there, insets or not.
    pin->place_at_screen_point({400, 300});
    EXPECT_NEAR(pin->screen_rect().center().x, 400, 0.05f);
    EXPECT_NEAR(pin->screen_rect().center().y, 300, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PhoneCanvas,
    ::testing::Values(
        // A 640x360 dp phone at 2 px per dp: the reference scale, exactly a third of a dp per unit.
        PhoneCase{1280, 720, 2, {}, 2.0f / 3, {{13.333f, 606.667f}, {113.333f, 706.667f}}, {{0, 0}, {1280, 720}}},
        // 658x320 dp: the reference would give 0.319 dp per unit; the floor keeps a third.
        PhoneCase{1316, 640, 2, {}, 2.0f / 3, {{13.333f, 526.667f}, {113.333f, 626.667f}}, {{0, 0}, {1316, 640}}},
        // A desktop window at 1 px per dp: the reference scale, well above the floor.
        PhoneCase{1280, 720, 1, {}, 2.0f / 3, {{13.333f, 606.667f}, {113.333f, 706.667f}}, {{0, 0}, {1280, 720}}},
        PhoneCase{960, 540, 1, {}, 0.5f, {{10, 455}, {85, 530}}, {{0, 0}, {960, 540}}},
        // A notch on the left and a home bar below: the corner moves in by the insets, the
        // background still covers the screen.
        PhoneCase{1280, 720, 2, {90, 90, 40, 0}, 2.0f / 3, {{103.333f, 606.667f}, {203.333f, 706.667f}},
                  {{0, 0}, {1280, 720}}}));

}  // namespace
