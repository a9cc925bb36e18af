#pragma once

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

// Sums the allocations made inside the measured parts of a benchmark and
// reports them per iteration: "new" for operator new, "heap" for every block
// taken from the C allocator (operator new's included, the OpenGL driver's too).
class AllocationTally {
public:
    void begin() { start = allocations::now(); }
    void end() {
        const allocations::Counts stop = allocations::now();
        cxxNew += stop.cxxNew - start.cxxNew;
        heap += stop.heap - start.heap;
    }
    void report(benchmark::State& state) const {
        state.counters["new"] =
            benchmark::Counter(static_cast<double>(cxxNew), benchmark::Counter::kAvgIterations);
        state.counters["heap"] =
            benchmark::Counter(static_cast<double>(heap), benchmark::Counter::kAvgIterations);
    }

private:
    allocations::Counts start;
    std::uint64_t cxxNew = 0;
    std::uint64_t heap = 0;
};
