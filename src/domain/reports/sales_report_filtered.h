#pragma once

#include "database/sql_value.h"
#include "domain/reports/sales_report_queries.h"

#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

class AppDatabase;
struct SalesKeptParts;

// The seconds a period covers, as the date conditions read it: from its first moment to the
// last second of its last local day.
std::pair<std::optional<qint64>, std::optional<qint64>> salesPeriodSeconds(const SalesReportFilter& filter);
// "(k.span = 32 AND k.bucket BETWEEN ? AND ?) OR ..." over the kept parts of a period, its values
// added to args.
QString salesKeptBucketsSql(const SalesKeptParts& parts, SqlArgs& args);

// One local day of the sales summary as the kept totals hold it; day counts from 1970-01-01.
struct SalesSummaryKeptDay {
    qint64 day = 0;
    qint64 customers = 0; // the walk-ins of a day count as one
    qint64 invoices = 0, lines = 0, movements = 0, returns = 0;
    double subtotal = 0, discount = 0, tax = 0, total = 0, gross = 0, serviceSale = 0, serviceCost = 0, cost = 0;
    double returned = 0, returnedTax = 0; // none with a category chosen: its returns are read from the rows
};

// Whether the kept days at the offset are all the kept totals hold, so that they can be read.
bool salesSummaryKeptAt(AppDatabase& db, int zoneOffset);

// The kept days within the ranges of local days (both ends included) at the offset, narrowed to
// the warehouse, customer, seller and category chosen: from the day sums, or with a customer
// chosen from that customer's slices.
std::vector<SalesSummaryKeptDay> loadSalesSummaryKeptDays(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                          int zoneOffset, const std::vector<std::pair<qint64, qint64>>& days);
