#pragma once

#include "base/page_format.h"
#include "domain/accounting/ledger_statement_source.h"
#include "print/invoice_pdf.h"
#include "print/pdf_layout.h"
#include "print/print_settings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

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

// What the statement print reads of the file, all of it at once, so that the layout can run on
// another thread than the read.
struct AccountStatementData {
    LedgerStatementQuery query; // with the print's tenant and detailed flag
    std::optional<Account> account;
    QHash<QString, Currency> currencies;
    std::vector<std::pair<QString, double>> broughtForward;
    std::vector<std::pair<QString, double>> closing; // the party's balances shown, zero ones left out
    std::vector<LedgerStatementPage> pages;          // oldest first
    PrintSettings settings;
};
AccountStatementData readAccountStatement(AppDatabase& db, const QString& tenantId, bool detailed,
                                          const AccountStatementRequest& request, int pageSize = 500);

using StatementLookup = std::function<QString(const QString& key, const QString& english)>;
// The statement laid out from what was read. Reads nothing: neither the file, nor the translation
// cache (tr holds its own texts) nor the font registry (theme is taken beforehand).
QByteArray layoutLedgerPdf(const AccountStatementData& data, const PageFormat& format, const StatementLookup& tr, bool rtl,
                           bool showDecimals, const AccountStatementRequest& request, const pdf::Theme& theme, const QDateTime& now);

// Takes what the layout needs of the interface thread (the print language's texts, its direction,
// the fonts, the clock) and hands back the layout, to run on any thread over what was read.
using LedgerPdfLayout = std::function<QByteArray(const AccountStatementData& data)>;
LedgerPdfLayout ledgerPdfLayout(const PageFormat& format, const QString& languageCode, bool showDecimals,
                                const AccountStatementRequest& request, const InvoicePrintRef& ref,
                                const AccountStatementPdfOptions& options = {});

// The account statement as PDF bytes: letterhead, party block with its balances, period row and
// the six-column table, in the language given (right to left where that language is written
// so). Reads only; a read that fails reaches the caller.
QByteArray buildLedgerPdf(const PageFormat& format, const QString& languageCode, bool detailed, bool showDecimals,
                          const AccountStatementRequest& request, const InvoicePrintRef& ref,
                          const AccountStatementPdfOptions& options = {});
