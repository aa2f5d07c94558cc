/*
 * Sends log lines through a folding echo to a chosen sink, stdout among them. The echo sits in one
 * shared slot that the log's callback looks up for each line, so replacing it redirects the log.
 */
#include "app/log_echo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // A run still being folded is flushed to the old sink before that sink is dropped.
    if (echo()) echo()->flush();
    echo() = std::make_unique<plat::FoldingEcho>(std::move(out));
    plat::log().set_echo([](const plat::LogLine& line) { (*echo())(line); });
}

void flush_stdout() {
    static bool told = false;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    const int err = errno;
    // The stream's error flag is sticky: uncleared, one failure would make each later call look
    // failed.
    std::clearerr(stdout);
    if (told) return;
    told = true;
    std::fprintf(stderr, "tiptoe: cannot write the output (%s); the game plays on\n", std::strerror(err));
}

void echo_log_to_stdout() {
    echo_log([](const plat::LogLine& line) {
        std::printf("%s%s\n", line.level == plat::LogLevel::error ? "error: " : "", plat::printable(line.text).c_str());
        flush_stdout();
    });
}

}  // namespace app
