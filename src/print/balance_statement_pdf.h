#pragma once

#include "base/page_format.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The account as its page shows it: the name (the type label when the row is missing), the
// contacts that are there, and the translated type label of the badge.
struct BalanceStatementParty {
    QString entityType;
    QString accountId;
    QString name;
    QString typeLabel;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address; // the address, else the account number
};

struct BalanceStatementPdfOptions {
    // The moment written as "Generated on"; the local clock when none.
    std::function<QDateTime()> clock;
};

// "<name>_balance.pdf", each character of the name other than an ASCII letter, digit, "_" or
// "-" made "_".
QString balanceStatementFileName(const QString& accountName);

// The balance statement of one account as a one-page PDF in the language given: letterhead,
// party box, its running balance in every currency with its status, and the closing line. Rows
// beyond the page are cut off. Reads only; a read that fails reaches the caller.
QByteArray buildBalancePdf(const BalanceStatementParty& party, const PageFormat& format, const QString& languageCode,
                           const InvoicePrintRef& ref, const BalanceStatementPdfOptions& options = {});
