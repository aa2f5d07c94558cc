// `tiptoe --screenshot` on the real scenes: each picture shows something (colours and edges, not
// a flat fill), and the scenes do not all look the same.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gl_fixture.h"

namespace {

// The process id keeps test processes running side by side from sharing a file, and the name keeps
// the tests within one process apart.
std::string temp_png(const std::string& name) {
    return testing::TempDir() + "tiptoe_shot_" + std::to_string(getpid()) + "_" + name + ".png";
}

// Goes through the shell with all output dropped. A program that did not exit normally gives -1,
// so it cannot pass for the success code 0.
int run(const std::string& args) {
    int status = std::system((std::string(TIPTOE_EXE) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asks for four channels whatever the file holds, so the size is always width x height x 4. The
// pixels are copied before stb's buffer is freed, and on failure `out` is left as it was.
bool load(const std::string& path, Picture& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

TEST(Screenshot, SceneShotsShowTheirSceneAndDifferFromEachOther) {
    const char* scenes[] = {"00_Splash", "01_Start_Menu", "03_level01", "019_Pet_House"};
    std::vector<Picture> shots;
    for (const char* s : scenes) {
        const std::string out = temp_png(s);
        ASSERT_EQ(run(std::string("--screenshot ") + s + " " + out + " --frames 10 --size 640x360"), 0) << s;
        Picture p;
        ASSERT_TRUE(load(out, p)) << s;
        std::remove(out.c_str());
        EXPECT_EQ(p.width, 640);
        EXPECT_EQ(p.height, 360);
        EXPECT_GE(p.distinct_colours(), 24u) << s << " is nearly a flat fill";
        EXPECT_GE(p.edge_share(), 0.002) << s << " has almost no edges";
        // Pictures are added in the order of `scenes`, and a failed ASSERT leaves the test, so one
        // index serves both lists below.
        shots.push_back(std::move(p));
    }
    // Starting b at a + 1 compares each pair once and no picture with itself: four scenes make six
    // pairs.
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(shots[a].difference(shots[b]), 0.2) << scenes[a] << " looks like " << scenes[b];
}

TEST(Screenshot, BadRequestsFailAndWriteNothing) {
    const std::string out = temp_png("bad");
    // One fault per request: an unknown scene, a zero width, text after a valid size, a negative
    // frame count, and a button that is not in a valid scene.
    const std::pair<const char*, const char*> requests[] = {
        {"No_Such_Scene", ""},
        {"00_Splash", "--size 0x720"},
        {"00_Splash", "--size 64x64junk"},
        {"00_Splash", "--frames -3"},
        {"01_Start_Menu", "--frames 2 --press No/Such/Button"},
    };
    for (auto [scene, extra] : requests) {
        EXPECT_NE(run(std::string("--screenshot ") + scene + " " + out + " " + extra), 0) << scene << " " << extra;
        EXPECT_NE(access(out.c_str(), F_OK), 0) << scene << " " << extra << " wrote a picture";
        // All requests share one path, so a picture wrongly written by one must go before the next
        // is checked.
        std::remove(out.c_str());
    }
    // An unwritable path is a failure too, not a silent success.
    EXPECT_NE(run("--screenshot 00_Splash /nonexistent-dir/shot.png --frames 1"), 0);
}

// On Linux /dev/full opens normally and fails on writing with "no space left", so this reaches the
// write error, not the failure to open a file.
TEST(Screenshot, AFullDiskFailsWithTheReason) {
    // The output is read back; the exit status comes after it.
    FILE* p = popen((std::string(TIPTOE_EXE) + " --screenshot 00_Splash /dev/full --frames 1 --size 64x64 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    // Asks for exactly 1, so a crash or another exit code does not count as the reported failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("cannot write /dev/full (No space left on device)"), std::string::npos) << out;
    EXPECT_EQ(out.find("screenshot: "), std::string::npos) << out;
}

TEST(Screenshot, NamesInItsMessagesShowTerminalCodesEscaped) {
    const std::string out = temp_png("escaped");
    // The shell's printf turns \033 into a real escape byte before the program sees the name. The
    // expected text holds a backslash, x, 1 and b as four plain characters.
    const std::pair<std::string, const char*> requests[] = {
        {"\"$(printf 'No\\033[2J')\" " + out, "no scene named 'No\\x1b[2J'"},
        {"01_Start_Menu " + out + " --frames 2 --press \"$(printf 'A\\033]0;x\\007')\"",
         "--press A\\x1b]0;x\\x07: no such visible widget"},
    };
    for (const auto& [args, says] : requests) {
        FILE* p = popen((std::string(TIPTOE_EXE) + " --screenshot " + args + " 2>&1").c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string text;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
        pclose(p);
        EXPECT_NE(text.find(says), std::string::npos) << text;
        // Finding the escaped form is not enough, as the raw byte could still be printed elsewhere
        // in the output.
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    }
}
