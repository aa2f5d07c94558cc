#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/settings.h"
#include "backend/posix/store_file.h"

namespace {

// The environment a case runs under; unset where a value is null.
struct HomeCase {
    const char* home;
    const char* data_home;
    const char* config_home;
    const char* progress;  // "" : none, progress in memory
    const char* settings;
    const char* why;  // when there is no file
};

void PrintTo(const HomeCase& c, std::ostream* os) {
    *os << "HOME=" << (c.home ? c.home : "(unset)")
        << " XDG_DATA_HOME=" << (c.data_home ? c.data_home : "(unset)")
        << " XDG_CONFIG_HOME=" << (c.config_home ? c.config_home : "(unset)");
}

constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

void set(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// The test's own environment comes back afterwards.
class PlayerFiles : public ::testing::TestWithParam<HomeCase> {
protected:
    PlayerFiles() {
        for (size_t i = 0; i < 3; ++i)
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
    }
    ~PlayerFiles() override {
        for (size_t i = 0; i < 3; ++i) set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    std::optional<std::string> saved_[3];
};

TEST_P(PlayerFiles, OnlyAbsoluteFoldersCount) {
    const HomeCase& c = GetParam();
    set("HOME", c.home);
    set("XDG_DATA_HOME", c.data_home);
    set("XDG_CONFIG_HOME", c.config_home);
    std::string why_progress, why_settings;
    EXPECT_EQ(plat::FileStore::default_path(&why_progress), c.progress);
    EXPECT_EQ(plat::Settings::default_path(&why_settings), c.settings);
    if (*c.progress == '\0') {
        EXPECT_EQ(why_progress, c.why);
    }
    if (*c.settings == '\0') {
        EXPECT_EQ(why_settings, c.why);
    }
}

INSTANTIATE_TEST_SUITE_P(
    XdgRules, PlayerFiles,
    ::testing::Values(
        HomeCase{"/home/p", nullptr, nullptr, "/home/p/.local/share/tiptoe/progress",
                 "/home/p/.config/tiptoe/settings", ""},
        HomeCase{"/home/p", "/data", "/conf", "/data/tiptoe/progress", "/conf/tiptoe/settings", ""},
        // Relative XDG values are ignored; HOME then decides.
        HomeCase{"/home/p", "data", "conf", "/home/p/.local/share/tiptoe/progress",
                 "/home/p/.config/tiptoe/settings", ""},
        HomeCase{"/home/p", "", "", "/home/p/.local/share/tiptoe/progress", "/home/p/.config/tiptoe/settings",
                 ""},
        // A relative HOME counts for nothing: no file under the folder the game was started in.
        HomeCase{"here", nullptr, nullptr, "", "", "HOME is not an absolute path ('here')"},
        HomeCase{".", "data", "conf", "", "", "HOME is not an absolute path ('.')"},
        HomeCase{"~/p", nullptr, nullptr, "", "", "HOME is not an absolute path ('~/p')"},
        HomeCase{"a\x1b[2J", nullptr, nullptr, "", "", "HOME is not an absolute path ('a\\x1b[2J')"},
        // Absolute XDG values stand even so.
        HomeCase{"here", "/data", "/conf", "/data/tiptoe/progress", "/conf/tiptoe/settings", ""}));

}  // namespace
