/*
 * Builds the period bounds and kept-bucket conditions that report statements share. The condition
 * text and its bound values are produced together, so a caller must bind them in the order they
 * were appended.
 */
#include "domain/reports/sales_report_reads.h"

std::pair<std::optional<qint64>, std::optional<qint64>> periodSeconds(const SalesReportFilter& values)
{
    std::optional<qint64> from, to;
    if (values.from)
        from = values.from->toSecsSinceEpoch();
    // The end's time of day is dropped: an end of 10:15 local still takes in sales up to 23:59:59
    // that day.
    if (values.to)
        to = QDateTime(values.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    return {from, to};
}

QString keptBuckets(const std::vector<std::pair<qint64, qint64>>& blocks, const std::vector<std::pair<qint64, qint64>>& days,
                    SqlArgs& args)
{
    // At least one range is needed, as two empty lists leave just "()".
    QStringList any;
    const auto add = [&](int span, const std::pair<qint64, qint64>& range) {
        any << QStringLiteral("(k.span = %1 AND k.bucket BETWEEN ? AND ?)").arg(span);
        args.push_back(SqlValue(range.first));
        args.push_back(SqlValue(range.second));
    };
    for (const auto& range : blocks)
        add(32, range);
    for (const auto& range : days)
        add(1, range);
    return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void forKeptRanges(const std::vector<std::pair<qint64, qint64>>& blocks, const std::vector<std::pair<qint64, qint64>>& days,
                   const std::function<void(const QString& buckets, const SqlArgs& args)>& read)
{
    // Blocks are read before days, each with fresh values.
    for (const auto& range : blocks) {
        SqlArgs args;
        const QString buckets = keptBuckets({range}, {}, args);
        read(buckets, args);
    }
    for (const auto& range : days) {
        SqlArgs args;
        const QString buckets = keptBuckets({}, {range}, args);
        read(buckets, args);
    }
}
