/*
 * Holds one echo for the whole process and routes the log through it. Installing another first
 * flushes the current one, so what it still holds back goes to the old output before it is
 * destroyed.
 */
#include "app/log_echo.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace app {

namespace {
std::unique_ptr<plat::FoldingEcho>& echo() {
    static std::unique_ptr<plat::FoldingEcho> e;
    return e;
}
}  // namespace

void echo_log(std::function<void(const plat::LogLine&)> out) {
    static bool installed = false;
    if (!installed) std::atexit([] {
        if (echo()) echo()->flush();
    });
    installed = true;
    if (echo()) echo()->flush();
    echo() = std::make_unique<plat::FoldingEcho>(std::move(out));
    plat::log().set_echo([](const plat::LogLine& line) { (*echo())(line); });
}

void echo_log_to_stdout() {
    echo_log([](const plat::LogLine& line) {
        std::printf("%s%s\n", line.level == plat::LogLevel::error ? "error: " : "", line.text.c_str());
        // Flushed line by line, so piped output keeps up with the game.
        std::fflush(stdout);
    });
}

}  // namespace app
