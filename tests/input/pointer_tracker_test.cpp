/*
 * Feeds touch and mouse events to a PointerTracker and checks the PointerFrame that each
 * next_frame() call hands back. The calls to next_frame() are the clock here: events sent between
 * two calls fall within one frame, and a press and release sent together are spread over two. The
 * tracker carries its fingers and its pointer from frame to frame, so even a call whose result is
 * dropped moves the state on. The last tests pass the same frames to the engine's input and count
 * clicks on two real buttons.
 */
#include <gtest/gtest.h>

#include "platform/input/pointer_tracker.h"
#include "engine_fixture.h"
#include "platform/ui/ui.h"

using namespace plat;

namespace {

// Finds a finger by id, or gives null when the frame does not list it. The result points into
// f.touches, so it must be looked up again after f is assigned a new frame. If an id is listed
// twice, the first entry wins.
const Touch* finger(const PointerFrame& f, int id) {
    for (const auto& t : f.touches)
        if (t.id == id) return &t;
    return nullptr;
}

TEST(PointerTracker, TapBetweenTwoFramesIsDownInOneFrameAndUpInTheNext) {
    PointerTracker tr;
    // All three events come before the first frame. The press is still reported at (100, 50), and
    // the move is held over to the second frame as the delta (104 - 100, 52 - 50) = (4, 2).
    tr.touch_start(7, {100, 50});
    tr.touch_move(7, {104, 52});
    tr.touch_end(7, {104, 52});

    PointerFrame f1 = tr.next_frame();
    ASSERT_EQ(f1.touches.size(), 1u);
    EXPECT_EQ(f1.touches[0].phase, TouchPhase::began);
    EXPECT_EQ(f1.touches[0].position, vec2(100, 50));  // where it went down
    EXPECT_TRUE(f1.pointer_down);

    PointerFrame f2 = tr.next_frame();
    ASSERT_EQ(f2.touches.size(), 1u);
    EXPECT_EQ(f2.touches[0].phase, TouchPhase::ended);
    EXPECT_EQ(f2.touches[0].position, vec2(104, 52));
    EXPECT_EQ(f2.touches[0].delta, vec2(4, 2));
    EXPECT_FALSE(f2.pointer_down);
    EXPECT_EQ(f2.pointer, vec2(104, 52));

    // An ended finger is reported once and then forgotten.
    EXPECT_TRUE(tr.next_frame().touches.empty());
    EXPECT_EQ(tr.fingers(), 0u);
}

TEST(PointerTracker, HeldFingerMovesThenStaysStill) {
    PointerTracker tr;
    tr.touch_start(1, {10, 10});
    // This frame uses up the press, so the moves below belong to a finger that is already held.
    tr.next_frame();
    tr.touch_move(1, {15, 10});
    tr.touch_move(1, {20, 12});
    // Two moves in one frame merge into one: the delta runs from the last reported place, (10,
    // 10), to the newest, (20, 12), which gives (10, 2).
    PointerFrame moved = tr.next_frame();
    ASSERT_EQ(moved.touches.size(), 1u);
    EXPECT_EQ(moved.touches[0].phase, TouchPhase::moved);
    EXPECT_EQ(moved.touches[0].delta, vec2(10, 2));
    // A held finger stays in the list without any new event, with its delta back at zero.
    PointerFrame still = tr.next_frame();
    EXPECT_EQ(still.touches[0].phase, TouchPhase::stationary);
    EXPECT_EQ(still.touches[0].delta, vec2(0, 0));
    EXPECT_TRUE(still.pointer_down);
    EXPECT_EQ(still.pointer, vec2(20, 12));
}

// The stick thumb stays the pointer while the other thumb taps buttons; lifting it lifts the
// pointer, and the finger still down does not take over with a press out of nowhere.
TEST(PointerTracker, FirstFingerIsThePointerWhileOthersComeAndGo) {
    PointerTracker tr;
    tr.touch_start(1, {50, 50});
    tr.next_frame();
    // The second finger's whole tap falls between two frames, so it too is split into began and
    // ended, while finger 1 keeps the pointer in both.
    tr.touch_start(2, {900, 300});
    tr.touch_end(2, {900, 300});
    PointerFrame f = tr.next_frame();
    ASSERT_NE(finger(f, 1), nullptr);
    ASSERT_NE(finger(f, 2), nullptr);
    EXPECT_EQ(finger(f, 1)->phase, TouchPhase::stationary);
    EXPECT_EQ(finger(f, 2)->phase, TouchPhase::began);
    EXPECT_EQ(f.pointer, vec2(50, 50));
    f = tr.next_frame();
    EXPECT_EQ(finger(f, 2)->phase, TouchPhase::ended);
    EXPECT_TRUE(f.pointer_down);

    tr.touch_start(3, {700, 200});
    tr.next_frame();
    // The pointer's finger lifts while finger 3 is still held, so pointer_down must drop although
    // a touch remains.
    tr.touch_end(1, {55, 50});
    f = tr.next_frame();
    EXPECT_FALSE(f.pointer_down);
    EXPECT_EQ(finger(f, 3)->phase, TouchPhase::stationary);
    f = tr.next_frame();
    EXPECT_FALSE(f.pointer_down) << "finger 3 went down while finger 1 was the pointer";
    // Finger 1's ended entry is gone by now and finger 3 is the one touch left.
    ASSERT_EQ(f.touches.size(), 1u);

    // With no pointer held, the next finger down is the pointer.
    tr.touch_start(4, {300, 100});
    f = tr.next_frame();
    EXPECT_TRUE(f.pointer_down);
    EXPECT_EQ(f.pointer, vec2(300, 100));
}

TEST(PointerTracker, CancelledFingerIsReportedAsCancelledAndLiftsThePointer) {
    PointerTracker tr;
    tr.touch_start(5, {10, 10});
    tr.next_frame();
    tr.touch_cancel(5, {12, 10});
    PointerFrame f = tr.next_frame();
    ASSERT_EQ(f.touches.size(), 1u);
    // A cancel keeps its own phase instead of ended, so a reader can tell an interrupted touch
    // from a finished one.
    EXPECT_EQ(f.touches[0].phase, TouchPhase::canceled);
    EXPECT_FALSE(f.pointer_down);
}

TEST(PointerTracker, LostEndOfAFingerIsClosedWhenItsIdComesBack) {
    PointerTracker tr;
    tr.touch_start(3, {10, 10});
    tr.next_frame();
    tr.touch_start(3, {40, 40});  // the browser never sent the end of the first
    PointerFrame f = tr.next_frame();
    // Id 3 is listed twice, first the closed touch and then the new one. The entries are read by
    // index because finger() would return just the first.
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::ended);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::began);
    EXPECT_EQ(f.touches[1].position, vec2(40, 40));
    EXPECT_EQ(tr.fingers(), 1u);
}

TEST(PointerTracker, MouseIsThePointerOnlyWhileNoFingerIsDown) {
    PointerTracker tr;
    tr.mouse_down({30, 30});
    tr.mouse_up({31, 30});
    // The button is already up again, but the press still gets a frame of its own and the release
    // follows in the next.
    EXPECT_TRUE(tr.next_frame().pointer_down);
    PointerFrame up = tr.next_frame();
    EXPECT_FALSE(up.pointer_down);
    EXPECT_EQ(up.pointer, vec2(31, 30));
    // The mouse drives the pointer without being listed as a touch.
    EXPECT_TRUE(up.touches.empty());

    // The browser's mouse copy of a touch changes nothing.
    tr.touch_start(1, {200, 100});
    tr.next_frame();
    tr.mouse_down({500, 500});
    tr.mouse_move({510, 500});
    PointerFrame f = tr.next_frame();
    EXPECT_EQ(f.pointer, vec2(200, 100));
    // The mouse's own position is still tracked while the finger holds the pointer.
    EXPECT_EQ(f.mouse, vec2(510, 500));
    tr.mouse_up({510, 500});
    // Releasing the mouse must not lift a pointer that belongs to the finger.
    EXPECT_TRUE(tr.next_frame().pointer_down);
}

TEST(PointerTracker, ReleaseAllCancelsFingersAndLiftsTheMouse) {
    PointerTracker tr;
    tr.mouse_down({5, 5});
    tr.next_frame();
    // No mouse_up was sent: release_all alone has to end the press.
    tr.release_all();
    EXPECT_FALSE(tr.next_frame().pointer_down);

    tr.touch_start(1, {1, 1});
    tr.touch_start(2, {2, 2});
    tr.next_frame();
    tr.release_all();
    PointerFrame f = tr.next_frame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::canceled);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::canceled);
    EXPECT_FALSE(f.pointer_down);
    EXPECT_EQ(tr.fingers(), 0u);
}

// End to end with the interface: what the tracker reports makes real buttons click.
class TrackerOnButtons : public EngineTest {
protected:
    // One frame of the game: the tracker's report has to reach the input before step() lets the
    // interface read it. Touches and pointer are both passed on, since the second finger's taps
    // appear only among the touches.
    void frame() {
        PointerFrame f = tr.next_frame();
        eng.input().set_touches(f.touches);
        eng.input().set_pointer(f.pointer, f.pointer_down);
        step();
    }
    Button* add_button(const char* name, vec2 at) {
        SceneObject* b = engine().create_object(name, canvas_);
        add_rect(b, {0, 0}, at, {200, 200});
        b->add_component<Image>();
        return b->add_component<Button>();
    }
    // The taps use the buttons' own coordinates as screen positions, which fits this screen size.
    // The two buttons are 1400 apart and 200 wide, so a tap on one cannot land on the other. The
    // listeners are added after scene() because a and b are null until its callback has run.
    void build() {
        eng.input().set_screen_size(1920, 1080);
        scene([&] {
            canvas_ = make_canvas("Canvas");
            a = add_button("A", {200, 200});
            b = add_button("B", {1600, 200});
        });
        a->on_click.add_listener([this] { ++clicks_a; });
        b->on_click.add_listener([this] { ++clicks_b; });
    }
    PointerTracker tr;
    SceneObject* canvas_ = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    int clicks_a = 0, clicks_b = 0;
};

TEST_F(TrackerOnButtons, QuickTapsAndSecondFingerTapsClickOnce) {
    build();
    tr.touch_start(1, {200, 200});
    tr.touch_end(1, {200, 200});
    // One frame for the press, one for the release, and a third to show that the click does not
    // repeat.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(clicks_a, 1);

    // One thumb held on A, the other taps B twice.
    tr.touch_start(10, {210, 190});
    frame();
    for (int i = 0; i < 2; ++i) {
        tr.touch_start(11, {1600, 210});
        tr.touch_end(11, {1600, 210});
        // Each tap needs two frames, one for began and one for ended. With a single frame, the
        // next touch_start would come before the release had been reported.
        frame();
        frame();
    }
    EXPECT_EQ(clicks_b, 2);
    EXPECT_EQ(clicks_a, 1);
    tr.touch_end(10, {210, 190});
    frame();
    // Finger 10 was held on A through both taps on B, and its release over A is what makes the
    // second click.
    EXPECT_EQ(clicks_a, 2);
}

}  // namespace
