#pragma once

// KESTROVAN_BENCH_PLAN=1: each statement one run of a read took, the pages it read from the file,
// with the engine's plan of it (asked after the run, on the same connection), printed to stderr.
#include "database/app_database.h"
#include "database/sqlite_executor.h"

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The pages a connection has read from its file since it opened (its cache's misses).
inline int benchPagesReadSinceOpen(sqlite3* handle)
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
    return current;
}

inline void printStatementPlans(SqliteExecutor& connection, AppDatabase& db, const std::function<void()>& read)
{
    if (qEnvironmentVariableIsEmpty("KESTROVAN_BENCH_PLAN"))
        return;
    // Each statement's text, time and the pages it read from the file (the cache's misses since
    // the statement before ended).
    struct Run {
        std::string sql;
        sqlite3_int64 nanos = 0;
        int pages = 0;
    };
    struct Trace {
        std::vector<Run> runs;
        int missesSoFar = 0;
    } trace;
    trace.missesSoFar = benchPagesReadSinceOpen(connection.handle());
    const auto traced = [](unsigned kind, void* context, void* statement, void* nanos) -> int {
        if (kind != SQLITE_TRACE_PROFILE)
            return 0;
        auto* into = static_cast<Trace*>(context);
        const int current = benchPagesReadSinceOpen(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)));
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql)
            into->runs.push_back({sql, *static_cast<sqlite3_int64*>(nanos), current - into->missesSoFar});
        into->missesSoFar = current;
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_PROFILE, traced, &trace);
    read();
    sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
    for (const auto& [sql, nanos, pages] : trace.runs) {
        std::fprintf(stderr, "%9.2f ms %6d pages  %.400s\n", static_cast<double>(nanos) / 1e6, pages, sql.c_str());
        if (sql.rfind("SELECT", 0) == 0 || sql.rfind("WITH", 0) == 0)
            for (const auto& row : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql)).rows)
                std::fprintf(stderr, "      %s\n", qPrintable(row.back().toText()));
    }
}
