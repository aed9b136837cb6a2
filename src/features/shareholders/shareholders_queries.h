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

// The distribution tab's figures of a period, in the base currency.
struct ShPeriodFigures {
    PeriodProfit profit;
    double distributed = 0.0;
};
ShPeriodFigures loadShPeriodFigures(AppDatabase& db, const QString& tenantId, const QDateTime& from, const QDateTime& to);

// What the split by balances is made of: the shareholders by name, their balances, the currencies.
struct ShSplitInputs {
    std::vector<Account> shareholders;
    std::vector<CurrencyRunningBalance> balances;
    std::vector<Currency> currencies;
};
ShSplitInputs loadShSplitInputs(AppDatabase& db, const QString& tenantId);

// A chosen currency as the distribution shows it: none for the base currency, its rate (1 for
// the base currency and for a stored rate that is not above 0) and its code.
struct ShPickedCurrency {
    std::optional<QString> id;
    double rate = 1.0;
    QString code;
    bool operator==(const ShPickedCurrency&) const = default;
};
ShPickedCurrency loadShPickedCurrency(AppDatabase& db, const QString& tenantId, const std::optional<QString>& currencyId);

struct ShDistributionRequest {
    std::optional<QString> currencyId;
    QDateTime date;
    QString note;
    QDateTime periodFrom;
    QDateTime periodTo;
    std::vector<ShareholderShare> shares;
};
DistributionPosted postShDistribution(AppDatabase& db, const QString& tenantId, const ShDistributionRequest& request);

// One shareholder of the list with his percent of the split over all the tenant's shareholders.
struct ShHolderRow {
    Account account;
    double percent = 0.0;
    bool negative = false;
    bool operator==(const ShHolderRow&) const = default;
};
struct ShHoldersFilter {
    QString tenantId;
};
struct ShHoldersPage {
    PageSlice<ShHolderRow> slice;
};
// The tenant's shareholders by name, fifteen a page with the count in SQL; the percents come
// from every shareholder's balances, read with the page.
ShHoldersPage loadShHoldersPage(AppDatabase& db, const ShHoldersFilter& filter, int page);

// One other-income posting: the owner's row and the receiving account's, paired by reference.
struct OtherIncomeRow {
    double amount = 0.0;
    QString currencyId;
    QString currencyCode; // empty when the currency is gone
    QDateTime date;
    QString debitAccount; // "—" when gone
    QString description;  // "—" without one
    QString owner;        // "—" when gone
    std::optional<QString> ownerEntryId;
    bool operator==(const OtherIncomeRow&) const = default;
};
struct OtherIncomeFilter {
    QString tenantId;
    std::optional<QString> currencyId;
    // Whole days: from 00:00:00 of the first to 23:59:59 of the last.
    std::optional<QDate> from;
    std::optional<QDate> to;
};
struct OtherIncomePage {
    PageSlice<OtherIncomeRow> slice;
    // Postings of any currency and date: "noResults" rather than "noData" when the filters hide them.
    qint64 unfiltered = 0;
    // Every currency, for the filter.
    std::vector<Currency> currencies;
};
// Newest first, fifteen a page with the count, pairing and filters in SQL.
OtherIncomePage loadOtherIncomePage(AppDatabase& db, const OtherIncomeFilter& filter, int page);
// Every filtered posting, for the print.
std::vector<OtherIncomeRow> loadOtherIncomeRows(AppDatabase& db, const OtherIncomeFilter& filter);

struct OtherIncomeRequest {
    QString ownerId;
    QString accountId;
    double amount = 0.0;
    std::optional<QString> currencyId;
    QDateTime date;
    QString note;
    QString debitedToLabel;
    QString creditedToLabel;
};
// A shareholder or money account no longer among the tenant's is refused with "selectAccount".
QString postShOtherIncome(AppDatabase& db, const QString& tenantId, const OtherIncomeRequest& request);
