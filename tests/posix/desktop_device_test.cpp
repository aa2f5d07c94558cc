// The desktop device: which links go out, and that each goes to xdg-open as one argument.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <thread>

#include "backend/posix/desktop_device.h"
#include "platform/log.h"

using namespace plat;

namespace {

// Takes the place of the real spawn: it records each argument list and exit callback and answers
// with `result`. The function from fn() keeps a pointer to this object, so a Spawned must be
// declared before the device that uses it and outlive it.
struct Spawned {
    std::vector<std::vector<std::string>> calls;
    std::vector<ExitFn> exits;  // each opener's end, called when the test says it ended
    int result = 0;
    SpawnFn fn() {
        return [this](const std::vector<std::string>& argv, ExitFn exited) {
            calls.push_back(argv);
            // Recorded even when `result` reports a failed start, so a stored callback does not
            // prove that an opener runs.
            exits.push_back(std::move(exited));
            return result;
        };
    }
};

// One value for privacy_pet_url and whether it should reach the opener.
struct LinkCase {
    const char* url;
    bool opens;
};

class DesktopLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DesktopLinks, OnlyWebLinksGoOutAndEachIsOneArgument) {
    log().clear();
    Settings settings;
    settings.privacy_pet_url = GetParam().url;
    Spawned spawned;
    DesktopDevice device(settings, spawned.fn());
    device.open_link(Link::privacy_pet);
    if (GetParam().opens) {
        ASSERT_EQ(spawned.calls.size(), 1u);
        // Comparing the whole list shows that the link is neither split nor altered and that
        // nothing is added around it.
        EXPECT_EQ(spawned.calls[0], (std::vector<std::string>{"xdg-open", GetParam().url}));
        EXPECT_EQ(log().count("[device]"), 0);
    } else {
        EXPECT_TRUE(spawned.calls.empty());
        EXPECT_EQ(log().count("only http and https links open"), 1);
        // One refused link contains a newline. Copied raw into the log, it would let "forged line"
        // pass for an entry of its own.
        for (const auto& line : log().lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLinks,
    ::testing::Values(LinkCase{"https://tiptoe.example.com/pet-privacy", true},
                      LinkCase{"http://tiptoe.example.com/", true},
                      LinkCase{"HTTPS://Tiptoe.Example.com/x", true},
                      // Shell characters are only characters: no shell ever sees them.
                      LinkCase{"https://x.example/?q=$(id)&a=`b`;c|d", true},
                      LinkCase{"ftp://x.example/f", false}, LinkCase{"file:///etc/passwd", false},
                      LinkCase{"javascript:alert(1)", false}, LinkCase{"", false},
                      LinkCase{"--help", false}, LinkCase{"https://", false}, LinkCase{"https:///path", false},
                      LinkCase{"https://x.example/a b", false}, LinkCase{"https://x.example/\nforged line", false},
                      LinkCase{" https://x.example/", false}, LinkCase{"httpsx://x.example/", false}));

// Three different addresses, so a link wired to the wrong setting shows up.
TEST(DesktopDevice, EachLinkOpensItsOwnSetting) {
    Settings settings;
    settings.store_page_url = "https://store.example/a";
    settings.privacy_menus_url = "https://menus.example/b";
    settings.privacy_pet_url = "https://pet.example/c";
    Spawned spawned;
    DesktopDevice device(settings, spawned.fn());
    device.open_link(Link::store_page);
    device.open_link(Link::privacy_menus);
    device.open_link(Link::privacy_pet);
    ASSERT_EQ(spawned.calls.size(), 3u);
    EXPECT_EQ(spawned.calls[0][1], settings.store_page_url);
    EXPECT_EQ(spawned.calls[1][1], settings.privacy_menus_url);
    EXPECT_EQ(spawned.calls[2][1], settings.privacy_pet_url);
}

TEST(DesktopDevice, AFailedStartIsReported) {
    log().clear();
    Settings settings;
    Spawned spawned;
    // Any nonzero answer means that the opener did not start; zero means it did.
    spawned.result = ENOENT;
    DesktopDevice device(settings, spawned.fn());
    // Uses the default store_page_url, which has to pass the link check for the spawn to be tried
    // at all.
    device.open_link(Link::store_page);
    EXPECT_EQ(log().count("cannot start xdg-open"), 1);
}

// What the game hears back: a refused link, an opener that would not start and one that ends in
// failure (xdg-open with no browser) are each one failure of that link; a good end is none.
struct FailureCase {
    const char* name;
    const char* url;
    int start_result;  // spawn's answer
    int exit_status;   // the opener's, when it starts
    bool fails;
};
class DesktopLinkFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DesktopLinkFailures, ComeBackOnceAsTheLinkThatFailed) {
    const FailureCase& c = GetParam();
    Settings settings;
    settings.store_page_url = c.url;
    Spawned spawned;
    spawned.result = c.start_result;
    DesktopDevice device(settings, spawned.fn());
    device.open_link(Link::store_page);
    // Both conditions matter: a refused link records no callback, and a failed start records one
    // that must not be called.
    if (!spawned.exits.empty() && c.start_result == 0) {
        EXPECT_FALSE(device.take_link_failure()) << "the opener is still running";
        spawned.exits[0](c.exit_status);
    }
    std::optional<Link> failed = device.take_link_failure();
    EXPECT_EQ(failed.has_value(), c.fails);
    // The fallback differs from the link under test, so an empty result cannot pass for a
    // store_page failure.
    EXPECT_EQ(failed.value_or(Link::privacy_pet), c.fails ? Link::store_page : Link::privacy_pet);
    // Taking the failure also clears it, so a caller that polls hears of it once.
    EXPECT_FALSE(device.take_link_failure()) << "reported once";
}
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLinkFailures,
    ::testing::Values(FailureCase{"Opened", "https://store.example/", 0, 0, false},
                      FailureCase{"NoBrowser", "https://store.example/", 0, 3, true},
                      FailureCase{"OpenerKilled", "https://store.example/", 0, -1, true},
                      FailureCase{"NoOpener", "https://store.example/", ENOENT, 0, true},
                      FailureCase{"Refused", "file:///etc/passwd", 0, 0, true}),
    [](const auto& i) { return std::string(i.param.name); });

// quit() is called twice but on_quit runs once, and neither quit nor vibrate starts a program.
TEST(DesktopDevice, QuitAsksTheDriverOnceAndVibrateOnlyCounts) {
    Settings settings;
    Spawned spawned;
    DesktopDevice device(settings, spawned.fn());
    int asked = 0;
    device.on_quit = [&] { ++asked; };
    device.vibrate();
    device.vibrate();
    EXPECT_EQ(device.vibrations(), 2);
    EXPECT_FALSE(device.quit_requested());
    device.quit();
    device.quit();
    EXPECT_TRUE(device.quit_requested());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(spawned.calls.empty());
}

// The real spawn, with a program of our own on PATH standing in for xdg-open: the link arrives as
// exactly one argument, untouched.
TEST(SpawnDetached, StartsTheProgramFromPathWithTheArgumentsAsGiven) {
    char dir_template[] = "/tmp/tiptoe-spawn-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    std::string dir = dir_template;
    std::string out = dir + "/args";
    {
        std::ofstream script(dir + "/fake-opener");
        // The script prints one line per argument, so a link split in two would give two lines. It
        // writes to a temporary name and then renames, so the polling loop sees either no file or
        // the full output.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out << ".tmp\nmv " << out
               << ".tmp " << out << "\n";
    }
    ASSERT_EQ(chmod((dir + "/fake-opener").c_str(), 0755), 0);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put in front of the old PATH, which must stay so that the script still finds mv.
    setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    // If a shell ever expanded this link, touch would create the "pwned" file that is checked for
    // below.
    std::string url = "https://x.example/?q=$(touch " + dir + "/pwned)&b=`id`";
    int rc = spawn_detached({"fake-opener", url});
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_EQ(rc, 0);
    std::string got;
    // Waits at most 500 * 10 ms, about 5 seconds, since the program runs on after spawn_detached
    // returns.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(out);
        // The output holds no NUL, so this reads the whole file, newlines included.
        std::getline(in, got, '\0');
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got, url + "\n");
    EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0) << "nothing ran the link as a command";
    // A program that cannot be found is reported by the return value itself, not later through the
    // callback.
    EXPECT_NE(spawn_detached({"tiptoe-no-such-program-anywhere"}), 0);
    std::filesystem::remove_all(dir);

    // The opener's exit status comes back from its waiting thread.
    auto status = std::make_shared<std::atomic<int>>(-100);
    // The callback shares ownership of the status, so the value outlives this test body if the
    // opener ends late. -100 marks "not reported yet" and is no exit status.
    ASSERT_EQ(spawn_detached({"sh", "-c", "exit 3"}, [status](int s) { *status = s; }), 0);
    for (int i = 0; i < 500 && *status == -100; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(*status, 3);
}

}  // namespace
