#pragma once

#include "business_generator.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Times one write per iteration, the n-th write given n, after one untimed write that prepares
// the statements; sets the p50 and p99 counters and the load-average label, and yields the p50
// in microseconds.
inline double timeEachWrite(benchmark::State& state, const std::function<void(qint64 n)>& write)
{
    std::vector<double> micros;
    qint64 n = 0;
    write(n++);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write(n++);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    const double p50 = micros[micros.size() / 2];
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetLabel(benchLoadAverage());
    return p50;
}
