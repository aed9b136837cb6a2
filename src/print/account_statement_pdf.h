#pragma once

#include "base/page_format.h"
#include "domain/accounting/ledger_statement_source.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the ledger card shows when its statement is printed: the statement it reads (its
// account, currency, range and fiscal-year view) and its own date range for the period row.
struct AccountStatementRequest {
    LedgerStatementQuery statement; // the tenant and the detailed flag are the print's own
    std::optional<QDate> fromDate;
    std::optional<QDate> toDate;
};

struct AccountStatementPdfOptions {
    // The rows read from the file at a time; the statement is never read whole.
    int pageSize = 500;
    // The moment written as "Generated on"; the local clock when none.
    std::function<QDateTime()> clock;
};

// The account statement as PDF bytes: letterhead, party block with its balances, period row and
// the six-column table, in the language given (right to left where that language is written
// so). Reads only; a read that fails reaches the caller.
QByteArray buildLedgerPdf(const PageFormat& format, const QString& languageCode, bool detailed, bool showDecimals,
                          const AccountStatementRequest& request, const InvoicePrintRef& ref,
                          const AccountStatementPdfOptions& options = {});
