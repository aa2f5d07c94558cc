// The game in its window under a virtual X server that has no sound card: it plays, stays silent
// with one log line, and quits cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>


namespace {

// Runs cmd through the shell with stderr folded into stdout and returns everything it printed.
// exit_code is written only after the pipe has closed: if popen fails it keeps the caller's value,
// so callers start it at -1, and a child ended by a signal also gives -1.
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

// Matches may overlap, because the search resumes one character after the last hit: "aa" occurs
// twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(Play, WithoutASoundDeviceTheGamePlaysSilentlyWithOneLogLine) {
    // The process id keeps test processes running at the same time out of each other's
    // directories. XDG_DATA_HOME points here so that the game's data stays apart from the user's
    // own.
    const std::string home = testing::TempDir() + "tiptoe_play_" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    // No OpenAL driver can open: what a machine without a sound card sees.
    int rc = -1;
    const std::string out = run_capture("XDG_DATA_HOME=" + home + " ALSOFT_DRIVERS=none " + TIPTOE_EXE + " --frames 40", rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(count(out, "[audio] no audio device: sound off"), 1u) << out;
    EXPECT_EQ(count(out, "played 40 frames"), 1u) << out << "(the window did not open)";
    // The sound line carries the "error: " prefix itself, so a count of one means nothing else was
    // reported.
    EXPECT_EQ(count(out, "error: "), 1u) << "only the sound line is an error:\n" << out;
    std::system(("rm -rf '" + home + "'").c_str());
}

TEST(Play, BadLimitsAreRefused) {
    int rc = -1;
    // Not a number, a negative number and a number with a unit after it. The leading space in each
    // string separates it from the executable's path.
    for (const char* bad : {" --frames zero", " --seconds -1", " --seconds 2s"}) {
        run_capture(std::string(TIPTOE_EXE) + bad, rc);
        EXPECT_EQ(rc, 2) << bad;
    }
}

// With a sound card (OpenAL Soft's wave writer stands in for one), the start menu's music is heard.
TEST(Play, TheMenuMusicReachesTheSoundCard) {
    const std::string home = testing::TempDir() + "tiptoe_sound_" + std::to_string(getpid());
    mkdir(home.c_str(), 0700);
    const std::string conf = home + "/alsoft.conf", wav = home + "/out.wav";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game reads it. The int16 sample type must stay in step with the decoding
    // loop below.
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = " << wav
                        << "\n";
    int rc = -1;
    const std::string out = run_capture("XDG_DATA_HOME=" + home + " ALSOFT_CONF=" + conf + " ALSOFT_DRIVERS=wave " +
                                            TIPTOE_EXE + " --seconds 6",
                                        rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(count(out, "last scene 01_Start_Menu"), 1u) << out;
    std::ifstream in(wav, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos) << "no wave written";
    float peak = 0;
    // A wave chunk has a four-byte name and a four-byte size, so samples begin 8 bytes after the
    // "data" match. The bound i + 1 keeps both bytes of a sample inside the buffer and drops an
    // odd last byte.
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        int16_t v;
        std::memcpy(&v, &bytes[i], 2);
        // Converting to float before abs keeps -32768 representable as a magnitude: it becomes
        // 1.0. The 0.05 limit below needs a sample of at least 1639, since 0.05 * 32768 is 1638.4.
        peak = std::max(peak, std::abs(float(v)) / 32768.0f);
    }
    EXPECT_GT(peak, 0.05f) << "the game played in silence";
    std::system(("rm -rf '" + home + "'").c_str());
}
