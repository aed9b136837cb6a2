#pragma once

#include "domain/accounting/currency_ledger.h"
#include "posting_fixture.h"

#include <QHash>

#include <cmath>
#include <map>

// What a money operation did to each party side, in base units signed by the side's normal
// side: the journal's lines on the side's chart accounts, and the side's per-currency running
// balances valued at their currencies' rates.
struct SideMovement {
    double journal = 0.0;
    double ledger = 0.0;
};

class MoneyTest : public PostingTest {
protected:
    QDateTime at(int year, int month, int day, int hour = 12) { return QDateTime(QDate(year, month, day), QTime(hour, 0)); }

    void addYear(const QString& id, const QDateTime& start, const QDateTime& end, bool closed = false, const QString& name = {})
    {
        auto row = FiscalYearsCompanion::insert(id, tenant, name.isEmpty() ? id : name, start, end);
        row.isClosed = closed;
        db().fiscalYears().insert(row);
    }

    // A party with its own chart account under the usual parent code, as the account screens
    // make them.
    QString addLinkedParty(const QString& type, const QString& name, const QString& parentCode)
    {
        const QString coaId = QStringLiteral("coa-") + type + QStringLiteral("-") + name;
        auto coa = CoaAccountsCompanion::insert(coaId, tenant, parentCode + QStringLiteral("-") + name, name,
                                                type == QLatin1String("vendor") ? QStringLiteral("liability")
                                                                                : QStringLiteral("asset"));
        coa.accountNature = type == QLatin1String("vendor") ? QStringLiteral("credit") : QStringLiteral("debit");
        db().coaAccounts().insert(coa);
        return addParty(type, name, 0.0, coaId);
    }

    qint64 scalarInt(const QString& sql, const SqlArgs& args = {}) { return db().customSelect(sql, args).scalar().toInt(); }
    double scalarReal(const QString& sql, const SqlArgs& args = {}) { return db().customSelect(sql, args).scalar().toReal(); }

    // Row counts of every table and a few sums, in one statement: a refused operation must leave
    // all of it as it was.
    std::vector<double> fingerprint()
    {
        if (m_fingerprintSql.isEmpty()) {
            QStringList parts;
            for (const TableInfo* table : AppDatabase::registry())
                parts.append(QStringLiteral("(SELECT COUNT(*) FROM \"%1\")").arg(table->sqlName));
            parts << QStringLiteral("(SELECT COALESCE(SUM(\"balance\"), 0) FROM \"accounts\")")
                  << QStringLiteral("(SELECT COALESCE(SUM(\"balance\"), 0) FROM \"currency_running_balances\")")
                  << QStringLiteral("(SELECT COALESCE(SUM(\"debit\" + 2 * \"credit\"), 0) FROM \"journal_lines\")")
                  << QStringLiteral("(SELECT COALESCE(SUM(\"exchange_rate\"), 0) FROM \"currencies\")")
                  << QStringLiteral("(SELECT COALESCE(SUM(\"end_date\" + \"is_closed\"), 0) FROM \"fiscal_years\")")
                  << QStringLiteral("(SELECT COALESCE(SUM(\"amount\"), 0) FROM \"expenses\")");
            m_fingerprintSql = QStringLiteral("SELECT ") + parts.join(QStringLiteral(", "));
        }
        std::vector<double> values;
        const SqlResult result = db().customSelect(m_fingerprintSql);
        for (const SqlValue& value : result.rows.front())
            values.push_back(value.toReal());
        return values;
    }

    // Journal entries whose debits and credits differ by more than the tolerance.
    qint64 unbalancedEntries()
    {
        return scalarInt(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"journal_entry_id\" FROM \"journal_lines\" GROUP BY 1 "
                                        "HAVING ABS(SUM(\"debit\") - SUM(\"credit\")) > 0.005)"));
    }

    // Running balances that differ from the signed sum of their ledger rows, and ledger rows
    // that have no running balance.
    qint64 runningBalanceMismatches()
    {
        const QString signedAmount
            = QStringLiteral("CASE WHEN e.\"entity_type\" IN ('vendor','loan','shareholder','other_income') "
                             "THEN (CASE WHEN e.\"direction\" = 'debit' THEN -e.\"amount\" ELSE e.\"amount\" END) "
                             "ELSE (CASE WHEN e.\"direction\" = 'debit' THEN e.\"amount\" ELSE -e.\"amount\" END) END");
        return scalarInt(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM \"currency_running_balances\" r WHERE ABS(r.\"balance\" - "
                       "COALESCE((SELECT SUM(%1) FROM \"currency_ledger_entries\" e WHERE e.\"tenant_id\" = r.\"tenant_id\" "
                       "AND e.\"entity_type\" = r.\"entity_type\" AND e.\"entity_id\" = r.\"entity_id\" "
                       "AND e.\"currency_id\" = r.\"currency_id\"), 0)) > 0.000001")
                       .arg(signedAmount))
            + scalarInt(QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT DISTINCT \"tenant_id\", \"entity_type\", \"entity_id\", \"currency_id\" "
                "FROM \"currency_ledger_entries\") e WHERE NOT EXISTS (SELECT 1 FROM "
                "\"currency_running_balances\" r WHERE e.\"tenant_id\" = r.\"tenant_id\" "
                "AND e.\"entity_type\" = r.\"entity_type\" AND e.\"entity_id\" = r.\"entity_id\" "
                "AND e.\"currency_id\" = r.\"currency_id\")"));
    }

    // Money parties whose aggregate balance is not the signed base sum of their ledger rows.
    qint64 aggregateBalanceMismatches()
    {
        return scalarInt(QStringLiteral(
            "SELECT COUNT(*) FROM \"accounts\" a WHERE a.\"type\" IN ('cash','bank','customer','vendor') AND ABS(a.\"balance\" - "
            "COALESCE((SELECT SUM(CASE WHEN a.\"type\" = 'vendor' THEN (CASE WHEN e.\"direction\" = 'debit' THEN "
            "-e.\"base_amount\" "
            "ELSE e.\"base_amount\" END) ELSE (CASE WHEN e.\"direction\" = 'debit' THEN e.\"base_amount\" ELSE "
            "-e.\"base_amount\" END) END) "
            "FROM \"currency_ledger_entries\" e WHERE e.\"tenant_id\" = a.\"tenant_id\" AND e.\"entity_type\" = a.\"type\" "
            "AND e.\"entity_id\" = a.\"id\"), 0)) > 0.0001"));
    }

    // Per side ("cash", "bank", "customer", "vendor"): the journal's movement on the side's
    // chart accounts and the running balances valued at today's rates.
    std::map<QString, SideMovement> sideTotals()
    {
        std::map<QString, SideMovement> totals;
        const SqlResult journal = db().customSelect(QStringLiteral(
            "WITH sides AS (SELECT c.\"id\" AS id, COALESCE((SELECT a.\"type\" FROM \"accounts\" a WHERE a.\"coa_account_id\" = "
            "c.\"id\" "
            "AND a.\"type\" IN ('cash','bank','customer','vendor') LIMIT 1), "
            "CASE WHEN c.\"account_code\" = '1000' OR c.\"account_code\" LIKE '1000-%' THEN 'cash' "
            "WHEN c.\"account_code\" IN ('1100','2500') OR c.\"account_code\" LIKE '1100-%' THEN 'bank' "
            "WHEN c.\"account_code\" IN ('1200','1101') OR c.\"account_code\" LIKE '1200-%' THEN 'customer' "
            "WHEN c.\"account_code\" = '2000' OR c.\"account_code\" LIKE '2000-%' THEN 'vendor' END) AS side FROM "
            "\"coa_accounts\" c) "
            "SELECT s.side, SUM(l.\"debit\" - l.\"credit\") FROM \"journal_lines\" l JOIN sides s ON s.id = l.\"coa_account_id\" "
            "WHERE s.side IS NOT NULL GROUP BY s.side"));
        for (const auto& row : journal.rows) {
            const QString side = row[0].toText();
            totals[side].journal = side == QLatin1String("vendor") ? -row[1].toReal() : row[1].toReal();
        }
        const SqlResult ledger = db().customSelect(QStringLiteral(
            "SELECT r.\"entity_type\", SUM(r.\"balance\" * CASE WHEN c.\"is_base\" = 1 THEN 1.0 ELSE c.\"exchange_rate\" END) "
            "FROM \"currency_running_balances\" r JOIN \"currencies\" c ON c.\"id\" = r.\"currency_id\" "
            "WHERE r.\"entity_type\" IN ('cash','bank','customer','vendor') GROUP BY 1"));
        for (const auto& row : ledger.rows)
            totals[row[0].toText()].ledger = row[1].toReal();
        return totals;
    }

    // Runs the operation and checks that every side's ledger moved by what its journal moved.
    template <class Operation>
    void expectSidesAgree(Operation&& operation, const char* what)
    {
        auto before = sideTotals();
        operation();
        auto after = sideTotals();
        for (const QString& side :
             {QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("customer"), QStringLiteral("vendor")}) {
            const double journalMove = after[side].journal - before[side].journal;
            const double ledgerMove = after[side].ledger - before[side].ledger;
            EXPECT_NEAR(journalMove, ledgerMove, 0.0001) << what << ": side " << side.toStdString();
        }
    }

private:
    QString m_fingerprintSql;
};
