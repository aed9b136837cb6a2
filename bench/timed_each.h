#pragma once

#include "business_generator.h"
#include "posting_counters.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <ctime>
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

// As timeEachWrite, with what each write costs the connection `handle` (PostingCounters: CPU,
// statements, engine steps, pages written; KESTROVAN_BENCH_STATEMENTS=1 lists the statements).
inline double timeEachCountedWrite(benchmark::State& state, sqlite3* handle, const std::function<void(qint64 n)>& write)
{
    qint64 n = 0;
    write(n++);
    PostingCounters counters(handle);
    for (auto _ : state)
        counters.time(state, [&] { write(n++); });
    counters.report(state);
    state.SetLabel(benchLoadAverage());
    return state.counters["wall_p50_us"];
}

// Times work once per iteration in wall and CPU time (the process's, so a worker's share
// counts); sets the p50 and p99 counters of both in milliseconds and the load-average label.
inline void timeWallAndCpu(benchmark::State& state, const std::function<void()>& work)
{
    const auto cpuSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    std::vector<double> wall;
    std::vector<double> cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        work();
        const double cpuElapsed = cpuSeconds() - cpuStart;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        wall.push_back(elapsed * 1e3);
        cpu.push_back(cpuElapsed * 1e3);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["p50_wall_ms"] = wall[wall.size() / 2];
    state.counters["p99_wall_ms"] = wall[std::min(wall.size() - 1, wall.size() * 99 / 100)];
    state.counters["p50_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["p99_cpu_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
    state.SetLabel(benchLoadAverage());
}
