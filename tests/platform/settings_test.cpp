#include "platform/settings.h"

#include <gtest/gtest.h>

#include "platform/log.h"

using namespace plat;

namespace {

// The ad caps are seconds: a plain number from 0 to a day. Anything else is reported with the file
// and line, and the figure keeps its default.
struct CapLine {
    const char* text;
    float gap;  // what interstitial_min_gap holds after the line
    bool ok;
};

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

TEST(Settings, TheFirstAfterKeyIsReadLikeTheGap) {
    Settings s;
    EXPECT_TRUE(s.parse("interstitial_first_after = 0\nad_unit_id = house-2\n", "settings"));
    EXPECT_EQ(s.interstitial_first_after, 0.0f);
    EXPECT_EQ(s.interstitial_min_gap, 45.0f);
    EXPECT_EQ(s.ad_unit_id, "house-2");
}

}  // namespace
