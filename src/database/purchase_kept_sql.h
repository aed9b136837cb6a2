#pragma once

#include <QString>

#include <initializer_list>

// The pieces of SQL the kept purchase tables share; fixed text, only names and offsets put in.
namespace purchase_kept_sql {

// The kept day of an invoice (NEW, OLD or an alias): a whole day after the offset from UTC.
QString dayOf(const QString& invoice, int offset);

// The kept day (span 0) or its month as yyyymm (span 1).
QString bucketOf(const QString& invoice, int offset, int span);

// The invoice's stored rate to the base currency, a missing one 1.
QString invoiceRate(const QString& invoice);

// Adds what the select gives to the table's rows of its key: the counts as they come, the summed
// columns set to exactly zero once the row's count (the first of counts) is back to zero.
QString upsertCounting(const QString& table, const QString& columns, const QString& key,
                       std::initializer_list<const char*> counts, std::initializer_list<const char*> summed,
                       const QString& select);

} // namespace purchase_kept_sql
