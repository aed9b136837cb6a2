#pragma once

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "domain/reports/sales_report_queries.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

// Pieces the sales report statements share.

// Runs the statement once per chunk of ids, "%1" standing for the chunk's placeholders, after
// the leading values: a few hundred ids a statement keep within what the engine binds.
template <typename Ids, typename Row>
void forIdChunks(AppDatabase& db, const QString& sql, const SqlArgs& leading, const Ids& ids, Row&& row)
{
    constexpr qsizetype kChunk = 400;
    for (qsizetype start = 0; start < ids.size(); start += kChunk) {
        SqlArgs args = leading;
        QStringList marks;
        for (qsizetype i = start; i < std::min<qsizetype>(ids.size(), start + kChunk); ++i) {
            args.push_back(SqlValue(ids[i]));
            marks << QStringLiteral("?");
        }
        for (const auto& values : db.customSelect(sql.arg(marks.join(QLatin1Char(','))), args).rows)
            row(values);
    }
}

// The seconds a period covers, as the date conditions read it: from its first moment to the
// last second of its last local day.
std::pair<std::optional<qint64>, std::optional<qint64>> periodSeconds(const SalesReportFilter& values);

// "(k.span = 32 AND k.bucket BETWEEN ? AND ?) OR ..." over blocks and days of kept totals read
// as k, with its values.
QString keptBuckets(const std::vector<std::pair<qint64, qint64>>& blocks, const std::vector<std::pair<qint64, qint64>>& days,
                    SqlArgs& args);
inline QString keptBuckets(const SalesKeptParts& parts, SqlArgs& args)
{
    return keptBuckets(parts.blocks, parts.days, args);
}
// The same one range a statement, read in turn: over an OR of ranges an engine without
// statistics walks the tenant's whole part of the kept table instead of each range.
void forKeptRanges(const std::vector<std::pair<qint64, qint64>>& blocks, const std::vector<std::pair<qint64, qint64>>& days,
                   const std::function<void(const QString& buckets, const SqlArgs& args)>& read);
