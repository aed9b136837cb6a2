#pragma once

#include "domain/reports/sales_report_lines.h"

#include <functional>
#include <utility>
#include <vector>

// Where the lines of a page in date order lie when a chip leaves few of them: from the start
// (its bound and the rest of the offset) in the order's direction, the spans of seconds, whole
// days or the parts of a day at either end of the period, that hold the lines of the page and
// all before it, each holding some; all such spans of the period when there are fewer lines.
// kept and edge count as for salesDatePageStart. Reading those spans in turn gives the page
// without walking the invoices of the days between them.
std::vector<std::pair<qint64, qint64>>
salesDatePageSpans(const SalesReportFilter& filter, const SalesDatePageStart& start, qint64 limit, bool newestFirst,
                   const std::function<std::vector<SalesBucketCount>(const QString& buckets, const SqlArgs& args)>& kept,
                   const std::function<qint64(qint64 first, qint64 last)>& edge);
