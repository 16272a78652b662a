#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// Times several pieces of work within every iteration of one Google Benchmark loop, so that a
// figure and its floor are measured side by side, a few milliseconds apart, and a machine
// that speeds up or slows down in between affects both alike. Each piece becomes a counter
// holding its seconds per iteration; TableReporter reads them as "benchmark/piece".
class PairedClock
{
public:
    explicit PairedClock(benchmark::State &state)
        : state(state)
    { }

    template<typename Work>
    void time(const std::string &piece, Work &&work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.counters[piece].value += elapsed.count();
    }

    // Called after the loop: turns the sums into times per iteration.
    void finish()
    {
        for (auto &[name, counter] : state.counters) {
            counter.flags = benchmark::Counter::kAvgIterations;
        }
    }

private:
    benchmark::State &state;
};
