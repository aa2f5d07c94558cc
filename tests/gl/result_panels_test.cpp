// Level 1's result panels as a player sees them: the win panel lights its stars one after another
// and a burst of sparkles shows round them and is gone after; the fail panel pictures the guard or
// the clock.
#include <memory>
#include <sstream>
#include <string>

#include "backend/headless/sim.h"
#include "game_fixture.h"
#include "gl_fixture.h"
#include "platform/ads/ads.h"
#include "platform/ui/ui.h"
#include "run/canvasmanager.h"

using namespace plat;

namespace {

// The blue limit is what tells gold from white and pale grey: (255, 200, 60) passes, while (255,
// 255, 255) fails on blue alone.
bool gold(glm::ivec3 c) {
    return c.x > 200 && c.y > 160 && c.z < 120;
}

// Share of pixels that differ clearly between two pictures, outside a box (pixels, y up).
double difference_outside(const Picture& a, const Picture& b, const Rect& box) {
    // The share is divided by the pixels left outside the box, so the box must not cover the whole
    // picture.
    size_t n = 0, differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (box.contains({float(x), float(y)})) continue;
            glm::ivec3 d = glm::abs(a.at_px(x, y) - b.at_px(x, y));
            // The three channel differences are summed, so 10 in each channel makes 30 and does
            // not count yet, while 11, 10, 10 does. The comparison adds 1 or 0.
            differ += d.x + d.y + d.z > 30;
            ++n;
        }
    return double(differ) / double(n);
}

}  // namespace

class ResultPanels : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Widget rects are later used directly as pixel positions in the rendered pictures, so the
        // screen must have the pictures' size.
        eng.input().set_screen_size(W, H);
        game_fixture::start_game(eng);
        runner = std::make_unique<sim::Runner>(eng, out, "panels");
        run("scene 03_level01\nseconds 2.5\npress Canvas/Intro/Text/Skip\nframes 2");
        // The tests call the level through this pointer, so a null one ends the set-up and
        // GoogleTest skips the test body.
        ASSERT_TRUE(canvasmanager::Instance);
    }
    // A failed ASSERT returns from this helper only, and the calling test goes on to its next
    // line. The fixture keeps one output stream for all its calls, so a failure message can also
    // hold what earlier calls wrote.
    void run(const std::string& lines) {
        sim::ParseError error;
        auto cmds = sim::parse(lines, "panels", error);
        ASSERT_TRUE(cmds) << error.message();
        const sim::Result r = runner->run(*cmds);
        ASSERT_TRUE(!r.error && r.failed == 0) << out.str();
    }
    // The win's or the fail's interstitial, closed as a player closes it.
    void close_card() {
        // Waits in one-second steps, ten at most, until the close button is there and usable. With
        // no card showing it returns at once, so the game time spent here varies, and the timed
        // steps of a test start after it.
        for (int i = 0; i < 10 && eng.ads().card_showing(); ++i) {
            run("seconds 1");
            SceneObject* close = eng.find("AdCard/Close");
            if (close && close->get_component<Button>()->usable()) run("press AdCard/Close\nframes 1");
        }
        ASSERT_FALSE(eng.ads().card_showing());
    }
    // Neither lookup is checked for null, so the path must name an existing object with a
    // RectWidget.
    Rect rect(const std::string& path) { return eng.find(path)->get_component<RectWidget>()->screen_rect(); }
    glm::ivec3 centre_of(const Picture& p, const std::string& path) {
        vec2 c = rect(path).center();
        return p.at_px(int(c.x), int(c.y));
    }

    std::ostringstream out;
    std::unique_ptr<sim::Runner> runner;
};

TEST_F(ResultPanels, WinPanelLightsItsStarsInTurnAndBurstsOnce) {
    canvasmanager::Instance->Winmethod();  // a quick win: three stars
    close_card();
    // Taken with the card gone and the stars unlit, this picture is the reference for both the
    // burst and its end.
    const Picture before = render(1);
    keep(before, "win_before");
    for (const char* star : {"Star1", "Star2", "Star3"})
        EXPECT_FALSE(gold(centre_of(before, std::string("Canvas/WinPanel/Stars/") + star))) << star;

    run("seconds 0.6");
    const Picture first = render(1);
    keep(first, "win_first_star");
    EXPECT_TRUE(gold(centre_of(first, "Canvas/WinPanel/Stars/Star1")));
    EXPECT_FALSE(gold(centre_of(first, "Canvas/WinPanel/Stars/Star2")));

    // The last star, and the sparkles flying out round the row of stars.
    run("seconds 1.15");
    // About 1.75 s after the card closed: 0.6 s and then 1.15 s.
    const Picture burst = render(1);
    keep(burst, "win_burst");
    // Grows from the first star's rect to the smallest box round all three, so the stars' own
    // change of colour is left out of the comparison.
    Rect row = rect("Canvas/WinPanel/Stars/Star1");
    for (const char* star : {"Star2", "Star3"}) {
        row.min = glm::min(row.min, rect(std::string("Canvas/WinPanel/Stars/") + star).min);
        row.max = glm::max(row.max, rect(std::string("Canvas/WinPanel/Stars/") + star).max);
    }
    row.min -= vec2(4), row.max += vec2(4);
    for (const char* star : {"Star1", "Star2", "Star3"})
        EXPECT_TRUE(gold(centre_of(burst, std::string("Canvas/WinPanel/Stars/") + star))) << star;
    EXPECT_GT(difference_outside(before, burst, row), 0.004) << "no sparkles round the stars";

    run("seconds 1.5");
    const Picture after = render(1);
    keep(after, "win_after");
    // Compared with the picture from before the burst, so at most about 50 pixels in 100,000 may
    // still differ, against the more than 400 asked for during it.
    EXPECT_LT(difference_outside(before, after, row), 0.0005) << "sparkles left behind";
    for (const char* star : {"Star1", "Star2", "Star3"})
        EXPECT_TRUE(gold(centre_of(after, std::string("Canvas/WinPanel/Stars/") + star))) << star;
}

TEST_F(ResultPanels, FailPanelPicturesTheGuardOrTheClock) {
    canvasmanager::Instance->Failmethod();  // as the guard's touch does
    close_card();
    const Picture guard = render(1);
    keep(guard, "fail_guard");
    const Rect badge = rect("Canvas/FailPanel/Cause/Guard");
    // The pale badge round the guard's dark uniform.
    const glm::ivec3 rim = guard.at_px(int(badge.center().x), int(badge.min.y + 0.06f * badge.size().y));
    EXPECT_TRUE(near_colour(rim, {219, 224, 235}, 30)) << rim.x << " " << rim.y << " " << rim.z;
    const glm::ivec3 body = guard.at_px(int(badge.center().x), int(badge.min.y + 0.3f * badge.size().y));
    // The pale rim's colour adds up to 219 + 224 + 235 = 678, so a sum below 400 cannot be bare
    // badge.
    EXPECT_LT(body.x + body.y + body.z, 400) << "no guard on the badge";

    run("scene 03_level01\ntimescale 1\nseconds 2.5\npress Canvas/Intro/Text/Skip\nframes 2");
    // Set through Instance after the scene is loaded again, so it reaches the new run. The loss
    // then comes from the clock running out and not from a direct call, and the title check
    // confirms which loss it was.
    canvasmanager::Instance->TotalAvailableTime = 0.5f;
    run("seconds 1.5\nexpect text Canvas/FailPanel/Title \"Time's up!\"");
    close_card();
    const Picture clock = render(1);
    keep(clock, "fail_clock");
    const Rect face = rect("Canvas/FailPanel/Cause/Clock");
    // Sampled off centre, a quarter of the width to the left and a tenth of the height down: a
    // 100x100 face centred on (300, 200) is read at (275, 190).
    const glm::ivec3 amber = clock.at_px(int(face.center().x - 0.25f * face.size().x),
                                         int(face.center().y - 0.1f * face.size().y));
    EXPECT_TRUE(gold(amber)) << amber.x << " " << amber.y << " " << amber.z;
    // The empty box at the origin leaves out the corner pixel at most, so in effect the whole
    // pictures are compared.
    EXPECT_GT(difference_outside(guard, clock, Rect{{0, 0}, {0, 0}}), 0.01) << "the two causes look alike";
}
