#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "domain/parties/shareholder_service.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The shareholders hub's reads and writes, each run on the business's worker: the screens hand
// values in and get values back, never a reference into a widget.

struct ShEntriesFilter {
    QString tenantId;
    QString referenceType;
};

// One shareholder row of the list with the names it shows: "—" for a shareholder gone, "?" for
// a currency gone.
struct ShEntryRow {
    CurrencyLedgerEntry entry;
    QString shareholderName;
    QString currencyCode;
    bool operator==(const ShEntryRow&) const = default;
};

struct ShEntriesPage {
    PageSlice<ShEntryRow> slice;
};

// The tenant's shareholder rows of the reference type, newest entry date then newest creation
// first, fifteen a page with the count, both in SQL.
ShEntriesPage loadShEntriesPage(AppDatabase& db, const ShEntriesFilter& filter, int page);

// What the entry forms choose from: shareholders and cash and bank accounts by name, currencies.
struct ShFormLists {
    std::vector<Account> shareholders;
    std::vector<Account> moneyAccounts;
    std::vector<Currency> currencies;
};
ShFormLists loadShFormLists(AppDatabase& db, const QString& tenantId);

// A party's balance in a currency (none: the base currency); 0 without a row or a currency.
double shBalanceIn(AppDatabase& db, const QString& tenantId, const QString& entityType, const QString& entityId,
                   const std::optional<QString>& currencyId);

// One save of an entry form, as values.
struct ShSaveRequest {
    QString referenceType; // investment or withdrawal
    std::optional<QString> currencyId;
    QDateTime date;
    QString shareholderId;
    QString moneyAccountId;
    QString details;
    double amount = 0.0;
    // An edit of an investment keeps its number and reference id.
    std::optional<QString> existingNumber;
    std::optional<QString> existingRefId;
};

struct ShSaveResult {
    QString number; // the number actually posted
    // A withdrawal larger than the paying account held in that currency: its name and balance
    // before the posting, for a notice that does not stop it.
    std::optional<QString> shortAccountName;
    double shortAccountBalance = 0.0;
    bool operator==(const ShSaveResult&) const = default;
};

// Posts through ShareholderService in its own transaction. A money account gone from the
// tenant's cash and bank accounts is refused with "selectAccount".
ShSaveResult saveShareholderEntry(AppDatabase& db, const QString& tenantId, const ShSaveRequest& request);

// The next number of the reference type, as a preview.
QString shNextNumber(AppDatabase& db, const QString& tenantId, const QString& referenceType);
