#pragma once

// KESTROVAN_BENCH_PLAN=1: each statement one run of a read took, with the engine's plan of it
// (asked after the run, on the same connection), printed to stderr.
#include "database/app_database.h"
#include "database/sqlite_executor.h"

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline void printStatementPlans(SqliteExecutor& connection, AppDatabase& db, const std::function<void()>& read)
{
    if (qEnvironmentVariableIsEmpty("KESTROVAN_BENCH_PLAN"))
        return;
    std::vector<std::pair<std::string, sqlite3_int64>> runs;
    const auto traced = [](unsigned kind, void* context, void* statement, void* nanos) -> int {
        if (kind != SQLITE_TRACE_PROFILE)
            return 0;
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql)
            static_cast<std::vector<std::pair<std::string, sqlite3_int64>>*>(context)->emplace_back(
                sql, *static_cast<sqlite3_int64*>(nanos));
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_PROFILE, traced, &runs);
    read();
    sqlite3_trace_v2(connection.handle(), 0, nullptr, nullptr);
    for (const auto& [sql, nanos] : runs) {
        std::fprintf(stderr, "%9.2f ms  %.400s\n", static_cast<double>(nanos) / 1e6, sql.c_str());
        if (sql.rfind("SELECT", 0) == 0 || sql.rfind("WITH", 0) == 0)
            for (const auto& row : db.customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql)).rows)
                std::fprintf(stderr, "      %s\n", qPrintable(row.back().toText()));
    }
}
