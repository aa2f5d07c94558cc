/*
 * Checks how Settings takes in "key = value" text, from disk through load_file and from a string
 * through parse, and what is left when the input is refused. One test builds each entry of a table
 * of unsuitable files at the same temp path and loads it into a fresh object; a parameterised one
 * feeds single cap lines to parse. Both compare against the shared log(), so it is cleared before
 * the call under test. Refused input must leave the defaults standing.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/log.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

struct Odd {
    // Shown through SCOPED_TRACE, so a failure names the row it came from.
    const char* name;
    // Makes the odd thing at `path` and returns where to read (the path, or a device).
    std::string (*make)(const std::string& path);
    // The middle part of the one expected log line, between the path and ", the defaults are
    // used".
    const char* why;
};

const Odd odds[] = {
    // A FIFO would wait for a writer forever, before the first frame.
    {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0 ? p : std::string(); }, "not a regular file"},
    // An endless device would grow memory until the game aborts.
    {"an endless device", [](const std::string&) { return std::string("/dev/zero"); }, "not a regular file"},
    {"a folder", [](const std::string& p) { return fs::create_directory(p) ? p : std::string(); }, "not a regular file"},
    {"a file over 64 KB",
     [](const std::string& p) {
         std::ofstream out(p);
         out << "ad_unit_id = big\n";
         // The filler alone is as long as the limit; with the 17 bytes before it and the newline
         // after it the file is 18 bytes over. Its first line is a valid setting, so a reader that
         // stopped at the limit instead of refusing would change ad_unit_id and be caught.
         out << std::string(Settings::kMaxFileBytes, '#') << "\n";
         return p;
     },
     "larger than 64 KB"},
};

TEST(Settings, AFileThatIsNotSmallAndRegularIsReportedOnceAndTheDefaultsHold) {
    char pattern[] = "/tmp/tiptoe-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.name);
        const std::string at = odd.make(dir + "/settings");
        ASSERT_FALSE(at.empty());
        log().clear();
        Settings settings;
        EXPECT_FALSE(settings.load_file(at));
        EXPECT_EQ(settings.ad_unit_id, Settings().ad_unit_id);
        ASSERT_EQ(log().lines().size(), 1u);
        EXPECT_EQ(log().lines()[0].text, "[settings] " + at + ": " + odd.why + ", the defaults are used");
        // Clears the shared path for the next row. It names the temp path and not `at`, which for
        // the device row is /dev/zero.
        fs::remove_all(dir + "/settings");
    }
    // Just under the limit still counts.
    {
        std::ofstream out(dir + "/settings");
        // 19 bytes, the filler and a newline come to 80 bytes under the limit.
        out << "ad_unit_id = small\n" << std::string(Settings::kMaxFileBytes - 100, '#') << "\n";
    }
    Settings settings;
    EXPECT_TRUE(settings.load_file(dir + "/settings"));
    EXPECT_EQ(settings.ad_unit_id, "small");
    // A file that does not exist counts as success, unlike one that is there but unsuitable.
    EXPECT_TRUE(settings.load_file(dir + "/missing"));
    fs::remove_all(dir);
}

// The ad caps are seconds: a plain number from 0 to a day. Anything else is reported with the file
// and line, and the figure keeps its default.
struct CapLine {
    const char* text;
    // 45 in the refused rows is the default.
    float gap;  // what interstitial_min_gap holds after the line
    bool ok;
};

void PrintTo(const CapLine& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SettingsCaps : public ::testing::TestWithParam<CapLine> {};

TEST_P(SettingsCaps, ReadsSecondsAndRefusesTheRest) {
    log().clear();
    log().set_echo(nullptr);
    Settings s;
    const bool ok = s.parse(std::string("# caps\n") + GetParam().text + "\n", "settings");
    EXPECT_EQ(ok, GetParam().ok);
    EXPECT_EQ(s.interstitial_min_gap, GetParam().gap);
    EXPECT_EQ(s.interstitial_first_after, 120.0f) << "the other figure is untouched";
    if (!ok) {
        ASSERT_FALSE(log().lines().empty());
        EXPECT_NE(log().lines().back().text.find("settings:2: 'interstitial_min_gap' expects seconds"),
                  std::string::npos)
            << log().lines().back().text;
    }
}

// 86400 is 24 * 60 * 60, the last value accepted, and 86401 the first refused.
INSTANTIATE_TEST_SUITE_P(Table, SettingsCaps,
                         ::testing::Values(CapLine{"interstitial_min_gap = 30", 30, true},
                                           CapLine{"interstitial_min_gap=0", 0, true},
                                           CapLine{"interstitial_min_gap = 2.5", 2.5f, true},
                                           CapLine{"interstitial_min_gap = 86400", 86400, true},
                                           CapLine{"interstitial_min_gap = 86401", 45, false},
                                           CapLine{"interstitial_min_gap = -5", 45, false},
                                           CapLine{"interstitial_min_gap = 30s", 45, false},
                                           CapLine{"interstitial_min_gap = nan", 45, false},
                                           CapLine{"interstitial_min_gap = 1e3", 45, false},
                                           CapLine{"interstitial_min_gap = .", 45, false},
                                           CapLine{"interstitial_min_gap =", 45, false}));

// One parse call takes several keys, and zero is a valid figure here too.
TEST(Settings, TheFirstAfterKeyIsReadLikeTheGap) {
    Settings s;
    EXPECT_TRUE(s.parse("interstitial_first_after = 0\nad_unit_id = house-2\n", "settings"));
    EXPECT_EQ(s.interstitial_first_after, 0.0f);
    EXPECT_EQ(s.interstitial_min_gap, 45.0f);
    EXPECT_EQ(s.ad_unit_id, "house-2");
}

}  // namespace
}  // namespace plat
