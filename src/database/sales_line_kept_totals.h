#pragma once

#include <QString>

class AppDatabase;

// Each product of an invoice not cancelled (the product "" for lines without one): its lines,
// their base quantity without sign, their amount less line discounts in the base currency, and
// what was returned of it against that invoice (less what exchanges handed out) and the cost of
// the stock that left for it
// (returns and movements of the invoice's tenant, returns not cancelled), under the invoice's
// tenant, date and warehouse, and whether it was sold to a walk-in (walk_in: no customer). Worked
// out again for the product or the invoice at every change of what it is made of, so it is the
// same as a reading of the rows. Local derived data, never synchronised or exported.
inline const QString kSalesLinePairsTable = QStringLiteral("sales_line_pairs");

// The same per tenant, product, warehouse and walk-ins or not, in whole UTC days (span 1) and
// blocks of 32 such days (span 32) of the invoice's date, kept from the table above by its own
// triggers.
inline const QString kSalesLineTotalsTable = QStringLiteral("sales_line_totals");

// Each sales invoice with its tenant, date, payment status, customer, seller and number, under
// the invoice's own column names, and its figures in the
// base currency: total, paid, due (none below 0), net (subtotal less discount) and cost (its
// movements' and services'; net and cost 0 while it is cancelled). Worked out again for the
// invoice at every change of what it is made of. With them the bounds of its lines as the lines
// tab orders them: the highest and lowest of each key below, line_top_<key> and line_low_<key>
// (none while cancelled or without lines), kept with the invoice's lines and their product
// figures above.
inline const QString kSalesInvoiceFiguresTable = QStringLiteral("sales_invoice_figures");

// Each product the returns of an invoice not cancelled moved that is on no line of it (goods
// handed out in an exchange, or such goods brought back later; returns of the invoice's tenant,
// not cancelled): what went out less what came back in base units, its amount before tax in the
// base currency as the revenue takes it, its stock's cost, its batch numbers joined, under the
// invoice's tenant, date, warehouse and customer. Worked out again for the product or the
// invoice at every change of what it is made of. Local derived data, never synchronised.
inline const QString kSalesOffLineGoodsTable = QStringLiteral("sales_off_line_goods");

// The cost of the stock a sales return (the row named by returnAlias) moved, in the base
// currency: less what it took back, plus what its exchange lines took out; of one product when
// productColumn is given. The reports that take a return's amount off a sale take this off its
// cost, so a returned line neither keeps its profit nor shows the whole cost as a loss.
// indexedBy, when given, names the movements' index to read them by (an "INDEXED BY" clause).
QString salesReturnMovementCostSql(const QString& returnAlias, const QString& productColumn = QString(), const QString& indexedBy = QString());

// What a sales return (the row named by returnAlias) takes off the sales, in the base currency,
// before tax as the revenue account takes it: the goods it took back less those it handed out in
// exchange, which it sold.
QString salesReturnAmountSql(const QString& returnAlias);
// The tax it takes off the tax the invoices charged, as the tax payable does: the returned
// goods' tax less the exchanged goods'.
QString salesReturnTaxSql(const QString& returnAlias);
// The same as the amount of one of its lines (itemAlias), before tax: an exchange line counts
// against the return.
QString salesReturnLineAmountSql(const QString& itemAlias, const QString& returnAlias);

// Creates the tables and their triggers where missing; when any was missing, or when rebuild is
// set, the figures are taken again.
void ensureSalesLineKeptTotals(AppDatabase& db, bool rebuild);
// Drops their triggers, before a table they watch is rebuilt or an upgrade writes to it.
void dropSalesLineKeptTotalsTriggers(AppDatabase& db);

// What a line i of invoice s is given of its product's kept figures lp above (returns or cost,
// by its base quantity; equally when no line weighs anything), and its net sales after returns
// in the base currency.
QString salesLineShareSql(const QString& figure);
QString salesLineNetSql();
// A line's key as the lines tab orders by it, for the keys whose bounds the invoices keep:
// "profit", "net" and "returned" (rounded to six places), "name", "quantity", "price" and
// "discount" (in the base currency), and "batches" (the batch numbers of the stock that left for
// the line's product on the invoice, joined; none as the empty text).
QString salesLineKeySql(const QString& key);
