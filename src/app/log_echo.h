// The drivers' terminal echo of the game log: every line, with runs of like information lines
// folded, and the last run's count printed at exit.
#pragma once

namespace app {
void echo_log_to_stdout();
}
