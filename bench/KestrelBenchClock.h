#pragma once

// Side-by-side timing for ratio benchmarks, in thread CPU time.

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>

// The thread's CPU time in seconds: on a busy machine it varies far less than the wall clock, and
// the side-by-side ratios compare work, not waiting.
inline double CpuSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// The wall clock in seconds, for what a user waits for.
inline double WallSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Runs Base and Contender once per iteration (each returns its own CPU seconds) and reports their
// mean times and Contender / Base.
inline void SideBySide(benchmark::State& State, const char* BaseName, const std::function<double()>& Base,
                       const char* ContenderName, const std::function<double()>& Contender) {
    double BaseTotal = 0;
    double ContenderTotal = 0;
    for (auto _ : State) {
        const double BaseTime = Base();
        const double ContenderTime = Contender();
        BaseTotal += BaseTime;
        ContenderTotal += ContenderTime;
        State.SetIterationTime(BaseTime + ContenderTime);
    }
    const auto Count = static_cast<double>(State.iterations());
    State.counters[std::string(BaseName) + "_ms"] = BaseTotal / Count * 1000;
    State.counters[std::string(ContenderName) + "_ms"] = ContenderTotal / Count * 1000;
    State.counters["Ratio"] = ContenderTotal / BaseTotal;
}
