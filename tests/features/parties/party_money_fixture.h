/*
 * Sets up a small business with known parties and reads back what the code under test writes to
 * it. The readers work from marks: mark stores how many rows the journal, the currency ledger and
 * the outbox hold, and the readers skip that many in rowid order. SetUp and the seeding helpers
 * end with a mark, so their own rows stay out of the results. This holds as long as a test only
 * adds rows to those three tables; after deleting from them it must mark again.
 */
#pragma once

#include "database/app_database.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/system_cash_account.h"
#include "parties_fixture.h"

#include <ostream>
#include <vector>

// One journal line by chart code, one per-currency ledger row without its generated id.
struct MoneyLine {
    QString code;
    double debit = 0.0;
    double credit = 0.0;
    QString description;
    // Compares every field, the doubles exactly, so an expected amount must be the very value the
    // code computes.
    bool operator==(const MoneyLine&) const = default;
};
// GoogleTest finds this by the argument's type, so it must stay in the namespace of MoneyLine. A
// line of 50 debit on code 1000 prints as (1000 Dr 50 Cr 0 "..."). The stream keeps six
// significant digits, so 100000.25 shows as 100000 although the comparison sees the difference.
inline void PrintTo(const MoneyLine& line, std::ostream* out)
{
    *out << "(" << line.code.toStdString() << " Dr " << line.debit << " Cr " << line.credit << " \""
         << line.description.toStdString() << "\")";
}

struct MoneyLedgerRow {
    QString entityType;
    QString entityId;
    QString currencyId;
    double amount = 0.0;
    QString direction;
    double baseAmount = 0.0;
    // Optional in the stored row, like the description; a missing value is read as an empty
    // string, so the two cannot be told apart here.
    QString referenceType;
    QString description;
    bool operator==(const MoneyLedgerRow&) const = default;
};
inline void PrintTo(const MoneyLedgerRow& row, std::ostream* out)
{
    *out << "(" << row.entityType.toStdString() << " " << row.entityId.toStdString() << " " << row.currencyId.toStdString() << " "
         << row.amount << " " << row.direction.toStdString() << " =" << row.baseAmount << " " << row.referenceType.toStdString()
         << " \"" << row.description.toStdString() << "\")";
}

// A business with a customer, a vendor, two bank accounts of the tenant, a bank of another
// tenant and a deleted bank, the system cash account, and balances the test seeds. What a
// submit writes is read after the mark set before it.
class PartyMoneyFileTest : public PartiesFileTest {
protected:
    QString customer;
    QString vendor;
    QString bank;
    QString savings;
    QString cash;

    void SetUp() override
    {
        // Must run first: the database and the helpers used below belong to the base fixture.
        PartiesFileTest::SetUp();
        customer = addAccount(QStringLiteral("customer"), QStringLiteral("Ali"));
        vendor = addAccount(QStringLiteral("vendor"), QStringLiteral("Supplier"));
        bank = addAccount(QStringLiteral("bank"), QStringLiteral("Main Bank"));
        savings = addAccount(QStringLiteral("bank"), QStringLiteral("Savings"));
        // This bank and the deleted one below are decoys: a bank picker that forgets the tenant or
        // the deleted flag would offer more than Main Bank and Savings.
        addAccount(QStringLiteral("bank"), QStringLiteral("Elsewhere"), QStringLiteral("t2"));
        const QString closed = addAccount(QStringLiteral("bank"), QStringLiteral("Closed"));
        // Only the deleted flag is set in this companion, so the update leaves the rest of the row
        // alone.
        AccountsCompanion gone;
        gone.isDeleted = true;
        db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {closed});
        // Resolved before the mark, so anything this call stores is not counted as written by a
        // submit.
        cash = resolveDefaultCashAccountId(db(), tenant);
        mark();
    }

    // Moves a party's running balance in a currency as an earlier document would have.
    void seed(const QString& type, const QString& id, const QString& currency, double amount, const QString& direction)
    {
        // The party is its own reference and the date is fixed, so the row is the same in each run
        // apart from its generated id.
        postCurrencyLedgerEntry(db(),
                                {.amount = amount,
                                 .currencyId = currency,
                                 .description = QStringLiteral("seed"),
                                 .direction = direction,
                                 .entityId = id,
                                 .entityType = type,
                                 .referenceType = QStringLiteral("opening_balance"),
                                 .tenantId = tenant,
                                 .referenceId = id,
                                 .entryDate = QDateTime(QDate(2026, 1, 2), QTime(9, 0))});
        // Moves the mark past the seeded row. Rows a test wrote before calling seed are hidden
        // too, so seed first and submit afterwards.
        mark();
    }

    // Stores 2026 as a closed fiscal year of the tenant, for tests of postings dated in it.
    void closeYearOfClock()
    {
        auto row = FiscalYearsCompanion::insert(QStringLiteral("fy-2026"), tenant, QStringLiteral("FY 2026"),
                                                QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
        row.isClosed = true;
        db().fiscalYears().insert(row);
        mark();
    }

    // With 3 journal entries at the mark the offset becomes 3 and reading starts at the fourth.
    void mark()
    {
        m_journalMark = db().journalEntries().count();
        m_ledgerMark = db().currencyLedgerEntries().count();
        m_outboxMark = db().syncRecords().count();
        m_counts = rowCounts();
    }

    double running(const QString& type, const QString& id, const QString& currency)
    {
        // The called function takes currency, id and type, the reverse of this helper. All are
        // strings, so a swapped pair would still compile.
        return getRunningBalance(db(), currency, id, type, tenant);
    }

    // Reads the balance kept on the account row, while running asks for the balance in one
    // currency.
    double balanceOf(const QString& id) { return account(id).balance; }

    // The journal lines written since the mark, entries in the order written.
    std::vector<MoneyLine> journalLines()
    {
        std::vector<MoneyLine> lines;
        for (const JournalEntry& entry : journalEntries()) {
            for (const JournalLine& line : db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"),
                                           .args = {entry.id},
                                           .orderBy = QStringLiteral("rowid")})) {
                // Lines refer to the chart by id; the code replaces it so that tests can write
                // expected lines by hand. A line whose chart account is missing keeps its place
                // and shows "?".
                const auto chart = db().coaAccounts().findByKey(line.coaAccountId);
                lines.push_back({chart ? chart->accountCode : QStringLiteral("?"), line.debit, line.credit,
                                 line.description.value_or(QString())});
            }
        }
        return lines;
    }

    std::vector<JournalEntry> journalEntries()
    {
        // SQLite accepts an offset only together with a limit, hence the large limit.
        return db().journalEntries().select(
            Query{.orderBy = QStringLiteral("rowid"), .limit = 1000000, .offset = static_cast<int>(m_journalMark)});
    }

    // The ledger rows written since the mark.
    std::vector<MoneyLedgerRow> newLedgerRows()
    {
        std::vector<MoneyLedgerRow> rows;
        for (const CurrencyLedgerEntry& row : db().currencyLedgerEntries().select(
                 Query{.orderBy = QStringLiteral("rowid"), .limit = 1000000, .offset = static_cast<int>(m_ledgerMark)}))
            rows.push_back({row.entityType, row.entityId, row.currencyId, row.amount, row.direction, row.baseAmount,
                            row.referenceType.value_or(QString()), row.description.value_or(QString())});
        return rows;
    }

    // The outbox since the mark as "table operation", parties by name.
    std::vector<std::string> newOutbox()
    {
        std::vector<std::string> queued;
        for (const SyncRecord& record : db().syncRecords().select(
                 Query{.orderBy = QStringLiteral("rowid"), .limit = 1000000, .offset = static_cast<int>(m_outboxMark)})) {
            QString entry = record.entityTable + QLatin1Char(' ') + record.operation;
            if (record.entityTable == QLatin1String("accounts")) {
                // The name is looked up when the outbox is read, not when the row was queued, so a
                // renamed party shows its new name. If the account row is gone, the record id
                // stands in.
                const auto row = db().accounts().findByKey(record.recordId);
                entry += QLatin1Char(' ') + (row ? row->name : record.recordId);
            }
            queued.push_back(entry.toStdString());
        }
        return queued;
    }

    // Row counts of every table: a refusal leaves them all as they were at the mark.
    std::vector<qint64> rowCounts()
    {
        std::vector<qint64> counts;
        // The registry gives the tables in one fixed order, so two results can be compared
        // position by position. The name goes into the text because SQL cannot bind a table name.
        for (const TableInfo* table : AppDatabase::registry())
            counts.push_back(
                db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table->sqlName)).scalar().toInt());
        return counts;
    }
    // Sees added or removed rows only. A value changed in place, such as a balance, needs running
    // or balanceOf as well.
    bool unchangedSinceMark() { return rowCounts() == m_counts; }

private:
    qint64 m_journalMark = 0;
    qint64 m_ledgerMark = 0;
    qint64 m_outboxMark = 0;
    std::vector<qint64> m_counts;
};
