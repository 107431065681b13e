#pragma once

// Side-by-side timing for ratio benchmarks, in thread CPU time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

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

// The median, least and greatest of the values, into counters Name_median, Name_min, Name_max.
inline void ReportSpread(benchmark::State& State, const std::string& Name, std::vector<double> Values) {
    if (Values.empty()) {
        return;
    }
    std::sort(Values.begin(), Values.end());
    const size_t Middle = Values.size() / 2;
    const double Median = Values.size() % 2 == 1 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
    State.counters[Name + "_median"] = Median;
    State.counters[Name + "_min"] = Values.front();
    State.counters[Name + "_max"] = Values.back();
}

// Runs Base and Contender once per iteration (each returns its own seconds) and reports their mean
// times, Contender / Base over the whole run ("Ratio"), and the spread of the iterations' own times
// and ratios.
inline void SideBySide(benchmark::State& State, const char* BaseName, const std::function<double()>& Base,
                       const char* ContenderName, const std::function<double()>& Contender) {
    double BaseTotal = 0;
    double ContenderTotal = 0;
    std::vector<double> Ratios;
    std::vector<double> BaseTimes;
    std::vector<double> ContenderTimes;
    for (auto _ : State) {
        const double BaseTime = Base();
        const double ContenderTime = Contender();
        BaseTotal += BaseTime;
        ContenderTotal += ContenderTime;
        Ratios.push_back(ContenderTime / BaseTime);
        BaseTimes.push_back(BaseTime * 1000);
        ContenderTimes.push_back(ContenderTime * 1000);
        State.SetIterationTime(BaseTime + ContenderTime);
    }
    const auto Count = static_cast<double>(State.iterations());
    State.counters[std::string(BaseName) + "_ms"] = BaseTotal / Count * 1000;
    State.counters[std::string(ContenderName) + "_ms"] = ContenderTotal / Count * 1000;
    State.counters["Ratio"] = ContenderTotal / BaseTotal;
    ReportSpread(State, "Ratio", std::move(Ratios));
    ReportSpread(State, std::string(BaseName) + "_ms", std::move(BaseTimes));
    ReportSpread(State, std::string(ContenderName) + "_ms", std::move(ContenderTimes));
}
