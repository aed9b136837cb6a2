/*
 * Gives the financial report tests their shared fixed inputs: a clock, a working year, a screen
 * environment, hand-built trial balances and a fixture that writes accounts and journal entries to
 * a database. The free functions touch no database; the fixture's helpers insert rows under one
 * tenant. Accounts are added first, and postings then refer to them by id.
 */
#pragma once

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/reports/financial_statements.h"
#include "features/reports/financial_reports_screen.h"
#include "session/permission_state.h"
#include "support/business_file.h"

#include <QDateTime>

// A small book on a real encrypted file, and the fixed clock of every financial-report test.
inline QDateTime reportClock()
{
    return QDateTime(QDate(2025, 3, 5), QTime(14, 7));
}

// The working year of the screen tests.
inline FiscalYear year2025()
{
    FiscalYear year;
    year.id = QStringLiteral("fy25");
    year.name = QStringLiteral("2025");
    year.startDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    // The year ends at the midnight that opens 31 December, so a time later that day compares
    // greater than this bound.
    year.endDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    return year;
}

// The screen's environment in the tests: user u1 of the tenant holding every right, the fixed
// clock, the 2025 working year and nowhere to go.
inline FinancialReportsEnvironment financialTestEnvironment(const QString& tenant, PermissionState& rights)
{
    rights.setPermissions(allPermissions());
    FinancialReportsEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
    // The environment keeps only the address, so the caller's rights object must outlive it;
    // permissions changed later are seen through the same pointer.
    env.permissions = &rights;
    env.navigate = [](const QString&) {};
    env.clock = &reportClock;
    env.workingYear = [] { return std::optional<FiscalYear>(year2025()); };
    env.noReportingYear = [] { return false; };
    return env;
}

inline TbSection section(const QString& key, std::vector<TbLine> lines)
{
    return TbSection{key, std::move(lines)};
}

// Debit and credit each one section of one line.
inline TrialBalanceData twoSided(double debit, double credit)
{
    // Equal arguments give a balanced trial balance, different ones an unbalanced one:
    // twoSided(100, 90) leaves 10 more on the debit side.
    TrialBalanceData data;
    data.debitSections.push_back(
        section(QStringLiteral("currentAssets"), {{QStringLiteral("1000"), QStringLiteral("Cash"), debit}}));
    data.creditSections.push_back(
        section(QStringLiteral("equity"), {{QStringLiteral("3000"), QStringLiteral("Capital"), credit}}));
    return data;
}

class FinancialBookTest : public BusinessFileTest {
protected:
    void addAccount(const QString& id, const QString& code, const QString& name, const QString& type, const QString& nature)
    {
        auto row = CoaAccountsCompanion::insert(id, tenant, code, name, type);
        row.accountNature = nature;
        // Each account is created one second after the previous one, the first at 00:00:01, so
        // creation times are distinct and follow the order of the calls.
        row.createdAt = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).addSecs(++m_order);
        db().coaAccounts().insert(row);
    }
    void post(const QString& id, const QDateTime& date, const QString& debitAccount, const QString& creditAccount, double amount)
    {
        // One entry with two lines of the same amount, so it balances. The line ids derive from
        // the entry id, e1 giving e1d and e1c, so an entry id can be posted once only.
        auto entry = JournalEntriesCompanion::insert(id, tenant);
        entry.entryDate = date;
        entry.createdAt = date;
        db().journalEntries().insert(entry);
        auto debit = JournalLinesCompanion::insert(id + QStringLiteral("d"), id, debitAccount);
        debit.debit = amount;
        db().journalLines().insert(debit);
        auto credit = JournalLinesCompanion::insert(id + QStringLiteral("c"), id, creditAccount);
        credit.credit = amount;
        db().journalLines().insert(credit);
    }
    // Cash 1000 against capital 3000: 700 in January 2025, 300 in June 2025.
    void smallBook()
    {
        addAccount(QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        addAccount(QStringLiteral("cap"), QStringLiteral("3000"), QStringLiteral("Capital"), QStringLiteral("equity"),
                   QStringLiteral("credit"));
        post(QStringLiteral("e1"), QDateTime(QDate(2025, 1, 10), QTime(10, 0)), QStringLiteral("cash"), QStringLiteral("cap"),
             700);
        post(QStringLiteral("e2"), QDateTime(QDate(2025, 6, 10), QTime(10, 0)), QStringLiteral("cash"), QStringLiteral("cap"),
             300);
    }

    const QString tenant = QStringLiteral("t1");
    int m_order = 0;
};
