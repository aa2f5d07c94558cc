// Every text of every scene fits its box, measured with the UI font's real metrics at each screen
// shape the game supports, at the normal and the larger text size: a button's label stays inside
// its button, and a wrapped text inside its own box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/gl/font_data.h"
#include "engine_fixture.h"
#include "levels/Coach.h"
#include "levels/PlayerController.h"
#include "platform/ui/ui.h"
#include "run/DeviceWords.h"
#include "scenes/MenuChanger.h"
#include "scenes/scene_list.h"
#include "shell/PlayerPrefHelper.h"
#include "shell/GameSettings.h"
#include "text_ink.h"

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
        const TextInk ink = text_ink(font, t);
        if (ink.empty) return "";
        const Rect box = t.get_component<RectWidget>()->screen_rect();
        // A button's label keeps clear of the button's edges.
        const SceneObject* parent = t.object().parent();
        const float pad = parent && parent->get_component<Button>() ? box.size().x * 0.06f : 0.0f;
        if (ink.box.min.x < box.min.x + pad || ink.box.max.x > box.max.x - pad)
            return "is " + std::to_string(int(ink.box.size().x)) + " px wide in a box of " +
                   std::to_string(int(box.size().x)) + (pad > 0 ? " (a label keeps 6% each side)" : "");
        const int rows = int((ink.first_row - ink.last_row) / ink.line + 0.5f) + 1;
        if (rows * ink.line > box.size().y * 1.08f)
            return std::to_string(rows) + " lines of " + std::to_string(int(ink.line)) + " px in a box " +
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
            // How to play's texts and the levels' pages change with the device in hand: each
            // one's, and each level's goal page as a seen tour leaves it.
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
                // The hint line's own words, set in play, in the words of this device.
                check_scene(MenuChanger::LevelSceneName(1));
                if (SceneObject* hint = eng.find("Canvas/Hint/Text"))
                    for (const char* line : {Coach::kHide, Coach::kWalkOn, Coach::kComeOut, Coach::kFrozenNear,
                                             Coach::kFrozenFar, Coach::kRunOn, PlayerController::kOutToPickUp,
                                             PlayerController::kOutToUse}) {
                        auto* t = hint->get_component<Text>();
                        t->text = device_words(line);
                        EXPECT_EQ(misfit(*t), "") << screen << ": '" << t->text << "'";
                    }
                for (bool seen : {false, true})
                    for (int n = 1; n <= 15; ++n) {
                        PlayerPrefHelper::SetTourSeen(n, seen);
                        check_scene(MenuChanger::LevelSceneName(n));
                    }
            }
        }
    }
}

}  // namespace
