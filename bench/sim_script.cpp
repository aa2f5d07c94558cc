// The script parser against one very long line: its cost must grow with the line's length, not
// with its square (a 4 MB line of words is refused at once). sim_parse_4mb_line_ms.
#include <benchmark/benchmark.h>

#include <string>

#include "backend/headless/sim.h"
#include "timed.h"

namespace {

void parse_long_line(benchmark::State& state) {
    std::string text = "frames";
    while (text.size() < (4u << 20) - 2) text += " 1";
    text += "\n";
    double ms = 0;
    for (auto _ : state) {
        plat::sim::ParseError error;
        const auto start = std::chrono::steady_clock::now();
        auto commands = plat::sim::parse(text, "long.sim", error);
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(commands);
        if (commands) state.SkipWithError("a 4 MB line of words was accepted");
    }
    state.counters["sim_parse_4mb_line_ms"] = ms;
}
BENCHMARK(parse_long_line)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
