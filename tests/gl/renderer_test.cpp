// The renderer drawing real scenes: geometry lands where the camera projects it, faces, outlines,
// glass, blob shadows, roster looks and poses, and the UI in pointer pixels.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "backend/gl/screenshot.h"
#include "gl_fixture.h"
#include "platform/render.h"

using plat::MeshKind;
using plat::vec3;
using plat::vec4;

namespace {

const vec4 red{0.9f, 0.1f, 0.1f, 1}, floor_grey{0.6f, 0.6f, 0.6f, 1};


}  // namespace

// The camera keeps +x on the screen's right: what it projects to the right half is drawn there,
// and single-sided floors and the near faces of boxes survive face culling.
TEST_F(GlTest, MeshesAppearWhereTheCameraProjectsThemWithTheirOuterFaces) {
    scene([&] {
        mesh(MeshKind::plane, {0, 0, 4}, floor_grey, {20, 1, 20});
        mesh(MeshKind::cube, {2.5f, 0.5f, 3}, red);
    }, {0, 5, -4}, 40);
    Picture p = render();
    keep(p, "projection");
    glm::ivec2 cube = screen_of({2.5f, 0.5f, 2.5f});  // the near face's centre
    ASSERT_GT(cube.x, W / 2);
    EXPECT_TRUE(reddish(p.at_px(cube.x, cube.y))) << "cube missing at its projected point";
    EXPECT_FALSE(reddish(p.at_px(W - cube.x, cube.y))) << "the picture is mirrored";
    // The floor, seen from above, far from the cube.
    glm::ivec2 floor = screen_of({-2.5f, 0, 3});
    glm::ivec3 f = p.at_px(floor.x, floor.y);
    EXPECT_GT(f.x, 60) << "the floor was culled";
    EXPECT_NEAR(f.x, f.z, 25) << "the floor is grey, not the sky";
    // The lit top of the cube is brighter than its near side (inverted culling shows inner faces).
    glm::ivec2 top = screen_of({2.5f, 1.0f, 3.0f});
    glm::ivec2 side = screen_of({2.5f, 0.4f, 2.5f});
    EXPECT_GT(p.at_px(top.x, top.y).x, p.at_px(side.x, side.y).x + 10);
}

TEST_F(GlTest, OutlineRingsTheOutlinedObjectInItsColour) {
    const glm::ivec3 green{0, 255, 0};
    auto count_green = [&](bool outlined) {
        scene([&] {
            mesh(MeshKind::plane, {0, 0, 4}, floor_grey, {20, 1, 20});
            auto* m = mesh(MeshKind::cube, {0, 1, 3}, red, {2, 2, 2});
            if (outlined) m->object().add_component<plat::Outline>()->color = vec4(0, 1, 0, 1);
        });
        Picture p = render();
        keep(p, outlined ? "outline" : "no_outline");
        size_t n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) n += near_colour(p.at(x, y), green, 60);
        // The cube's own face stays red: the outline is outside it.
        glm::ivec2 c = screen_of({0, 1, 2});
        EXPECT_TRUE(reddish(p.at_px(c.x, c.y)));
        return n;
    };
    EXPECT_EQ(count_green(false), 0u);
    EXPECT_GT(count_green(true), 100u);
}

TEST_F(GlTest, GlassBottleShowsWhatIsBehindIt) {
    auto centre_colour = [&](float glossy) {
        scene([&] {
            mesh(MeshKind::cube, {0, 1, 6}, red, {4, 4, 1});
            auto* b = mesh(MeshKind::bottle, {0, 1, 2}, vec4(0.3f, 0.8f, 1.0f, 1), {0.8f, 1.6f, 0.8f});
            b->material.glossy = glossy;
        }, {0, 1, -2}, 0);
        Picture p = render();
        keep(p, glossy > 0 ? "glass" : "opaque_bottle");
        glm::ivec2 c = screen_of({0, 0.5f, 2});  // below the label
        return p.at_px(c.x, c.y);
    };
    glm::ivec3 opaque = centre_colour(0.0f), glass = centre_colour(0.9f);
    EXPECT_LT(opaque.x, opaque.z) << "an opaque bottle hides the wall";
    EXPECT_GT(glass.x, opaque.x + 30) << "the red wall does not show through glass";
}

TEST_F(GlTest, BlobShadowDarkensTheFloorUnderAFigure) {
    auto under = [&](bool shadow) {
        scene([&] {
            mesh(MeshKind::plane, {0, 0, 4}, floor_grey, {20, 1, 20});
            auto* m = mesh(MeshKind::character, {0, 1, 4}, vec4(0.2f, 0.4f, 0.9f, 1));
            m->blob_shadow = shadow;
        }, {0, 6, -2}, 55);
        Picture p = render();
        keep(p, shadow ? "shadow" : "no_shadow");
        glm::ivec2 beside = screen_of({0, 0, 3.72f});  // on the floor, in front of the feet
        glm::ivec3 c = p.at_px(beside.x, beside.y);
        return c.x + c.y + c.z;
    };
    EXPECT_LT(under(true), under(false) - 40);
}

// Each roster look is its own figure: no two of them render alike.
TEST_F(GlTest, RosterLooksAreDistinct) {
    std::vector<Picture> looks;
    for (int v = 0; v < 6; ++v) {
        scene([&] {
            plat::SceneObject* o = eng.create_object("Player");
            o->set_position({0, 1, 0});
            o->add_component<plat::Animator>()->avatar = v;
            auto* m = o->add_component<plat::MeshRenderer>();
            m->kind = MeshKind::character;
            m->material.color = vec4(1);
        }, {0, 1.2f, -3.2f}, 0);
        looks.push_back(render());
        keep(looks.back(), "look" + std::to_string(v));
    }
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b)
            EXPECT_GT(looks[a].difference(looks[b]), 0.01) << "looks " << a << " and " << b;
}

// Every animator parameter the game drives changes the drawn pose.
TEST_F(GlTest, AnimatorParametersChangeThePose) {
    struct Case {
        MeshKind kind;
        const char* name;
        std::function<void(plat::Animator&)> set;
    };
    const Case cases[] = {
        {MeshKind::character, "Run", [](plat::Animator& a) { a.set_bool("Run", true); }},
        {MeshKind::character, "ToHide", [](plat::Animator& a) { a.set_bool("ToHide", true); }},
        {MeshKind::character, "aim", [](plat::Animator& a) { a.set_layer_weight(1, 1); }},
        {MeshKind::pet, "OpenMouth", [](plat::Animator& a) { a.set_bool("OpenMouth", true); }},
        {MeshKind::pet, "Eat", [](plat::Animator& a) { a.set_bool("Eat", true); }},
        {MeshKind::pet, "Sleep", [](plat::Animator& a) { a.set_bool("Sleep", true); }},
        {MeshKind::pet, "Listening", [](plat::Animator& a) { a.set_bool("Listening", true); }},
        {MeshKind::pet, "Talking", [](plat::Animator& a) { a.set_bool("Talking", true); }},
    };
    auto draw = [&](MeshKind kind, const std::function<void(plat::Animator&)>& set, const std::string& name) {
        scene([&] {
            plat::SceneObject* o = eng.create_object("Figure");
            o->set_position(kind == MeshKind::pet ? vec3(0, 0.5f, 0) : vec3(0, 1, 0));
            o->set_rotation(glm::angleAxis(glm::radians(200.0f), vec3(0, 1, 0)));
            auto* a = o->add_component<plat::Animator>();
            if (set) set(*a);
            auto* m = o->add_component<plat::MeshRenderer>();
            m->kind = kind;
            m->material.color = kind == MeshKind::pet ? vec4(0.95f, 0.7f, 0.4f, 1) : vec4(1);
        }, kind == MeshKind::pet ? vec3(0, 0.7f, -1.8f) : vec3(0, 1.2f, -3.2f), 0);
        Picture p = render(20);  // a third of a second into the pose clock
        keep(p, name);
        return p;
    };
    const Picture idle = draw(MeshKind::character, nullptr, "idle");
    const Picture pet = draw(MeshKind::pet, nullptr, "pet");
    for (const Case& c : cases) {
        Picture posed = draw(c.kind, c.set, c.name);
        EXPECT_GT(posed.difference(c.kind == MeshKind::pet ? pet : idle), 0.002) << c.name;
    }
}

// UI items are in pointer pixels (origin bottom-left), fill bars fill from the left, text draws
// glyphs in its colour inside its box, and named pictures differ from plain rects.
TEST_F(GlTest, UiDrawsInPointerPixels) {
    plat::RenderList list;
    list.clear_color = vec4(0, 0, 0, 1);
    plat::UiItem bar;
    bar.min = {20, 20};
    bar.max = {220, 60};
    bar.color = vec4(0, 0, 1, 1);
    bar.fill = 0.5f;
    list.ui.push_back(bar);
    plat::UiItem text;
    text.kind = plat::UiKind::text;
    text.min = {20, 150};
    text.max = {460, 250};
    text.text = "Tiptoe";
    text.font_px = 60;
    text.color = vec4(1, 1, 0, 1);
    list.ui.push_back(text);
    plat::UiItem star;
    star.min = {300, 20};
    star.max = {360, 80};
    star.picture = "star";
    star.color = vec4(1, 1, 1, 1);
    list.ui.push_back(star);

    target_->bind();
    renderer_->resize(W, H);
    renderer_->draw(list);
    int w = 0, h = 0;
    std::vector<uint8_t> up = target_->read_rgba();
    (void)w, (void)h;
    auto px = [&](int x, int y) {
        const uint8_t* p = &up[(size_t(y) * W + size_t(x)) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    EXPECT_TRUE(near_colour(px(60, 40), {0, 0, 255}, 10)) << "the filled half";
    EXPECT_TRUE(near_colour(px(180, 40), {0, 0, 0}, 10)) << "the empty half";
    EXPECT_TRUE(near_colour(px(60, 80), {0, 0, 0}, 10)) << "above the bar";
    int yellow = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool is = near_colour(px(x, y), {255, 255, 0}, 30);
            bool inside = x >= 20 && x < 460 && y >= 150 && y < 250;
            yellow += is && inside;
            outside += is && !inside;
        }
    EXPECT_GT(yellow, 500) << "no glyphs";
    EXPECT_EQ(outside, 0);
    // A star leaves its corners empty; a plain rect would fill them.
    EXPECT_TRUE(near_colour(px(302, 22), {0, 0, 0}, 30));
    EXPECT_TRUE(near_colour(px(330, 50), {255, 255, 255}, 30));
}

// The pet's food and washing things, its needs and the two currencies are pictures of their own:
// each fills part of its square in more than one colour (a shape, not a disc), and no two look alike.
TEST_F(GlTest, PetThingsAreDistinctPictures) {
    const char* names[] = {"apple", "fish", "cake", "soap", "shower_head", "drop", "moon", "cash", "hand", "coin", "circle"};
    constexpr int kSide = 200;
    std::vector<Picture> drawn;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        plat::RenderList list;
        list.clear_color = vec4(0, 0, 0, 1);
        plat::UiItem item;
        item.min = {0, 0};
        item.max = {kSide, kSide};
        item.picture = name;
        // As the game tints them; the coin is one colour, told from the banknote by its shape.
        item.color = std::string_view(name) == "drop"   ? vec4(0.5f, 0.75f, 1, 1)
                     : std::string_view(name) == "coin" ? vec4(1, 0.8f, 0.2f, 1)
                                                        : vec4(1);
        list.ui.push_back(item);
        target_->bind();
        renderer_->resize(W, H);
        renderer_->draw(list);
        const std::vector<uint8_t> up = target_->read_rgba();
        Picture p{kSide, kSide, std::vector<uint8_t>(size_t(kSide) * kSide * 4)};
        for (int y = 0; y < kSide; ++y)
            std::copy_n(&up[size_t(y) * W * 4], size_t(kSide) * 4, &p.rgba[size_t(kSide - 1 - y) * kSide * 4]);
        keep(p, std::string("picture_") + name);
        // Coarse colours that cover at least 2% of the square each, black (nothing drawn) aside.
        std::map<int, int> colours;
        int covered = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                glm::ivec3 c = p.at(x, y);
                if (c.x + c.y + c.z < 40) continue;
                ++covered;
                ++colours[(c.x / 64) * 16 + (c.y / 64) * 4 + c.z / 64];
            }
        const double share = double(covered) / (kSide * kSide);
        EXPECT_GT(share, 0.25) << "too little drawn";
        EXPECT_LT(share, 0.85) << "a filled square, not a shape";
        const auto many = std::count_if(colours.begin(), colours.end(),
                                        [](auto& c) { return c.second > kSide * kSide / 50; });
        const std::string kind = name;
        if (kind != "circle" && kind != "coin") {
            EXPECT_GE(many, kind == "drop" ? 2 : 3) << "too plain";
        }
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_GT(p.difference(drawn[i]), 0.15) << name << " looks like " << names[i];
        drawn.push_back(p);
    }
    // Such pictures and plain items drawn in turns keep the list's order: a rect over a cake over a rect.
    plat::RenderList list;
    list.clear_color = vec4(0, 0, 0, 1);
    plat::UiItem under, cake, over;
    under.min = {0, 0}, under.max = {200, 200}, under.color = vec4(0, 0, 1, 1);
    cake.min = {0, 0}, cake.max = {200, 200}, cake.picture = "cake";
    over.min = {90, 150}, over.max = {110, 170}, over.color = vec4(0, 1, 0, 1);
    list.ui = {under, cake, over};
    target_->bind();
    renderer_->resize(W, H);
    renderer_->draw(list);
    const std::vector<uint8_t> up = target_->read_rgba();
    auto px = [&](int x, int y) { return glm::ivec3(up[(size_t(y) * W + x) * 4], up[(size_t(y) * W + x) * 4 + 1], up[(size_t(y) * W + x) * 4 + 2]); };
    EXPECT_TRUE(near_colour(px(100, 160), {0, 255, 0}, 10)) << "the last rect is on top";
    EXPECT_TRUE(near_colour(px(5, 195), {0, 0, 255}, 10)) << "the first rect shows where the cake is not";
    EXPECT_FALSE(near_colour(px(100, 60), {0, 0, 255}, 60)) << "the cake is over the first rect";
}

// Every kind the scene data may pick draws something of its own, alone in the frame.
TEST_F(GlTest, EveryMeshKindDraws) {
    scene([] {}, {0, 1.2f, -2.6f}, 10);
    const Picture empty = render();
    for (size_t k = 0; k < plat::mesh_kind_count; ++k) {
        const MeshKind kind = MeshKind(k);
        scene([&] {
            auto* m = mesh(kind, {0, kind == MeshKind::character ? 1.0f : 0.5f, 0}, vec4(0.9f, 0.6f, 0.3f, 1));
            m->object().set_rotation(glm::angleAxis(glm::radians(150.0f), vec3(0, 1, 0)));
            if (kind == MeshKind::plane || kind == MeshKind::target)
                m->object().set_rotation(glm::angleAxis(glm::radians(-30.0f), vec3(1, 0, 0)));
        }, {0, 1.2f, -2.6f}, 10);
        Picture p = render();
        keep(p, "kind" + std::to_string(k));
        EXPECT_GT(p.difference(empty), 0.01) << "kind " << k;
    }
}

// A level-like scene: the parts stand where the camera sees them and the picture is busy.
TEST_F(GlTest, LevelSceneShowsEachPart) {
    struct Part {
        MeshKind kind;
        vec3 pos, scale;
        vec4 colour;
        int avatar = -1;
    };
    const vec4 wall{0.55f, 0.6f, 0.75f, 1};
    const std::vector<Part> parts = {
        {MeshKind::crate, {-2.2f, 0.5f, 3}, {1, 1, 1}, {0.85f, 0.6f, 0.35f, 1}},
        {MeshKind::hide_box, {2.4f, 0.45f, 2}, {1, 0.9f, 1}, {0.78f, 0.6f, 0.4f, 1}},
        {MeshKind::target, {0.9f, 0.05f, 4.5f}, {1, 1, 1}, {0.95f, 0.8f, 0.2f, 1}},
        {MeshKind::goal, {-0.6f, 0.5f, 6}, {1, 1, 1}, {0.3f, 0.9f, 0.4f, 1}},
        {MeshKind::character, {0, 1, 1.5f}, {1, 1, 1}, {1, 1, 1, 1}, 0},
        {MeshKind::character, {-1.5f, 1, 5.5f}, {1, 1, 1}, {1, 1, 1, 1}, plat::figure::guard},
        {MeshKind::character, {1.8f, 1, 6.5f}, {1, 1, 1}, {1, 1, 1, 1}, plat::figure::pursuer},
        {MeshKind::bottle, {0.9f, 0.45f, 4.5f}, {0.5f, 0.8f, 0.5f}, {0.4f, 0.9f, 0.8f, 1}},
        {MeshKind::gun, {-2.2f, 1.15f, 3}, {0.6f, 0.6f, 0.6f}, {0.3f, 0.3f, 0.35f, 1}},
    };
    scene([&] {
        mesh(MeshKind::cube, {0, -0.1f, 5}, {0.82f, 0.78f, 0.7f, 1}, {10, 0.2f, 14});
        mesh(MeshKind::cube, {-5, 1, 5}, wall, {0.4f, 2, 14});
        mesh(MeshKind::cube, {5, 1, 5}, wall, {0.4f, 2, 14});
        mesh(MeshKind::cube, {0, 1, 12}, wall, {10, 2, 0.4f});
        for (const Part& p : parts) {
            auto* m = mesh(p.kind, p.pos, p.colour, p.scale);
            m->blob_shadow = p.kind == MeshKind::character || p.kind == MeshKind::bottle;
            m->material.glossy = p.kind == MeshKind::bottle ? 0.9f : 0.0f;
            m->object().set_rotation(glm::angleAxis(glm::radians(p.avatar == 0 ? 20.0f : 200.0f), vec3(0, 1, 0)));
            if (p.avatar >= 0) {
                auto* a = m->object().add_component<plat::Animator>();
                a->avatar = p.avatar;
                a->set_bool("Run", p.avatar == plat::figure::pursuer);
            }
            if (p.kind == MeshKind::crate) m->object().add_component<plat::Outline>()->color = vec4(1, 0.85f, 0.1f, 1);
        }
    }, {0, 4.5f, -3.5f}, 32);
    Picture p = render(10);
    keep(p, "level");
    const glm::ivec3 sky = glm::ivec3(glm::vec3(0.55f, 0.7f, 0.85f) * 255.0f + 0.5f);
    for (const Part& part : parts) {
        glm::ivec2 s = screen_of(part.pos);
        ASSERT_TRUE(s.x >= 0 && s.x < W && s.y >= 0 && s.y < H) << int(part.kind);
        EXPECT_FALSE(near_colour(p.at_px(s.x, s.y), sky, 12)) << "kind " << int(part.kind) << " missing";
    }
    EXPECT_GT(p.distinct_colours(), 500u);
}
