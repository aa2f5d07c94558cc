#include "app/log_echo.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log.h"

namespace app {

namespace {
plat::FoldingEcho& echo() {
    static plat::FoldingEcho e([](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    });
    return e;
}
}  // namespace

void echo_log_to_stdout() {
    static bool installed = false;
    if (!installed) std::atexit([] { echo().flush(); });
    installed = true;
    plat::log().set_echo([](const plat::LogLine& line) { echo()(line); });
}

}  // namespace app
