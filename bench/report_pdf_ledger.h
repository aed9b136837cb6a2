/*
 * Fills a report builder with ledger rows worked out from the row index alone, so the same row
 * count and language give the same text on every run; the caller then turns it into PDF bytes with
 * build().
 */
#pragma once

// A general ledger's report print of many rows, as wide as the real one: nine columns, amounts
// with their currency, a totals row.
#include "print/report_pdf.h"

// The language only sets languageCode: the title, headings and cells stay in English. With rows at
// 0 the table has just its headings and footer.
inline ReportPdfBuilder2 benchLedgerReport(int rows, const QString& language)
{
    ReportPdfBuilder2 builder;
    builder.theme = ReportPdfTheme::create();
    builder.languageCode = language;
    builder.title = QStringLiteral("General Ledger");
    builder.letterhead.businessName = QStringLiteral("Kabul Traders");
    builder.meta = {{QStringLiteral("Date Range"), QStringLiteral("01/01/2026 – 31/12/2026")},
                    {QStringLiteral("Currency"), QStringLiteral("AFN")}};
    // Rows and footer below fill their cells in this order, so a column added or moved here must
    // change in both.
    builder.columns = {{2, QStringLiteral("Date"), false},         {2, QStringLiteral("Journal Number"), false},
                       {3, QStringLiteral("Reference Number"), false}, {2, QStringLiteral("Account Code"), false},
                       {3, QStringLiteral("Account Name"), false},  {4, QStringLiteral("Description"), false},
                       {2, QStringLiteral("Debit"), true},          {2, QStringLiteral("Credit"), true},
                       {2, QStringLiteral("Running Balance"), true}};
    // Days stay within 1 to 28, valid in any month, and cents within 10 to 99, always two digits:
    // row 30 gives 03/07/2026, 1A2B3C1E and AFN 310.40.
    for (int i = 0; i < rows; ++i)
        builder.rows.append({QStringLiteral("%1/%2/2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1").arg(0x1A2B3C00 + i, 8, 16, QLatin1Char('0')).toUpper(),
                             QStringLiteral("Sale Invoice #%1").arg(9000 + i), QStringLiteral("1200-%1").arg(i % 40),
                             QStringLiteral("Customer %1").arg(i % 300),
                             QStringLiteral("Goods sold on credit, invoice %1").arg(9000 + i),
                             QStringLiteral("AFN %1.%2").arg(100 + i * 7).arg(i % 90 + 10), QStringLiteral("—"),
                             QStringLiteral("AFN -%1.47").arg(47901 + i * 3)});
    // Fixed text, not a sum of the rows; the empty cells keep the amounts under Debit and Credit.
    builder.footer = QStringList{QStringLiteral("Total"), {}, {}, {}, {}, {}, QStringLiteral("AFN 98765432.10"),
                                 QStringLiteral("AFN 0.00"), {}};
    return builder;
}
