// The hint line: texts, the saved colour and the overloads that keep or paint it.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "run/GuidelineUi.h"

using namespace plat;

namespace {

class HintTest : public EngineTest {
protected:
    void SetUp() override {
        // The text gets the `saved` colour before the step below lets the component start. That is
        // the colour the one-argument call brings back later.
        scene([&] {
            SceneObject* canvas = make_canvas("Canvas");
            panel = engine().create_object("Panel_BG", canvas);
            text = engine().create_object("Hint", panel)->add_component<Text>();
            text->color = saved;
            hint = engine().create_object("GuidelineUi")->add_component<GuidelineUi>();
            hint->textArea = text;
            hint->Panel_BG = panel;
            // Both objects start hidden, so when a test finds `shown()` true, the hint line must
            // have turned on the panel and the text itself.
            panel->set_active(false);
            text->object().set_active(false);
        });
        step();
    }
    // Both flags are read because the text sits under the panel and each object keeps its own.
    bool shown() const { return panel->active_self() && text->object().active_self(); }

    const vec4 saved{0.2f, 0.4f, 0.6f, 1};
    const vec4 red{1, 0, 0, 1};
    SceneObject* panel = nullptr;
    Text* text = nullptr;
    GuidelineUi* hint = nullptr;
};

TEST_F(HintTest, ShowsReplacesAndHidesTheText) {
    EXPECT_EQ(GuidelineUi::instance_.get(), hint);
    // An empty string is still a hint to show, not a request to hide.
    hint->ShowGuideLine("");
    EXPECT_TRUE(shown());
    EXPECT_EQ(text->text, "");
    hint->ShowGuideLine("Find the bottle");
    hint->ShowGuideLine("Bring it back");
    EXPECT_EQ(text->text, "Bring it back");
    hint->hideUiGuideline();
    EXPECT_FALSE(panel->active_self());
    EXPECT_FALSE(text->object().active_self());
    hint->hideUiGuideline();
    EXPECT_FALSE(shown());
}

TEST_F(HintTest, ThePaintedColourStaysUntilTheOneArgumentCallRestoresTheSavedOne) {
    int called = 0;
    hint->ShowGuideLine("a", "OK", red, [&] { ++called; });
    EXPECT_EQ(text->color, red);
    EXPECT_TRUE(shown());
    // This overload takes no colour, so it changes the text and leaves the red of the call before.
    hint->ShowGuideLine("b", "OK", [&] { ++called; });
    EXPECT_EQ(text->color, red);
    EXPECT_EQ(text->text, "b");
    hint->ShowGuideLine("c");
    EXPECT_EQ(text->color, saved);
    // An empty callback is accepted as well. `called` stays 0 to the end because showing a hint
    // does not run its callback.
    hint->ShowGuideLine("d", "OK", vec4(0, 1, 0, 1), {});
    hint->ShowGuideLine("e");
    EXPECT_EQ(text->color, saved);  // the painted colour never replaces the saved one
    EXPECT_EQ(called, 0);
}

TEST_F(HintTest, TheLatestEnabledHintLineIsTheInstance) {
    GuidelineUi* second = nullptr;
    eng.build([&] { second = engine().create_object("other")->add_component<GuidelineUi>(); });
    EXPECT_EQ(GuidelineUi::instance_.get(), second);
    // Switching the older one off and on makes it the instance again, so the claim is made on
    // enabling and not just on creation.
    hint->set_enabled(false);
    hint->set_enabled(true);
    EXPECT_EQ(GuidelineUi::instance_.get(), hint);
    second->ShowGuideLine("x");  // no parts wired: reported, nothing shown
    EXPECT_TRUE(logged("[GuidelineUi] ShowGuideLine: textArea is not set"));
    // `shown()` looks at the first hint's parts, so this also proves that the call on `second` did
    // not reach them.
    EXPECT_FALSE(shown());
}

}  // namespace
