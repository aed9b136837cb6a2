/*
 * Sets up the books that payroll accrual tests post into, and reads them back in a form a test can
 * compare whole. A test stores a payslip straight into its table, posts its accrual through
 * PayrollService, then reads the journal lines and outbox rows that resulted. The payslip id ties
 * the steps together: it is worked out from employee, calendar, year and month, and the journal
 * entry's id is worked out from it in turn. The payload builders give the exact JSON text to
 * expect, so key order and number format are part of the comparison.
 */
#pragma once

#include "base/domain_exceptions.h"
#include "database/app_database.h"
#include "domain/accounting/journal_posting.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "support/kabul_business_file.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <vector>

// A business file in Kabul's time with an Afghani base, a dollar at 70 and a rupee without a
// rate, one employee, and readers of the journal and the outbox as a reader of the books sees them.

namespace payroll_test {

// A line as a reader of the journal sees it.
struct Line {
    QString code;
    double debit = 0.0;
    double credit = 0.0;
    // Equality is exact on the doubles, with no tolerance, so an expected amount has to be the
    // very value that was stored.
    bool operator==(const Line&) const = default;
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Line; without it a failed comparison would print the object's bytes.
inline void PrintTo(const Line& line, std::ostream* out)
{
    *out << line.code.toStdString() << " D " << line.debit << " C " << line.credit;
}

// The payload is compared as text, not as parsed JSON, so the same values in another key order
// count as different.
struct Outbox {
    QString tenantId;
    QString table;
    QString recordId;
    QString operation;
    QString payload;
    bool operator==(const Outbox&) const = default;
};
inline void PrintTo(const Outbox& row, std::ostream* out)
{
    *out << row.operation.toStdString() << " " << row.table.toStdString() << "/" << row.recordId.toStdString() << " ("
         << row.tenantId.toStdString() << ") " << row.payload.toStdString();
}

// The result is in local time because no zone is given: the same arguments mean another instant
// once the process's time zone changes.
inline QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}


class PayrollBookTest : public KabulBusinessFileTest {
protected:
    const QString tenant = QStringLiteral("tenant-a");

    void SetUp() override
    {
        // The base set-up has to come first, because each insert below goes through db().
        KabulBusinessFileTest::SetUp();
        auto afn = CurrenciesCompanion::insert(QStringLiteral("cur-afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                               QStringLiteral("Afghani"));
        afn.isBase = true;
        afn.exchangeRate = 1.0;
        db().currencies().insert(afn);
        auto usd = CurrenciesCompanion::insert(QStringLiteral("cur-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                               QStringLiteral("Dollar"));
        usd.exchangeRate = 70.0;
        db().currencies().insert(usd);
        auto unset = CurrenciesCompanion::insert(QStringLiteral("cur-pkr"), tenant, QStringLiteral("PKR"), QStringLiteral("Rs"),
                                                 QStringLiteral("Rupee"));
        // Zero stands for a rate that was not set.
        unset.exchangeRate = 0.0;
        db().currencies().insert(unset);
        // The blanks around the name matter: the payload builders below expect a description that
        // holds the name trimmed.
        db().employees().insert(EmployeesCompanion::insert(QStringLiteral("emp-1"), tenant, QStringLiteral("  Karim Ahmadi "),
                                                           QStringLiteral("male"), at(2020, 1, 1), QStringLiteral("monthly"),
                                                           30000, QStringLiteral("shift-day"), QStringLiteral("dept"),
                                                           QStringLiteral("desig")));
    }

    // Advance, loan and tax are parts of deductions, not additions to it: 2000 + 1500 + 1000 =
    // 4500 of the 5000, which leaves 500 for other deductions. The net pay is 30000 - 5000 =
    // 25000.
    struct Figures {
        double earnings = 30000;
        double deductions = 5000;
        double advance = 2000;
        double loan = 1500;
        double tax = 1000;
        std::optional<QString> currency;
        QDateTime created = at(2024, 3, 10, 14, 20);
    };
    // A March 2024 payslip as generation stores it.
    QString payslip(const Figures& f, const QString& employeeId = QStringLiteral("emp-1"), int month = 3)
    {
        // value() throws for a month the calendar does not have, so a mistyped month stops the
        // test here.
        const PayrollPeriod period = payrollPeriod(QStringLiteral("gregorian"), 2024, month).value();
        const QString id = payrollRecordId(employeeId, period.calendar, period.year, period.month);
        // Basic pay and earnings get the same figure, so the payslip carries no overtime. The row
        // goes straight into the table and has no accrual until post() is called.
        auto row = PayrollRecordsCompanion::insert(id, tenant, employeeId, period.calendar, period.year, period.month,
                                                   period.periodStart, period.periodEnd, QStringLiteral("monthly"),
                                                   f.earnings, f.earnings, f.deductions);
        row.advanceRecovered = f.advance;
        row.loanDeduction = f.loan;
        row.taxDeduction = f.tax;
        row.currencyId = f.currency;
        row.createdAt = f.created;
        db().payrollRecords().insert(row);
        return id;
    }
    void setFigures(const QString& id, double deductions)
    {
        // The companion carries just the field set on it, so the advance, loan and tax parts keep
        // their values. Nothing is posted here, which lets a test change a payslip after its
        // accrual and then post again.
        PayrollRecordsCompanion change;
        change.deductions = deductions;
        db().payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {id});
    }

    void post(const QString& id)
    {
        // The transaction is opened here, around the call, so that the entry and its lines are
        // written as one unit.
        db().transaction([&] { PayrollService(db(), tenant).postAccrual(id); });
    }

    std::vector<Line> lines(const QString& payslipId)
    {
        // Rows come in the order they were inserted, and the list is empty while the payslip has
        // no accrual. A line whose chart account is not found shows the code "?" instead of
        // dropping out.
        std::vector<Line> found;
        for (const JournalLine& line :
             db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"),
                                              .args = {payrollAccrualJournalId(payslipId)},
                                              .orderBy = QStringLiteral("rowid")})) {
            const auto account = db().coaAccounts().findByKey(line.coaAccountId);
            found.push_back({account ? account->accountCode : QStringLiteral("?"), line.debit, line.credit});
        }
        return found;
    }

    std::vector<Outbox> outbox()
    {
        // Reads the whole outbox, whatever the table or tenant, so rows queued by an unexpected
        // write show up too.
        std::vector<Outbox> rows;
        for (const SyncRecord& record : db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}))
            rows.push_back({record.tenantId, record.entityTable, record.recordId, record.operation, record.payload});
        return rows;
    }

    // Counts by code alone, across tenants, so a second posting that made the same chart account
    // again would give 2.
    qint64 coaCount(const char* code)
    {
        return db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = ?"), .args = {QString::fromLatin1(code)}});
    }

    // Not part of SetUp: a test calls it once the books should be shut. The default payslip, both
    // its month and its creation time, falls inside this year.
    void closeYear2024()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-2024"), tenant, QStringLiteral("FY 2024"), at(2024, 1, 1),
                                                 at(2024, 12, 31, 23, 59, 59));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }

    // The journal payload of an accrual as the cloud receives it.
    static QString journalPayload(const QString& payslipId, const QString& entryDate, const QString& linesJson)
    {
        // The multi-argument arg() fills the markers in one pass: %1 goes to both the id and the
        // reference, and a percent sign inside linesJson is not taken for a marker.
        return QStringLiteral("{\"id\":\"je_payroll_accrual_%1\",\"reference_id\":\"%1\",\"reference_type\":\"payroll_accrual\","
                              "\"description\":\"Payroll: Karim Ahmadi\",\"entry_date\":\"%2\",\"lines\":[%3]}")
            .arg(payslipId, entryDate, linesJson);
    }
    static QString payloadLine(const char* code, const char* name, const char* type, const char* nature, const char* debit,
                               const char* credit)
    {
        // Debit and credit come in as text and are placed without quotes, so the caller spells
        // each number just as the payload should hold it.
        return QStringLiteral("{\"account_code\":\"%1\",\"account_name\":\"%2\",\"account_type\":\"%3\",\"account_nature\":\"%4\","
                              "\"debit\":%5,\"credit\":%6,\"description\":\"Payroll: Karim Ahmadi\"}")
            .arg(QLatin1String(code), QLatin1String(name), QLatin1String(type), QLatin1String(nature), QLatin1String(debit),
                 QLatin1String(credit));
    }
};

} // namespace payroll_test
