// The game in its window under a virtual X server that has no sound card: it plays, stays silent
// with one log line, and quits cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>


namespace {

std::string run_capture(const std::string& cmd, int& exit_code) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), int(buf.size()), p)) out += buf.data();
    int status = pclose(p);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(Play, WithoutASoundDeviceTheGamePlaysSilentlyWithOneLogLine) {
    const std::string home = testing::TempDir() + "tiptoe_play_" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    // No OpenAL driver can open: what a machine without a sound card sees.
    int rc = -1;
    const std::string out = run_capture("XDG_DATA_HOME=" + home + " ALSOFT_DRIVERS=none " + TIPTOE_EXE + " --frames 40", rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(count(out, "[audio] no audio device: sound off"), 1u) << out;
    EXPECT_EQ(count(out, "played 40 frames"), 1u) << out << "(the window did not open)";
    EXPECT_EQ(count(out, "error: "), 1u) << "only the sound line is an error:\n" << out;
    std::system(("rm -rf '" + home + "'").c_str());
}

TEST(Play, BadFrameCountIsRefused) {
    int rc = -1;
    run_capture(std::string(TIPTOE_EXE) + " --frames zero", rc);
    EXPECT_EQ(rc, 2);
}
