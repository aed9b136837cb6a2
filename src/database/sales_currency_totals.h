#pragma once

#include <QString>

class AppDatabase;

// The sales by invoice currency per tenant, in the two spans of the sales totals (whole UTC days
// and blocks of 32 days): the invoices not cancelled under their date and currency ("" without
// one), with the sum of their stored rates (none counts 1), their total as stored and in the base
// currency. Kept by triggers like the other sales totals.
inline const QString kSalesCurrencyTotalsTable = QStringLiteral("sales_currency_totals");

void ensureSalesCurrencyTotals(AppDatabase& db, bool rebuild);
void dropSalesCurrencyTotalsTriggers(AppDatabase& db);
