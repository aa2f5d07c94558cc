// The game in its window driven by real X events (xdotool): clicks and a key tap that begin and end
// between two frames still press what they fall on. The buttons' places come from the real scenes
// laid out at the window's size, so a moved button moves the click with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/play_loop.h"
#include "engine_fixture.h"
#include "platform/ui/ui.h"
#include "scenes/game_setup.h"

namespace {

constexpr int width = 1280, height = 720;  // the window's size, which the game opens with

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `cmd` through the shell; its output, and whether it exited 0.
bool sh(const std::string& cmd, std::string* out = nullptr) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return false;
    char buf[256];
    std::string text;
    while (fgets(buf, sizeof buf, p)) text += buf;
    if (out) *out = text;
    int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class WindowInput : public EngineTest {
protected:
    // Where a button of `scene` is in X's coordinates (origin top-left) in the window.
    std::pair<int, int> x_point(const std::string& scene, const std::string& path) {
        eng.input().set_screen_size(width, height);
        eng.load_scene_now(eng.scene_index(scene));
        const plat::SceneObject* o = eng.find(path);
        const auto* rect = o ? o->get_component<plat::RectWidget>() : nullptr;
        if (!rect) {
            ADD_FAILURE() << "no widget " << path << " in " << scene;
            return {0, 0};
        }
        plat::vec2 c = rect->screen_rect().center();
        return {int(c.x), height - 1 - int(c.y)};
    }
    // Waits up to `seconds` for `text` in the game's output.
    bool wait_for(const std::string& text, double seconds) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(std::chrono::milliseconds(50)))
            if (read_all(out_).find(text) != std::string::npos) return true;
        return false;
    }
    void click(std::pair<int, int> at) {
        // One press and release, no delay between them: both arrive within a frame.
        ASSERT_TRUE(sh("xdotool mousemove --window " + window_ + " " + std::to_string(at.first) + " " +
                       std::to_string(at.second) + " click 1"));
    }
    void settle(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    std::string window_, out_;
};

TEST_F(WindowInput, FastClicksAndAFastKeyTapPressTheirButtons) {
    ASSERT_TRUE(sh("command -v xdotool")) << "xdotool is missing (scripts/deps desktop installs it)";
    scenes::install_game(eng);
    const auto play = x_point("01_Start_Menu", "Canvas/MainMenu/Play");
    const auto level1 = x_point("02_Levels_Menu", "Canvas/Level1");
    const auto skip = x_point("03_level01", "Canvas/Intro/Text/Skip");
    const auto to_levels = x_point("03_level01", "Canvas/PausePanel/Levels");

    const std::string home = testing::TempDir() + "tiptoe_xinput_" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    out_ = home + "/out.txt";
    const std::string game = "XDG_DATA_HOME=" + home + " ALSOFT_DRIVERS=none " + TIPTOE_EXE + " --seconds 60 > " +
                             out_ + " 2>&1 & echo $!";
    std::string pid;
    ASSERT_TRUE(sh(game, &pid));
    pid = pid.substr(0, pid.find('\n'));
    ASSERT_TRUE(sh("xdotool search --sync --name '^Tiptoe$' | head -1", &window_));
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_FALSE(window_.empty());

    ASSERT_TRUE(wait_for("Load", 15)) << read_all(out_);  // the splash has opened the start menu
    settle(0.5);
    click(play);  // the level menu
    settle(0.7);
    click(level1);  // level 1 and its tour, whose text comes after 2.4 s
    settle(2.5);
    bool skipped = false;
    for (int i = 0; i < 16 && !skipped; ++i) {  // the level may take its time to build on a busy machine
        click(skip);
        skipped = wait_for("skiped", 0.5);
    }
    ASSERT_TRUE(skipped) << "the tour's Skip was not pressed\n" << read_all(out_);
    settle(0.5);
    ASSERT_TRUE(sh("xdotool key --delay 0 Escape"));  // the pause button's key, tapped: the pause panel opens
    settle(0.5);
    click(to_levels);  // and its Levels button is there to press
    settle(0.7);
    ASSERT_TRUE(sh("kill -TERM " + pid));  // ends the game as closing its window would
    ASSERT_TRUE(wait_for("played ", 10)) << read_all(out_);
    const std::string out = read_all(out_);
    EXPECT_NE(out.find("last scene 02_Levels_Menu"), std::string::npos) << out;
    std::system(("rm -rf '" + home + "'").c_str());
}

}  // namespace
