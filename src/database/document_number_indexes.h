#pragma once

#include <QString>

class QueryExecutor;

// The counter of a stored sales-invoice number: the digits right after its first "-D-" when a
// "-" follows them, else NULL. The index and the number's query share this text, which SQLite
// only matches to the index when the two expressions are the same.
const QString& salesInvoiceCounterExpression();
// The run of digits a stored service-invoice number ends with, as SQLite reads it (a run too
// long for an integer counts as 0).
const QString& serviceInvoiceSequenceExpression();
// The same run of digits of a stock adjustment's number.
const QString& stockAdjustmentSequenceExpression();
// The same run of digits of a fixed asset's code.
const QString& fixedAssetCodeSequenceExpression();

// The run of digits a stored advance or loan number ends with, as trailingSequence() reads it:
// leading zeros skipped, a run too large for a 64-bit integer counts as 0, no run counts as 0.
const QString& employeeAdvanceSequenceExpression();
const QString& hrLoanSequenceExpression();
// The same, exactly, of an asset voucher's and a maintenance record's number.
const QString& assetVoucherSequenceExpression();
const QString& assetMaintenanceSequenceExpression();

// The expression indexes behind the next document numbers, made at the file's open. A number is
// also taken on a computer the file is served to, which may change no schema: nothing on the
// way of a sale may make them.
void createDocumentNumberIndexes(QueryExecutor& executor);
