// Every control of every scene, as a phone held sideways and a desktop window of any shape show it:
// big enough for a thumb, apart from its neighbours, under no text, and clear of a notch and rounded
// corners.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine_fixture.h"
#include "platform/character/on_screen_stick.h"
#include "platform/ui/ui.h"
#include "scenes/scene_list.h"

using namespace plat;

namespace {

struct Control {
    SceneObject* object;
    Rect rect;  // pixels
};

// Buttons, the sliders a player drags and the stick, shown or not.
std::vector<Control> controls(Engine& eng) {
    std::vector<Control> out;
    for (const auto& o : eng.active_scene().objects()) {
        auto* r = o->get_component<RectWidget>();
        if (!r) continue;
        auto* slider = o->get_component<Slider>();
        bool control = o->get_component<Button>() || o->get_component<OnScreenStick>() || (slider && slider->interactable);
        if (control) out.push_back({o.get(), r->screen_rect()});
    }
    return out;
}

// The nearest hidden object that holds `o` (itself included): what shows it. Null when `o` is shown.
SceneObject* hidden_root(SceneObject* o) {
    for (SceneObject* p = o; p; p = p->parent())
        if (!p->active_self()) return p;
    return nullptr;
}

bool under(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// How far apart two rects are: the larger of the horizontal and the vertical gap (< 0 overlapping).
float gap(const Rect& a, const Rect& b) {
    float gx = std::max(b.min.x - a.max.x, a.min.x - b.max.x);
    float gy = std::max(b.min.y - a.max.y, a.min.y - b.max.y);
    return std::max(gx, gy);
}

struct Phone {
    const char* name;
    int w, h;        // CSS pixels
    float density;   // pixels per CSS pixel
    Insets safe;     // CSS pixels
    float min_size;  // CSS pixels
};

void PrintTo(const Phone& p, std::ostream* os) { *os << p.name; }

class TouchTargets : public EngineTest, public ::testing::WithParamInterface<Phone> {
protected:
    TouchTargets() {
        scenes::install();
        const Phone& p = GetParam();
        eng.input().set_screen_size(int(p.w * p.density), int(p.h * p.density));
        eng.input().set_pixel_density(p.density);
        eng.input().set_safe_area({p.safe.left * p.density, p.safe.right * p.density, p.safe.bottom * p.density,
                                   p.safe.top * p.density});
    }
};

TEST_P(TouchTargets, EveryControlIsThumbSizedApartAndInsideTheSafeArea) {
    const Phone& p = GetParam();
    const float d = p.density;
    for (size_t i = 0; i < eng.scene_list().size(); ++i) {
        eng.load_scene_now(int(i));
        step(2);
        const std::string scene = eng.active_scene().name;
        std::vector<Control> all = controls(eng);
        if (scene != "00_Splash") {  // the splash only loads
            EXPECT_FALSE(all.empty()) << scene;
        }
        const Rect safe = {{p.safe.left * d, p.safe.bottom * d},
                           {(p.w - p.safe.right) * d, (p.h - p.safe.top) * d}};
        for (const Control& c : all) {
            vec2 size = c.rect.size() / d;
            EXPECT_GE(std::min(size.x, size.y), p.min_size - 0.01f)
                << scene << ": " << c.object->path() << " is " << size.x << "x" << size.y << " CSS px";
            EXPECT_TRUE(c.rect.min.x >= safe.min.x - 0.5f && c.rect.min.y >= safe.min.y - 0.5f &&
                        c.rect.max.x <= safe.max.x + 0.5f && c.rect.max.y <= safe.max.y + 0.5f)
                << scene << ": " << c.object->path() << " leaves the safe area";
        }
        // Neighbours: controls shown together now, and controls that one hidden panel shows together.
        for (size_t a = 0; a < all.size(); ++a) {
            for (size_t b = a + 1; b < all.size(); ++b) {
                const Control &x = all[a], &y = all[b];
                SceneObject* px = hidden_root(x.object);
                bool together = px == hidden_root(y.object);
                if (!together) continue;
                EXPECT_GE(gap(x.rect, y.rect) / d, 8.0f - 0.01f)
                    << scene << ": " << x.object->path() << " and " << y.object->path() << " are too close";
            }
        }
        // No text shown with a control lies over it (a title over a button, a clock over another).
        for (const auto& o : eng.active_scene().objects()) {
            auto* t = o->get_component<Text>();
            if (!t || t->text.empty() || !o->get_component<RectWidget>()) continue;
            const Rect box = o->get_component<RectWidget>()->screen_rect();
            for (const Control& c : all) {
                if (under(o.get(), c.object) || hidden_root(o.get()) != hidden_root(c.object)) continue;
                EXPECT_GE(gap(box, c.rect), 0.0f)
                    << scene << ": '" << t->text << "' at " << o->path() << " lies over " << c.object->path();
            }
        }
    }
}

// A 640x360 phone, the 360 px tall landscape phone the sizes are set for; an iPhone 14 sideways with
// its notch and home bar (44 pt targets on iOS); a shorter phone at a high pixel ratio.
INSTANTIATE_TEST_SUITE_P(Phones, TouchTargets,
                         ::testing::Values(Phone{"phone640x360", 640, 360, 1, {}, 48},
                                           Phone{"iphone14", 750, 340, 2, {47, 47, 21, 0}, 44},
                                           Phone{"galaxyS9", 658, 320, 2, {}, 48},
                                           // Desktop windows from tall to 21:9, the smallest the window allows
                                           // among them.
                                           Phone{"window_tall", 640, 1000, 1, {}, 48},
                                           Phone{"window4x3", 1024, 768, 1, {}, 48},
                                           Phone{"window16x9", 640, 360, 1, {}, 48},
                                           Phone{"window21x9", 2520, 1080, 1, {}, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
