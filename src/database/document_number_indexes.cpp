/*
 * Builds the SQL expressions that read the running number out of stored document numbers, and
 * creates the indexes over them. Each expression is made once and returned by reference, so an
 * index and a query using the same function get identical text. Two readings of trailing digits
 * exist: one limits the length of the whole run, the other only that of its significant digits.
 */
#include "database/document_number_indexes.h"

#include "database/query_executor.h"

const QString& salesInvoiceCounterExpression()
{
    // "INV-D-0042-7" gives 42: the text after "-D-" starts with a digit, what follows its digits
    // starts with "-", and the cast stops at that "-". "INV-D-0042" has nothing after the digits
    // and gives NULL, as CASE has no ELSE.
    static const QString expression
        = QStringLiteral("(CASE WHEN instr(\"invoice_number\", '-D-') > 0 "
                         "AND substr(\"invoice_number\", instr(\"invoice_number\", '-D-') + 3, 1) GLOB '[0-9]' "
                         "AND ltrim(substr(\"invoice_number\", instr(\"invoice_number\", '-D-') + 3), '0123456789') GLOB '-*' "
                         "THEN CAST(substr(\"invoice_number\", instr(\"invoice_number\", '-D-') + 3) AS INTEGER) END)");
    return expression;
}

namespace {

// The run's length is the full length less the length without trailing digits: "SV-0012" gives 7 -
// 3 = 4, so the cast reads "0012" as 12. Up to 18 digits fit a 64-bit integer whatever they are.
// Leading zeros count towards the 18; a null column gives 0.
QString trailingSequenceOf(const char* column)
{
    return QStringLiteral("(CASE WHEN length(\"%1\") - length(rtrim(\"%1\", '0123456789')) "
                          "BETWEEN 1 AND 18 THEN CAST(substr(\"%1\", length(rtrim(\"%1\", "
                          "'0123456789')) + 1) AS INTEGER) ELSE 0 END)")
        .arg(QLatin1String(column));
}

} // namespace

const QString& serviceInvoiceSequenceExpression()
{
    static const QString expression = trailingSequenceOf("invoice_number");
    return expression;
}

const QString& stockAdjustmentSequenceExpression()
{
    static const QString expression = trailingSequenceOf("adjustment_no");
    return expression;
}

const QString& fixedAssetCodeSequenceExpression()
{
    static const QString expression = trailingSequenceOf("code");
    return expression;
}

namespace {

// Takes the column already quoted, unlike trailingSequenceOf(). Only the digits after the leading
// zeros are measured, so twenty zeros followed by 12 still give 12. At exactly 19 digits, text of
// equal length compares as the numbers would, so 9223372036854775807 is kept and
// 9223372036854775808 gives 0. Without digits the cast of an empty text gives 0.
QString exactTrailingSequence(const QString& column)
{
    const QString digits = QStringLiteral("substr(%1, length(rtrim(%1, '0123456789')) + 1)").arg(column);
    const QString significant = QStringLiteral("ltrim(%1, '0')").arg(digits);
    return QStringLiteral("(CASE WHEN length(%1) < 19 OR (length(%1) = 19 AND %1 <= '9223372036854775807') "
                          "THEN CAST(%2 AS INTEGER) ELSE 0 END)")
        .arg(significant, digits);
}

} // namespace

const QString& employeeAdvanceSequenceExpression()
{
    static const QString expression = exactTrailingSequence(QStringLiteral("\"advance_number\""));
    return expression;
}

const QString& hrLoanSequenceExpression()
{
    static const QString expression = exactTrailingSequence(QStringLiteral("\"loan_number\""));
    return expression;
}

const QString& assetVoucherSequenceExpression()
{
    static const QString expression = exactTrailingSequence(QStringLiteral("\"voucher_no\""));
    return expression;
}

const QString& assetMaintenanceSequenceExpression()
{
    static const QString expression = exactTrailingSequence(QStringLiteral("\"maintenance_no\""));
    return expression;
}

// IF NOT EXISTS goes by name alone: a file that already has an index keeps its old expression when
// the text here changes, and queries with the new text no longer match it. A changed expression
// needs a new index name or a drop first.
void createDocumentNumberIndexes(QueryExecutor& executor)
{
    executor.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_sales_invoices_counter\" ON \"sales_invoices\" (\"tenant_id\", ")
                     + salesInvoiceCounterExpression() + QLatin1Char(')'));
    executor.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_service_invoices_sequence\" ON \"service_invoices\" (\"tenant_id\", ")
        + serviceInvoiceSequenceExpression() + QLatin1Char(')'));
    // Every damaged production run writes an adjustment: reading all their numbers per run grew
    // with the book.
    executor.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_stock_adjustments_sequence\" ON \"stock_adjustments\" (\"tenant_id\", ")
        + stockAdjustmentSequenceExpression() + QLatin1Char(')'));
    // A code left blank takes the next number: reading every asset's code per save grew with the
    // register (8 ms a save at 10^4 assets).
    executor.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_fixed_assets_code_sequence\" ON \"fixed_assets\" (\"tenant_id\", ")
        + fixedAssetCodeSequenceExpression() + QLatin1Char(')'));
    // Every tenant's numbers count, so the sequence leads.
    executor.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_employee_advances_sequence\" ON \"employee_advances\" (")
                     + employeeAdvanceSequenceExpression() + QLatin1Char(')'));
    executor.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_hr_loans_sequence\" ON \"hr_loans\" (")
                     + hrLoanSequenceExpression() + QLatin1Char(')'));
    // Each voucher and record save read every number of its type (deleted ones too), which grew
    // with the book.
    executor.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_asset_vouchers_sequence\" ON \"asset_vouchers\" "
                                    "(\"tenant_id\", \"voucher_type\", ")
                     + assetVoucherSequenceExpression() + QLatin1Char(')'));
    // The type isn't part of this key, unlike the vouchers': a tenant's maintenance numbers form
    // one sequence.
    executor.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS \"idx_asset_maintenances_sequence\" ON \"asset_maintenances\" "
                                    "(\"tenant_id\", ")
                     + assetMaintenanceSequenceExpression() + QLatin1Char(')'));
}
