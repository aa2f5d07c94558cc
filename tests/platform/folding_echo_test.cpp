// The terminal echo folds a per-frame line ("Timer: …") so the rest of the log stays readable,
// and never folds an error or a line that differs in its label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

using namespace plat;

namespace {

TEST(FoldingEcho, RunsOfLikeInformationLinesPrintOnceWithTheirCount) {
    std::vector<std::string> printed;
    FoldingEcho echo([&](const LogLine& l) { printed.push_back((l.level == LogLevel::error ? "error: " : "") + l.text); });
    auto info = [&](const char* t) { echo({LogLevel::info, t}); };
    info("Timer: 60");
    info("Timer: 59.98");
    info("Timer: 59.97");
    echo({LogLevel::error, "Win Method!"});
    info("Timer: 59.96");  // a new run after the error
    info("show ads");
    info("show ads");      // exact repeats fold too
    info("Load");
    echo.flush();
    echo.flush();          // nothing left to say
    EXPECT_EQ(printed, (std::vector<std::string>{"Timer: 60", "  ... and 2 more 'Timer:' lines", "error: Win Method!",
                                                 "Timer: 59.96", "show ads", "  ... and 1 more 'show ads' lines",
                                                 "Load"}));
}

}  // namespace
