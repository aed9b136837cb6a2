#pragma once

// What one posting costs, document by document: wall and CPU time (p50, p99), the statements
// the connection ran (a trigger's own are not counted), the engine's virtual machine steps (its
// triggers' included: a count that a busy machine does not move), how often the engine
// prepared a kept statement again, savepoints opened, and the pages written to the log.
// KESTROVAN_BENCH_STATEMENTS=1 also prints every statement text with how often a document ran it,
// the microseconds and steps it took a document (its triggers' work included), the dearest first,
// and every trigger it fired ("-- TRIGGER name") with how often.
// KESTROVAN_BENCH_WITHOUT=name,name drops those indexes or triggers from the working copy before
// the first document, so the pages a document no longer writes are that object's share of them.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class PostingCounters {
public:
    explicit PostingCounters(sqlite3* handle)
        : m_handle(handle)
    {
        dropNamedObjects();
        const char* listed = std::getenv("KESTROVAN_BENCH_STATEMENTS");
        m_listed = listed && std::strcmp(listed, "1") == 0;
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &PostingCounters::traced, this);
        m_repreparedBefore = reprepares();
        // Steps of the runs before the first document are not its own.
        for (sqlite3_stmt* statement = sqlite3_next_stmt(m_handle, nullptr); statement;
             statement = sqlite3_next_stmt(m_handle, statement))
            sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 1);
        m_pagesBefore = pagesWritten();
    }
    ~PostingCounters() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    PostingCounters(const PostingCounters&) = delete;
    PostingCounters& operator=(const PostingCounters&) = delete;

    // Times one document.
    template <class Op>
    void time(benchmark::State& state, Op&& op)
    {
        const double cpuStart = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        op();
        const auto end = std::chrono::steady_clock::now();
        const double cpu = threadCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(wall);
        m_wall.push_back(wall * 1e6);
        m_cpu.push_back(cpu * 1e6);
    }

    void report(benchmark::State& state)
    {
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        const auto documents = static_cast<double>(m_wall.size());
        if (m_wall.empty())
            return;
        state.counters["wall_p50_us"] = percentile(m_wall, 0.50);
        state.counters["wall_p99_us"] = percentile(m_wall, 0.99);
        state.counters["cpu_p50_us"] = percentile(m_cpu, 0.50);
        state.counters["cpu_p99_us"] = percentile(m_cpu, 0.99);
        state.counters["statements"] = static_cast<double>(m_statements) / documents;
        state.counters["vm_steps"] = static_cast<double>(m_steps) / documents;
        state.counters["savepoints"] = static_cast<double>(m_savepoints) / documents;
        // A statement dropped from the kept ones takes its count along: a floor, not a total.
        state.counters["reprepares"] = static_cast<double>(reprepares() - m_repreparedBefore) / documents;
        state.counters["pages_written"] = static_cast<double>(pagesWritten() - m_pagesBefore) / documents;
        std::vector<std::pair<Listed, std::string>> ranked;
        for (const auto& [text, listed] : m_byText)
            ranked.emplace_back(listed, text);
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first.nanos > b.first.nanos; });
        for (const auto& [listed, text] : ranked)
            std::fprintf(stderr, "%8.3f %9.1f us %9.1f steps  %.300s\n", static_cast<double>(listed.count) / documents,
                         static_cast<double>(listed.nanos) / 1e3 / documents, static_cast<double>(listed.steps) / documents,
                         text.c_str());
    }

private:
    static int traced(unsigned kind, void* context, void* statement, void* text)
    {
        auto* self = static_cast<PostingCounters*>(context);
        if (kind == SQLITE_TRACE_PROFILE) {
            // Read and cleared at each run's end: a kept statement runs many times.
            const long long steps = sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
            self->m_steps += steps;
            if (self->m_listed) {
                Listed& listed = self->m_byText[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))];
                listed.nanos += *static_cast<sqlite3_int64*>(text);
                listed.steps += steps;
            }
            return 0;
        }
        const char* sql = static_cast<const char*>(text);
        if (std::strncmp(sql, "--", 2) == 0) {
            // "-- TRIGGER name": which triggers a document fires, and how often (their own
            // statements, traced as "-- " and their text, are left out).
            if (self->m_listed && std::strncmp(sql, "-- TRIGGER ", 11) == 0)
                ++self->m_byText[sql].count;
            return 0;
        }
        ++self->m_statements;
        if (std::strncmp(sql, "SAVEPOINT", 9) == 0)
            ++self->m_savepoints;
        if (self->m_listed)
            ++self->m_byText[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))].count;
        return 0;
    }

    void dropNamedObjects()
    {
        const char* names = std::getenv("KESTROVAN_BENCH_WITHOUT");
        std::string list = names ? names : "";
        for (size_t from = 0; from < list.size();) {
            const size_t comma = std::min(list.find(',', from), list.size());
            const std::string name = list.substr(from, comma - from);
            from = comma + 1;
            sqlite3_stmt* statement = nullptr;
            std::string type;
            if (sqlite3_prepare_v2(m_handle, "SELECT type FROM sqlite_master WHERE name = ?1 AND type IN ('index', 'trigger')", -1,
                                   &statement, nullptr)
                == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW)
                    type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
            sqlite3_finalize(statement);
            if (type.empty()) {
                std::fprintf(stderr, "KESTROVAN_BENCH_WITHOUT: no index or trigger %s\n", name.c_str());
                continue;
            }
            const std::string drop = "DROP " + type + " \"" + name + "\"";
            sqlite3_exec(m_handle, drop.c_str(), nullptr, nullptr, nullptr);
        }
    }

    static double threadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    static double percentile(std::vector<double> values, double q)
    {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
    }

    long long reprepares() const
    {
        long long total = 0;
        for (sqlite3_stmt* statement = sqlite3_next_stmt(m_handle, nullptr); statement;
             statement = sqlite3_next_stmt(m_handle, statement))
            total += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
        return total;
    }

    long long pagesWritten() const
    {
        int current = 0;
        int highest = 0;
        sqlite3_db_status(m_handle, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
        return current;
    }

    struct Listed {
        long long count = 0;
        sqlite3_int64 nanos = 0;
        long long steps = 0;
    };

    sqlite3* m_handle;
    bool m_listed = false;
    long long m_statements = 0;
    long long m_steps = 0;
    long long m_savepoints = 0;
    long long m_repreparedBefore = 0;
    long long m_pagesBefore = 0;
    std::map<std::string, Listed> m_byText;
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};
