// Runs a step once per benchmark iteration and reports the mean and the worst time in
// milliseconds, the label saying whether the mean is within the target. The target is on the
// mean; the worst run, which a slow disk or a busy machine stretches, is shown beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

template <typename Step>
void TimedAgainstMean(benchmark::State& state, double limitMs, Step step) {
  double totalMs = 0;
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
  }
  const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
  state.counters["mean_ms"] = meanMs;
  state.counters["worst_ms"] = worstMs;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", limitMs);
  state.SetLabel(meanMs <= limitMs ? "within targets" : std::string("MISSED: mean over ") + limit + " ms");
}
