// The figures scripts/bench prints: a benchmark's mean time per iteration as a counter named after
// the figure (counters ending in _us, _ms, _mb, _fps).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Runs the benchmark loop over `body` and reports its mean wall time per iteration in microseconds.
template <class Body>
void timed(benchmark::State& state, const char* name, Body&& body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters[name] = benchmark::Counter(us, benchmark::Counter::kAvgIterations);
}
