// The drivers' echo of the game log (the terminal, the browser console): every line, with runs of
// like information lines folded, and the last run's count given at exit.
#pragma once

#include <functional>

#include "platform/log.h"

namespace app {
// Folds the log into `out`; one echo at a time, the last call wins.
void echo_log(std::function<void(const plat::LogLine&)> out);
// Errors marked "error: ", control characters escaped.
void echo_log_to_stdout();
// Flushes stdout; the first failure (the reader went away, a full disk) is said once on stderr.
void flush_stdout();
}  // namespace app
