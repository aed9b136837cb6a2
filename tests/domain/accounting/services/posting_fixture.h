/*
 * Reads back what a posting left in the business database as plain values, so a test can compare
 * whole tables at once. The add helpers write currencies and parties straight into their tables
 * and return the ids a posting then refers to. After the posting, the readers turn stored rows
 * into the golden structs, which compare by value and print themselves when a comparison fails.
 * The readers do not filter by tenant, so rows of a second tenant show up in the same result.
 */
#pragma once

#include "domain/accounting/journal_posting.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

// One journal line as the golden tables write it.
struct GoldenLine {
    QString code;
    double debit = 0.0;
    double credit = 0.0;
    QString description;
    // Amounts compare exactly, with no tolerance: a stored 0.1 + 0.2 does not equal a golden 0.3.
    bool operator==(const GoldenLine&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// struct. The stream's default six digits show 1234567.5 as 1.23457e+06, so two lines may print
// alike and still differ.
inline void PrintTo(const GoldenLine& line, std::ostream* out)
{
    *out << "(" << line.code.toStdString() << ", " << line.debit << ", " << line.credit << ", \""
         << line.description.toStdString() << "\")";
}

// One entry: its reference, description and lines.
struct GoldenEntry {
    QString referenceType;
    QString description;
    std::vector<GoldenLine> lines;
    bool operator==(const GoldenEntry&) const = default;
};
inline void PrintTo(const GoldenEntry& entry, std::ostream* out)
{
    *out << "{" << entry.referenceType.toStdString() << " \"" << entry.description.toStdString() << "\" [";
    for (const GoldenLine& line : entry.lines) {
        PrintTo(line, out);
        *out << " ";
    }
    *out << "]}";
}

// One per-currency ledger row, without its generated id and times.
struct GoldenLedgerRow {
    QString entityType;
    QString entityId;
    QString currencyId;
    double amount = 0.0;
    QString direction;
    double rate = 0.0;
    double baseAmount = 0.0;
    QString referenceType;
    bool operator==(const GoldenLedgerRow&) const = default;
};
inline void PrintTo(const GoldenLedgerRow& row, std::ostream* out)
{
    *out << "(" << row.entityType.toStdString() << " " << row.entityId.toStdString() << " " << row.currencyId.toStdString() << " "
         << row.amount << " " << row.direction.toStdString() << " @" << row.rate << " =" << row.baseAmount << " "
         << row.referenceType.toStdString() << ")";
}

class PostingTest : public BusinessFileTest {
protected:
    const QString tenant = QStringLiteral("tenant-a");

    // Every entry in insertion order, lines in insertion order, amounts as stored.
    std::vector<GoldenEntry> journal()
    {
        std::vector<GoldenEntry> result;
        for (const JournalEntry& entry : db().journalEntries().select(Query{.orderBy = QStringLiteral("rowid")})) {
            // A null column becomes a null QString, which equals an empty one: the golden tables
            // do not tell the two apart.
            GoldenEntry golden{entry.referenceType.value_or(QString()), entry.description.value_or(QString()), {}};
            for (const JournalLine& line : db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"),
                                           .args = {entry.id},
                                           .orderBy = QStringLiteral("rowid")})) {
                // The lookup may find nothing; the line then shows "?" as its code, so a dangling
                // account fails the comparison instead of dereferencing an empty optional.
                const auto account = db().coaAccounts().findByKey(line.coaAccountId);
                golden.lines.push_back({account ? account->accountCode : QStringLiteral("?"), line.debit, line.credit,
                                        line.description.value_or(QString())});
            }
            result.push_back(std::move(golden));
        }
        return result;
    }

    std::vector<GoldenLedgerRow> ledger()
    {
        std::vector<GoldenLedgerRow> result;
        for (const CurrencyLedgerEntry& row : db().currencyLedgerEntries().select(Query{.orderBy = QStringLiteral("rowid")}))
            result.push_back({row.entityType, row.entityId, row.currencyId, row.amount, row.direction, row.exchangeRateAtEntry,
                              row.baseAmount, row.referenceType.value_or(QString())});
        return result;
    }

    // Row counts of every table a posting may touch, to show that a refusal left them alone.
    std::vector<qint64> rowCounts()
    {
        // Take one vector before the posting and one after. Counts miss a value changed in place,
        // which balanceOf covers for a party. The outbox is counted too, so a refusal must queue
        // nothing.
        return {db().journalEntries().count(),
                db().journalLines().count(),
                db().coaAccounts().count(),
                db().currencyLedgerEntries().count(),
                db().currencyRunningBalances().count(),
                db().accounts().count(),
                db().bankAccountLedger().count(),
                db().fiscalYears().count(),
                db().syncRecords().count()};
    }

    QString addCurrency(const QString& code, double rate, bool isBase, const QString& tenantId = {})
    {
        // The id comes from the code alone: "USD" gives "cur-USD" for whichever tenant is passed.
        const QString id = QStringLiteral("cur-") + code;
        auto row = CurrenciesCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, code, code, code);
        row.exchangeRate = rate;
        row.isBase = isBase;
        db().currencies().insert(row);
        return id;
    }

    QString addParty(const QString& type, const QString& name, double balance = 0.0,
                     std::optional<QString> coaAccountId = std::nullopt, const QString& tenantId = {})
    {
        // Type and name make the id: "customer" and "Ali" give "acc-customer-Ali", so a pair can
        // be used once per database.
        const QString id = QStringLiteral("acc-") + type + QStringLiteral("-") + name;
        auto row = AccountsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, type, name);
        row.balance = balance;
        row.coaAccountId = coaAccountId;
        db().accounts().insert(row);
        return id;
    }

    // The account must exist, since the lookup is dereferenced unchecked.
    double balanceOf(const QString& accountId) { return db().accounts().findByKey(accountId)->balance; }

    qint64 outboxCount(const QString& table)
    {
        return db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}});
    }
};
