/*
 * Gives the depot tests a small business to work in, along with builders for depot entries and
 * readers of what a depot action left behind. SetUp stores the currencies, suppliers and expense
 * type; addItem saves an item and returns its id, which stockIn and stockOut put into entries.
 * These two save nothing: a test may change the entry first and then hand it to service().
 * outboxSince and runningBalances read the results back in a fixed order, so a test can compare
 * whole lists.
 */
#pragma once

#include "domain/accounting/services/money_fixture.h"
#include "domain/depot/depot_journals.h"
#include "domain/depot/depot_service.h"

#include <utility>
#include <vector>

// One outbox record as a depot action leaves it: the table and the operation.
using OutboxStep = std::pair<QString, QString>;

// One per-currency running balance: its id and balance.
struct DepotRunningBalance {
    QString id;
    double balance = 0.0;
    // The balance is compared exactly, without a tolerance.
    bool operator==(const DepotRunningBalance&) const = default;
};
// Inline, because the header is included by several test files and a plain function would be
// defined more than once at link time.
inline void PrintTo(const DepotRunningBalance& row, std::ostream* out)
{
    *out << "(" << row.id.toStdString() << " " << row.balance << ")";
}

// A business with a base currency AFN, USD stored at 0.5, two suppliers and the expense type
// Fuel linked to its account 6100.
class DepotTest : public MoneyTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines below already use the database and the tenant.
        MoneyTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 0.5, false);
        // The suppliers get no payable account of their own, so what is owed to them is posted to
        // the general 2000.
        supplier = addParty(QStringLiteral("vendor"), QStringLiteral("Karim"));
        otherSupplier = addParty(QStringLiteral("vendor"), QStringLiteral("Nasir"));
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-fuel"), tenant, QStringLiteral("6100"),
                                                               QStringLiteral("Fuel and oil"), QStringLiteral("expense")));
        // The fixed id type-fuel is the default of stockOut, so it has to stay the same in both
        // places.
        auto fuel = ExpenseTypesCompanion::insert(QStringLiteral("type-fuel"), tenant, QStringLiteral("Fuel"));
        fuel.coaAccountId = std::optional<QString>(QStringLiteral("coa-fuel"));
        db().expenseTypes().insert(fuel);
    }

    // Builds a new service for each call, so nothing held in memory passes from one action to the
    // next.
    DepotService service() { return DepotService(db(), tenant); }

    QString addItem(const QString& name, std::optional<QString> currencyId = std::nullopt)
    {
        return service().saveItem({.name = name, .currencyId = std::move(currencyId), .unit = QStringLiteral("box")});
    }

    DepotStockInEntry stockIn(const QString& itemId, double qty, double cost, std::optional<QString> currencyId = std::nullopt)
    {
        // No id is set, so saving this makes a new record; a test that sets the id of a saved one
        // edits it instead. The date lies a day before that of stockOut, so goods come in before
        // they are issued.
        return {.entryDate = at(2025, 3, 5),
                .accountId = supplier,
                .itemId = itemId,
                .currencyId = std::move(currencyId),
                .billNo = QStringLiteral("B-1"),
                .unit = QStringLiteral("box"),
                .qty = qty,
                .cost = cost};
    }

    DepotStockOutEntry stockOut(const QString& itemId, double qty, const QString& expenseTypeId = QStringLiteral("type-fuel"))
    {
        return {.entryDate = at(2025, 3, 6), .itemId = itemId, .qty = qty, .expenseTypeId = expenseTypeId};
    }

    // The outbox records written after the given count, in the order they were queued.
    std::vector<OutboxStep> outboxSince(qint64 before)
    {
        std::vector<OutboxStep> steps;
        // LIMIT -1 means no limit; SQLite accepts an OFFSET only after a LIMIT.
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT \"entity_table\", \"operation\" FROM \"sync_records\" ORDER BY rowid LIMIT -1 OFFSET ?"), {before});
        for (const auto& row : rows.rows)
            steps.emplace_back(row[0].toText(), row[1].toText());
        return steps;
    }

    std::vector<DepotRunningBalance> runningBalances()
    {
        std::vector<DepotRunningBalance> rows;
        for (const CurrencyRunningBalance& row : db().currencyRunningBalances().select(Query{.orderBy = QStringLiteral("\"id\"")}))
            rows.push_back({row.id, row.balance});
        return rows;
    }

    QString afn;
    QString usd;
    QString supplier;
    QString otherSupplier;
};
