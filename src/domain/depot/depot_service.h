#pragma once

#include "database/depot_day_sums.h"
#include "database/schema_accounting.h"
#include "database/schema_inventory.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// A stock in as the form gives it; no id for a new one.
struct DepotStockInEntry {
    std::optional<QString> id;
    QDateTime entryDate;
    QString accountId; // the supplier
    QString itemId;
    std::optional<QString> currencyId; // none: the base currency
    QString billNo;
    QString unit;
    double qty = 0.0;
    double cost = 0.0; // per unit, in the stock in's currency
    std::optional<QString> details;
};

struct DepotStockOutEntry {
    QDateTime entryDate;
    QString itemId;
    double qty = 0.0;
    QString expenseTypeId;
    std::optional<QString> details;
};

// An item as the form gives it; no id for a new one.
struct DepotItemEntry {
    std::optional<QString> id;
    QString name;
    std::optional<QString> currencyId;
    QString unit;
};

// The money side of the depot. A stock in is owed to its supplier: a credit row in the
// supplier's ledger in the stock in's currency, the supplier's balance, and Dr 1320 / Cr the
// payable account. A stock out is used up by the business: an expense paid by "depot" and
// Dr the expense type's account / Cr 1320, at the item's average base cost.
//
// The save and delete operations are whole: one transaction holding the depot row, its outbox
// record, the ledger or expense rows, the journal and the audit rows, refused before the first
// write (DomainInputError with its catalogue key, ClosedPeriodException,
// CurrencyResolutionException). The building blocks below them run inside the caller's.
class DepotService {
public:
    DepotService(AppDatabase& db, QString tenantId);

    // Σ qty x cost ÷ Σ qty of the item's stock ins, the costs as typed whatever their currency.
    double itemAvgCost(const QString& itemId);

    // Ledger row, supplier balance and journal of one stock in; an amount not above 0 writes
    // nothing and is not checked against the closed years.
    void postStockInToVendor(const std::optional<QString>& currencyId, const QDateTime& entryDate, const QString& description,
                             const QString& referenceId, const Account& account, double amount);
    // The stock in's journal and ledger rows go, and the balances they moved come back.
    void removeStockInLedger(const QString& stockInId);
    // The expense row paid by "depot" and, for a positive amount, the stock-out journal.
    void createExpenseForStockOut(const std::optional<QString>& currencyId, const QDateTime& entryDate,
                                  const QString& expenseTypeId, const QString& notes, const QString& referenceNo, double amount,
                                  double baseAmount);
    // The stock out's journal and its depot-paid expense rows; others of the same reference stay.
    void removeExpenseForStockOut(const QString& stockOutId);

    void queueItem(const DepotItem& item, const QString& operation);
    void queueStockIn(const DepotStockIn& stockIn, const QString& operation);
    void queueStockOut(const DepotStockOut& stockOut);
    void queueDelete(const QString& table, const QString& recordId);

    // New or edited; yields the stock in's id.
    QString saveStockIn(const DepotStockInEntry& entry);
    // An unknown id does nothing.
    void deleteStockIn(const QString& stockInId);
    // Yields the new stock out's id.
    QString saveStockOut(const DepotStockOutEntry& entry);
    void deleteStockOut(const QString& stockOutId);
    QString saveItem(const DepotItemEntry& entry);
    void softDeleteItem(const QString& itemId);

    // What a stock out of the item is worth and in which currency its expense is kept: the item's
    // currency when all its stock ins share one, else the base currency.
    struct StockOutValue {
        double baseAmount = 0.0;
        double amount = 0.0; // in currencyId
        std::optional<QString> currencyId;
    };
    // itemSums: the item's kept sums over every date, read once by the save.
    StockOutValue stockOutValue(const QString& itemId, double qty, const QList<DepotItemSums>& itemSums);

private:
    std::optional<DepotStockIn> stockInOf(const QString& stockInId);
    // Steps of a save, which has checked the closed years already. newRecord: the stock in or
    // out was made by this save, so no journal of it stands yet.
    void postStockIn(const DepotStockIn& stockIn, const Account& supplier, bool newRecord);
    void postToVendor(const std::optional<QString>& currencyId, const QDateTime& entryDate, const QString& description,
                      const QString& referenceId, const Account& account, double amount, bool newRecord);
    void expenseForStockOut(const std::optional<QString>& currencyId, const QDateTime& entryDate, const QString& expenseTypeId,
                            const QString& notes, const QString& referenceNo, double amount, double baseAmount, bool newRecord);

    AppDatabase& m_db;
    QString m_tenantId;
};
