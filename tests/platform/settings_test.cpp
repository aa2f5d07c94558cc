#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

struct Odd {
    const char* name;
    // Makes the odd thing at `path` and returns where to read (the path, or a device).
    std::string (*make)(const std::string& path);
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
        fs::remove_all(dir + "/settings");
    }
    // Just under the limit still counts.
    {
        std::ofstream out(dir + "/settings");
        out << "ad_unit_id = small\n" << std::string(Settings::kMaxFileBytes - 100, '#') << "\n";
    }
    Settings settings;
    EXPECT_TRUE(settings.load_file(dir + "/settings"));
    EXPECT_EQ(settings.ad_unit_id, "small");
    EXPECT_TRUE(settings.load_file(dir + "/missing"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace plat
