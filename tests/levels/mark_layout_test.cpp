// The marks on the play screen kept apart: a guard's state mark keeps its place over him, an edge
// pointer that would cover another mark slides along its edge by its own size, and one with no free
// place near hides rather than covering a control or leaving the play area.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "levels/CameraFraming.h"
#include "levels/MarkLayout.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

bool apart(const Rect& a, const Rect& b) {
    return a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
}

class MarkLayoutTest : public EngineTest {
protected:
    void SetUp() override {
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            SceneObject* canvas = make_canvas("Canvas");
            SceneObject* area = eng.create_object("PlayArea", canvas);
            play = add_rect(area, {0, 0}, {0, 0}, {0, 0});
            play->stretch();
            framing = area->add_component<CameraFraming>();  // no player: it places nothing itself
            framing->playArea = play;
            framing->guardMarker = mark(canvas, "GuardMarker", {96, 96});
            framing->goalMarker = mark(canvas, "GoalMarker", {96, 96});
            // The goal's word under its star.
            SceneObject* word = eng.create_object("Label", &framing->goalMarker->object());
            add_rect(word, {0.5f, 0}, {0, -22}, {160, 44});
            word->add_component<Text>()->text = "Goal";
            over_head = mark(canvas, "ChaseMark_Guard", {72, 72});
            SceneObject* c = eng.create_object("Control", canvas);
            control = add_rect(c, {1, 0}, {-150, 540}, {300, 1080});
            c->set_active(false);
            framing->controls.push_back(control);
            layout = area->add_component<MarkLayout>();
            layout->framing = framing;
            layout->overHeads.push_back(over_head);
        });
    }
    RectWidget* mark(SceneObject* canvas, const char* name, vec2 size) {
        SceneObject* o = eng.create_object(name, canvas);
        o->add_component<Image>();
        return add_rect(o, {0, 0}, {0, 0}, size);
    }
    // Puts each mark's centre at a pixel, as the framing and the guards' marks do each frame, and runs
    // one frame.
    void place(vec2 guard, vec2 goal, vec2 head) {
        framing->guardMarker->place_at_screen_point(guard);
        framing->goalMarker->place_at_screen_point(goal);
        over_head->place_at_screen_point(head);
        for (RectWidget* m : {framing->guardMarker.get(), framing->goalMarker.get(), over_head})
            m->object().set_active(true);
        step();
    }
    Rect with_word(RectWidget* m) {
        Rect r = m->screen_rect();
        if (SceneObject* w = m->object().find("Label")) {
            const Rect wr = w->get_component<RectWidget>()->screen_rect();
            r = {glm::min(r.min, wr.min), glm::max(r.max, wr.max)};
        }
        return r;
    }
    bool inside(const Rect& r) {
        const Rect a = play->screen_rect();
        return r.min.x >= a.min.x - 0.5f && r.min.y >= a.min.y - 0.5f && r.max.x <= a.max.x + 0.5f &&
               r.max.y <= a.max.y + 0.5f;
    }
    RectWidget* play = nullptr;
    RectWidget* over_head = nullptr;
    RectWidget* control = nullptr;
    CameraFraming* framing = nullptr;
    MarkLayout* layout = nullptr;
};

TEST_F(MarkLayoutTest, PointersOnOneSpotSlideAlongTheEdgeAndTheMarkOverAGuardStays) {
    // All three on one spot of the right edge.
    const vec2 spot{1920 - 48, 540};
    place(spot, spot, spot);
    const Rect head = over_head->screen_rect();
    EXPECT_EQ(head.center(), spot) << "the mark over the guard moved";
    const Rect guard = framing->guardMarker->screen_rect(), goal = with_word(framing->goalMarker.get());
    ASSERT_TRUE(framing->guardMarker->object().active_in_hierarchy());
    ASSERT_TRUE(framing->goalMarker->object().active_in_hierarchy());
    EXPECT_TRUE(apart(guard, head) && apart(goal, head) && apart(guard, goal));
    EXPECT_TRUE(inside(guard) && inside(goal));
    EXPECT_FLOAT_EQ(guard.center().x, spot.x) << "not along the edge";
    EXPECT_NEAR(goal.max.x, 1920, 0.5f) << "not along the edge (its word, the wider, touching it)";
}

TEST_F(MarkLayoutTest, TheGoalsWordComesInsideAtTheBottomEdge) {
    place({200, 800}, {960, 48}, {1500, 800});
    const Rect goal = with_word(framing->goalMarker.get());
    EXPECT_TRUE(inside(goal)) << "the word left the play area";
    EXPECT_FLOAT_EQ(goal.center().x, 960) << "moved along the edge for nothing";
}

TEST_F(MarkLayoutTest, APointerWithNoFreePlaceNearHides) {
    // A control down the whole right edge: nowhere on it is free.
    control->object().set_active(true);
    place({200, 800}, {1920 - 48, 540}, {1000, 800});
    EXPECT_FALSE(framing->goalMarker->object().active_in_hierarchy());
    EXPECT_TRUE(framing->guardMarker->object().active_in_hierarchy());
    EXPECT_TRUE(over_head->object().active_in_hierarchy());
}

}  // namespace
