#pragma once

#include <QString>

class AppDatabase;

// Each additional service sold on a sales invoice that is not cancelled, with what the
// additional services tab filters, sorts and shows of its invoice beside it (the invoice's
// tenant, date, customer, currency, rate with none counting 1, and number), so that the tab
// reads no invoice row. Kept by triggers in the transaction of every change; local derived
// data, never synchronised or exported.
inline const QString kSalesServiceRowsTable = QStringLiteral("sales_service_rows");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the rows are taken again.
void ensureSalesServiceRows(AppDatabase& db, bool rebuild);
// Drops its triggers, before a table they watch is rebuilt or an upgrade writes to it.
void dropSalesServiceRowsTriggers(AppDatabase& db);
